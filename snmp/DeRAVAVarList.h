#pragma once

#include "snmp/SnmpVar.h"
#include "snmp/SnmpVarDesc.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

// List kinds.
namespace SnmpListKind {
inline constexpr quint8 Scalars = 0;   // ".0" is appended to every OID
inline constexpr quint8 Instances = 1; // OIDs used as written
inline constexpr quint8 Table = 2;     // one table row, read by walking
inline constexpr quint8 TableRow = 3;  // as 2; the list view keeps controls enabled
} // namespace SnmpListKind

// A request's working list of variables: copies of static descriptor tables plus the
// list kind and, for tables, the number of leading index columns.
class DeRAVAVarList
{
public:
    QString InstanceSuffix; // when not empty, "." and this are appended to every Oid
    qint32 KeyCount = 0;
    quint8 ListKind = SnmpListKind::Scalars;
    QString Caption;

    DeRAVAVarList();
    DeRAVAVarList(const SnmpVarDesc* table, quint8 kind, qint32 keyCount);
    // Empty InstanceSuffix, then Assign(other).
    DeRAVAVarList(const DeRAVAVarList& other);
    // Assign(other): the target keeps its own InstanceSuffix.
    DeRAVAVarList& operator=(const DeRAVAVarList& other);
    ~DeRAVAVarList();

    void AppendTable(const SnmpVarDesc* table);
    void Append(const SnmpVar& item);
    // Discards all items, then deep-copies kind, key count, caption and every item
    // (option lists are shared, not copied).
    void Assign(const DeRAVAVarList& other);
    void Clear();

    SnmpVar& Item(int i) { return m_items[static_cast<size_t>(i)]; }
    const SnmpVar& Item(int i) const { return m_items[static_cast<size_t>(i)]; }
    int Count() const { return static_cast<int>(m_items.size()); }

    bool IsTable() const { return ListKind == 2 || ListKind == 3; }

    bool IsReadable(int i) const;
    bool IsSettable(int i) const;
    bool IsValueColumn(int i) const;
    bool IsLeadingColumn(int i) const;
    bool IsImplied(int i) const;
    int ValueColumnCount() const;
    int LeadingColumnCount() const;

    // OID of variable i before any instance: Oid, plus "." InstanceSuffix when set.
    QString BaseOid(int i) const;

    // Hands an option list to this list; it is destroyed with the last list that holds
    // it (copies made by Assign share it, so their items never point to a freed list, and
    // an Assign into this list keeps it).
    void AdoptOptionList(std::unique_ptr<CvOptionList> options);

private:
    std::vector<SnmpVar> m_items;
    std::vector<std::shared_ptr<const CvOptionList>> m_ownedOptions;
};
