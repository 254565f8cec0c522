#pragma once

// Pure conversions between net-snmp's forms and this layer's: result codes, OID texts and
// variable bindings. Only the engine adapter includes this header: it brings in net-snmp's.
#include "snmp/SnmpVarBind.h"

#include <QString>
#include <cstddef>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <vector>

namespace NetsnmpConversions {

// This layer's code of a net-snmp result (SNMPERR_*); UnknownCode when it has none.
int codeOfLibraryError(int error);

// This layer's code of an agent's error-status: 0, -100 - n for n 1..19, else UnknownCode.
int codeOfErrorStatus(long errorStatus);

// Parses a dotted OID text (a leading "." allowed) into name, which has room for
// MAX_OID_LEN sub-identifiers. False for an empty, malformed or too long text. `canonical`,
// when given, tells whether the text is the one oidText writes for the name.
bool parseOid(const QString& text, oid* name, size_t& length, bool* canonical = nullptr);

// Dotted text of an OID.
QString oidText(const oid* name, size_t length);

// The same text as oidText, made from oidText's text of a nearby OID (nearText, the text of
// nearName) where the two share leading sub-identifiers: a walk's answer names the OID after
// the one asked.
QString oidTextNear(const QString& nearText, const oid* nearName, size_t nearLength,
                    const oid* name, size_t length);

// OID texts with their parsed names, in order: what was last sent or answered, so that a
// text sent again (a walk sends the OIDs of the last answer) needs no parsing. Each entry
// records whether its text is the one oidText writes (canonical).
class OidNames
{
public:
    void clear();
    void append(const QString& text, const oid* name, size_t length, bool canonical);
    // The name of entry i when its text is `text`; null otherwise.
    const oid* find(qsizetype i, const QString& text, size_t& length, bool& canonical) const;

    qsizetype size() const { return qsizetype(m_texts.size()); }
    const QString& text(qsizetype i) const { return m_texts[size_t(i)]; }
    const oid* name(qsizetype i) const { return m_names.data() + m_offsets[size_t(i)]; }
    size_t length(qsizetype i) const { return m_lengths[size_t(i)]; }
    bool canonical(qsizetype i) const { return m_canonical[size_t(i)] != 0; }

private:
    std::vector<QString> m_texts; // copied into kept lists without losing their room
    std::vector<oid> m_names;     // one after the other
    std::vector<size_t> m_offsets;
    std::vector<size_t> m_lengths;
    std::vector<char> m_canonical;
};

// The neutral binding of an answer's variable; knownOid, when given, is its OID text.
SnmpVarBind fromNetsnmp(const netsnmp_variable_list* variable, const QString* knownOid);

// Adds one binding to a PDU, with its value or as NULL; false when the value cannot be
// encoded.
bool addBinding(netsnmp_pdu* pdu, const oid* name, size_t nameLength, const SnmpVarBind& vb,
                bool withValue);

} // namespace NetsnmpConversions
