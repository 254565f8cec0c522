/*
 * Looks up descriptors by name in a table that ends at the entry whose Oid is null. It also pairs
 * a descriptor with its instance OID text for the query lists.
 */
#include "fleet/TableLookup.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace TableLookup {

const SnmpVarDesc* Named(const SnmpVarDesc* table, const char* name)
{
    for (const SnmpVarDesc* d = table; d->Oid; ++d) {
        // Entries without a name are skipped.
        if (d->Name && std::strcmp(d->Name, name) == 0)
            return d;
    }
    throw std::logic_error(std::string("no variable named ") + name);
}

std::pair<const SnmpVarDesc*, QString> ScalarItem(const SnmpVarDesc* desc)
{
    return {desc, QString::fromLatin1(desc->Oid) + QLatin1String(".0")};
}

std::pair<const SnmpVarDesc*, QString> InstanceItem(const SnmpVarDesc* desc)
{
    return {desc, QString::fromLatin1(desc->Oid)};
}

} // namespace TableLookup
