/*
 * Keeps a request's variables as a vector of SnmpVar, copied from descriptor tables or appended
 * one by one, and classifies each item by its Access flags for reading, setting and column layout.
 * Copying goes through Assign, which copies kind, key count, caption and items, and shares adopted
 * option lists through shared pointers so that copied items keep those lists alive.
 */
#include "snmp/DeRAVAVarList.h"

#include "snmp/CvOptionList.h"

#include <algorithm>

DeRAVAVarList::DeRAVAVarList() = default;

DeRAVAVarList::DeRAVAVarList(const SnmpVarDesc* table, quint8 kind, qint32 keyCount)
    : KeyCount(keyCount), ListKind(kind)
{
    AppendTable(table);
}

DeRAVAVarList::DeRAVAVarList(const DeRAVAVarList& other)
{
    Assign(other);
}

DeRAVAVarList& DeRAVAVarList::operator=(const DeRAVAVarList& other)
{
    Assign(other);
    return *this;
}

DeRAVAVarList::~DeRAVAVarList() = default;

void DeRAVAVarList::AppendTable(const SnmpVarDesc* table)
{
    if (!table)
        return;
    // A table ends at its first entry whose Oid tests false. Counting first lets the vector grow
    // once for the whole table.
    size_t count = 0;
    while (table[count].Oid)
        ++count;
    m_items.reserve(m_items.size() + count);
    for (size_t i = 0; i < count; ++i)
        m_items.emplace_back(table[i]);
}

void DeRAVAVarList::Append(const SnmpVar& item)
{
    m_items.push_back(item);
}

void DeRAVAVarList::Assign(const DeRAVAVarList& other)
{
    // Without this guard, self-assignment would copy the items onto themselves.
    if (&other == this)
        return;
    ListKind = other.ListKind;
    KeyCount = other.KeyCount;
    Caption = other.Caption;
    m_items = other.m_items;
    // The copied items may name option lists the other list owns: share them. The lists
    // handed to this one stay until it is destroyed (controls may still use them).
    for (const auto& options : other.m_ownedOptions) {
        // Duplicates are skipped, so assigning from the same source twice holds each list once.
        if (std::find(m_ownedOptions.begin(), m_ownedOptions.end(), options) ==
            m_ownedOptions.end())
            m_ownedOptions.push_back(options);
    }
}

void DeRAVAVarList::Clear()
{
    // Only the items are dropped; kind, key count, caption, suffix and adopted option lists stay.
    m_items.clear();
}

bool DeRAVAVarList::IsReadable(int i) const
{
    const quint32 a = Item(i).Access;
    return !(a & SnmpAccess::Off) && (a & SnmpAccess::Read);
}

bool DeRAVAVarList::IsSettable(int i) const
{
    const quint32 a = Item(i).Access;
    if (a & SnmpAccess::Off)
        return false;
    if (a & SnmpAccess::Write)
        return true;
    // Without the Write flag, only a table's key columns are settable: with KeyCount 2, items 0
    // and 1.
    return IsTable() && i < KeyCount;
}

bool DeRAVAVarList::IsValueColumn(int i) const
{
    const quint32 a = Item(i).Access;
    return !(a & (SnmpAccess::Off | SnmpAccess::Leading)) &&
           (a & (SnmpAccess::IndexColumn | SnmpAccess::Read | SnmpAccess::ShownOnly));
}

bool DeRAVAVarList::IsLeadingColumn(int i) const
{
    const quint32 a = Item(i).Access;
    // The first test is exact equality: an access of Write alone counts as leading, while Write
    // with other flags counts only when Off or Leading is also set.
    return a == SnmpAccess::Write || (a & (SnmpAccess::Off | SnmpAccess::Leading));
}

bool DeRAVAVarList::IsImplied(int i) const
{
    return Item(i).Access & SnmpAccess::Implied;
}

int DeRAVAVarList::ValueColumnCount() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        n += IsValueColumn(i) ? 1 : 0;
    return n;
}

int DeRAVAVarList::LeadingColumnCount() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        n += IsLeadingColumn(i) ? 1 : 0;
    return n;
}

QString DeRAVAVarList::BaseOid(int i) const
{
    const QString& oid = Item(i).Oid;
    if (InstanceSuffix.isEmpty())
        return oid;
    return oid + QLatin1Char('.') + InstanceSuffix;
}

void DeRAVAVarList::AdoptOptionList(std::unique_ptr<CvOptionList> options)
{
    if (options)
        m_ownedOptions.push_back(std::move(options));
}
