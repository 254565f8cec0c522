#pragma once

// Pure conversions between net-snmp's forms and this layer's: result codes, OID texts and
// variable bindings. Only the engine adapter includes this header: it brings in net-snmp's.
#include "snmp/SnmpVarBind.h"

#include <QString>
#include <cstddef>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

namespace NetsnmpConversions {

// This layer's code of a net-snmp result (SNMPERR_*); UnknownCode when it has none.
int codeOfLibraryError(int error);

// This layer's code of an agent's error-status: 0, -100 - n for n 1..19, else UnknownCode.
int codeOfErrorStatus(long errorStatus);

// Parses a dotted OID text (a leading "." allowed) into name, which has room for
// MAX_OID_LEN sub-identifiers. False for an empty, malformed or too long text.
bool parseOid(const QString& text, oid* name, size_t& length);

// Dotted text of an OID.
QString oidText(const oid* name, size_t length);

// The neutral binding of an answer's variable; knownOid, when given, is its OID text.
SnmpVarBind fromNetsnmp(const netsnmp_variable_list* variable, const QString* knownOid);

// Adds one binding to a PDU, with its value or as NULL; false when the value cannot be
// encoded.
bool addBinding(netsnmp_pdu* pdu, const oid* name, size_t nameLength, const SnmpVarBind& vb,
                bool withValue);

} // namespace NetsnmpConversions
