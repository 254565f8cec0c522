#pragma once

#include "snmp/SnmpVarDesc.h"

#include <QString>
#include <utility>

// Picking single variables out of the pages' tables by the names the pages give them.
namespace TableLookup {

// The descriptor named `name` in a table; throws std::logic_error when the table has none
// (a table changed under the program: a fault of the build, not of the device).
const SnmpVarDesc* Named(const SnmpVarDesc* table, const char* name);
// A descriptor of a scalar table with its instance OID (".0" appended).
std::pair<const SnmpVarDesc*, QString> ScalarItem(const SnmpVarDesc* desc);
// A descriptor of an instance table with its OID as written.
std::pair<const SnmpVarDesc*, QString> InstanceItem(const SnmpVarDesc* desc);

} // namespace TableLookup
