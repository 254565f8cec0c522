// The conversions between net-snmp's forms and this layer's (see the header).
#include "snmp/NetsnmpConversions.h"

#include "snmp/ErrorCode.h"

#include <algorithm>
#include <vector>

namespace NetsnmpConversions {

namespace {

// ---------------------------------------------------------------------------------------
// The one table turning net-snmp's results into this layer's codes (by meaning).
// The SNMPv3 errors come in two forms: the report a PDU of the agent names (its usmStats
// counter) and the library's own finding. Agent error-status n is -100 - n (n 1..19);
// everything not listed here is "Unknown error code".
struct StatusMapping
{
    // A net-snmp result value. Several of these can map to the same code.
    int netsnmpError; // SNMPERR_*
    int code;
};

// Searched linearly in order. The library's own finding and the matching usmStats report share a
// code: SNMPERR_NOT_IN_TIME_WINDOW and SNMPERR_USM_NOTINTIMEWINDOW both give NotInTimeWindow.
constexpr StatusMapping kStatusTable[] = {
    {SNMPERR_SUCCESS, ErrorCode::Ok},
    {SNMPERR_TIMEOUT, ErrorCode::RequestTimedOut},
    {SNMPERR_AUTHENTICATION_FAILURE, ErrorCode::AuthenticationFailure},
    {SNMPERR_USM_AUTHENTICATIONFAILURE, ErrorCode::AuthenticationFailure},
    {SNMPERR_UNKNOWN_USER_NAME, ErrorCode::UnknownSecurityName},
    {SNMPERR_USM_UNKNOWNSECURITYNAME, ErrorCode::UnknownSecurityName},
    {SNMPERR_BAD_SEC_NAME, ErrorCode::UnknownSecurityName},
    {SNMPERR_NOT_IN_TIME_WINDOW, ErrorCode::NotInTimeWindow},
    {SNMPERR_USM_NOTINTIMEWINDOW, ErrorCode::NotInTimeWindow},
    {SNMPERR_UNKNOWN_ENG_ID, ErrorCode::UnknownEngineId},
    {SNMPERR_USM_UNKNOWNENGINEID, ErrorCode::UnknownEngineId},
    {SNMPERR_DECRYPTION_ERR, ErrorCode::DecryptionError},
    {SNMPERR_USM_DECRYPTIONERROR, ErrorCode::DecryptionError},
    {SNMPERR_UNSUPPORTED_SEC_LEVEL, ErrorCode::UnsupportedSecurityLevel},
    {SNMPERR_USM_UNSUPPORTEDSECURITYLEVEL, ErrorCode::UnsupportedSecurityLevel},
    {SNMPERR_BAD_SEC_LEVEL, ErrorCode::UnsupportedSecurityLevel},
    {SNMPERR_USM_ENCRYPTIONERROR, ErrorCode::EncryptionError},
    {SNMPERR_USM_PARSEERROR, ErrorCode::UsmParseError},
    {SNMPERR_USM_GENERICERROR, ErrorCode::UsmError},
    {SNMPERR_UNKNOWN_SEC_MODEL, ErrorCode::UnknownSecurityModel},
    {SNMPERR_INVALID_MSG, ErrorCode::InvalidMessage},
    {SNMPERR_BAD_PARSE, ErrorCode::MessageParseError},
    {SNMPERR_ASN_PARSE_ERR, ErrorCode::MessageParseError},
    {SNMPERR_BAD_ADDRESS, ErrorCode::InvalidAddress},
    {SNMPERR_BAD_SENDTO, ErrorCode::TransportFailed},
    {SNMPERR_BAD_RECVFROM, ErrorCode::TransportFailed},
    {SNMPERR_BAD_SESSION, ErrorCode::InvalidTarget},
    {SNMPERR_BAD_VERSION, ErrorCode::UnsupportedOnTarget},
    {SNMPERR_MALLOC, ErrorCode::ResourceUnavailable},
    {SNMPERR_GENERR, ErrorCode::OperationFailed},
    {SNMPERR_ABORT, ErrorCode::SessionClosed},
    {SNMPERR_KT_NOT_AVAILABLE, ErrorCode::UnsupportedAuthProtocol},
};

} // namespace

int codeOfLibraryError(int error)
{
    // Any value absent from kStatusTable falls through to UnknownCode, so a further net-snmp
    // result needs its own row in the table.
    for (const StatusMapping& m : kStatusTable) {
        if (m.netsnmpError == error)
            return m.code;
    }
    return ErrorCode::UnknownCode;
}

int codeOfErrorStatus(long errorStatus)
{
    if (errorStatus == SNMP_ERR_NOERROR)
        return ErrorCode::Ok;
    // Statuses 1 to 19 map arithmetically, so status 5 gives AgentStatusBase - 5. Negative values
    // and values above 19 give UnknownCode.
    if (errorStatus >= 1 && errorStatus <= 19)
        return static_cast<int>(ErrorCode::AgentStatusBase - errorStatus);
    return ErrorCode::UnknownCode;
}

// ---------------------------------------------------------------------------------------
// OID texts

// Parses a dotted OID text into name (room for MAX_OID_LEN sub-identifiers).
bool parseOid(const QString& text, oid* name, size_t& length, bool* canonical)
{
    // length is reset first and grows as sub-identifiers are stored. After a false result, name
    // and length hold the sub-identifiers parsed so far.
    length = 0;
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    // oidText writes no leading dot and no leading zeros.
    bool asWritten = true;
    // A leading dot is allowed but marks the text as not canonical. A lone "." then fails as
    // empty.
    if (p != end && *p == QLatin1Char('.')) {
        asWritten = false;
        ++p;
    }
    if (p == end)
        return false;
    while (p != end) {
        quint64 value = 0;
        int digits = 0;
        // A zero followed by another digit, as in "06", is a leading zero: it is still parsed (as
        // 6) but the text is not canonical. A lone "0" stays canonical.
        if (p->unicode() == '0' && p + 1 != end && p[1].unicode() >= '0' && p[1].unicode() <= '9')
            asWritten = false;
        while (p != end && p->unicode() >= '0' && p->unicode() <= '9') {
            value = value * 10 + (p->unicode() - '0');
            // Checked after every digit, so a sub-identifier above 0xffffffff is rejected before
            // the 64-bit accumulator can overflow.
            if (value > 0xffffffffULL)
                return false;
            ++p;
            ++digits;
        }
        // An empty sub-identifier fails, as in "1..2" or a text starting with a non-digit. So does
        // one sub-identifier more than MAX_OID_LEN; this is checked before writing, so name is
        // never overrun.
        if (digits == 0 || length == MAX_OID_LEN)
            return false;
        name[length++] = static_cast<oid>(value);
        // Only a dot may follow a sub-identifier, and a dot must be followed by more digits, so
        // "1.3." fails.
        if (p != end) {
            if (*p != QLatin1Char('.'))
                return false;
            ++p;
            if (p == end)
                return false;
        }
    }
    // canonical is written only on success.
    if (canonical)
        *canonical = asWritten;
    return true;
}

namespace {
// Writes sub-identifiers `from` to `length` of name as oidText writes them (a dot before each
// but the OID's first) and returns the end. `out` has room for 11 characters a sub-identifier.
char* writeSubIds(char* out, const oid* name, size_t from, size_t length)
{
    // The dot test uses the OID index i, not the count written. A run starting at from > 0
    // therefore begins with a dot, which oidTextNear relies on to join its tail to the prefix.
    for (size_t i = from; i < length; ++i) {
        if (i)
            *out++ = '.';
        char digits[12];
        int n = 0;
        // Only the low 32 bits are written, so each sub-identifier has at most 10 digits and fits
        // the 11 characters allowed for it with its dot.
        quint64 v = name[i] & 0xffffffffULL;
        // Digits are collected least significant first and copied out in reverse: 305 gives '5',
        // '0', '3', written as "305". The do-while writes "0" for a zero sub-identifier.
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            *out++ = digits[--n];
    }
    return out;
}
} // namespace

QString oidText(const oid* name, size_t length)
{
    // Room for MAX_OID_LEN sub-identifiers of up to 10 digits plus a dot each, and one spare, so
    // length must not exceed MAX_OID_LEN. An empty OID gives an empty text.
    char buffer[MAX_OID_LEN * 11 + 1];
    const char* end = writeSubIds(buffer, name, 0, length);
    return QString::fromLatin1(buffer, static_cast<int>(end - buffer));
}

QString oidTextNear(const QString& nearText, const oid* nearName, size_t nearLength,
                    const oid* name, size_t length)
{
    // Counts the leading sub-identifiers shared by both names. With none shared, nothing of
    // nearText can be reused.
    size_t common = 0;
    const size_t limit = std::min(nearLength, length);
    while (common < limit && nearName[common] == name[common])
        ++common;
    if (common == 0)
        return oidText(name, length);
    // The near text without its sub-identifiers after the shared ones.
    const QChar* begin = nearText.constData();
    const QChar* p = begin + nearText.size();
    for (size_t drop = nearLength - common; drop > 0; --drop) {
        while (p != begin && *(p - 1) != QLatin1Char('.'))
            --p;
        if (p == begin)
            return oidText(name, length); // fewer sub-identifiers than its name has
        --p;
    }
    // The rest, as oidText writes it.
    char tail[MAX_OID_LEN * 11 + 1];
    const char* w = writeSubIds(tail, name, common, length);
    // The prefix is copied verbatim from nearText, so the result matches oidText only as far as
    // nearText is oidText's own text of nearName.
    const qsizetype prefix = p - begin;
    // The result is sized exactly for prefix and tail and filled in place. The tail's Latin-1
    // characters are widened one by one.
    QString text(prefix + (w - tail), Qt::Uninitialized);
    QChar* out = text.data();
    std::copy(begin, p, out);
    for (const char* c = tail; c != w; ++c)
        out[prefix + (c - tail)] = QLatin1Char(*c);
    return text;
}

void OidNames::clear()
{
    // The five vectors are parallel and indexed by entry, so they are emptied together.
    m_texts.clear();
    m_names.clear();
    m_offsets.clear();
    m_lengths.clear();
    m_canonical.clear();
}

void OidNames::append(const QString& text, const oid* name, size_t length, bool canonical)
{
    m_texts.push_back(text);
    // The offset is taken before the sub-identifiers are appended, so it indexes the first of them
    // in m_names. Pointers from name or find can be invalidated by a later append, since m_names
    // may reallocate.
    m_offsets.push_back(m_names.size());
    m_lengths.push_back(length);
    m_canonical.push_back(canonical ? 1 : 0);
    m_names.insert(m_names.end(), name, name + length);
}

const oid* OidNames::find(qsizetype i, const QString& text, size_t& length, bool& canonical) const
{
    // The text must match exactly, so a different spelling of the same OID is a miss. On a miss,
    // length and canonical are left untouched.
    if (i < 0 || i >= size() || this->text(i) != text)
        return nullptr;
    length = this->length(i);
    canonical = this->canonical(i);
    return name(i);
}

// ---------------------------------------------------------------------------------------
// Bindings between the neutral form and net-snmp's

SnmpVarBind fromNetsnmp(const netsnmp_variable_list* v, const QString* knownOid)
{
    SnmpVarBind vb;
    // A given knownOid skips formatting the name into text.
    vb.oid = knownOid ? *knownOid : oidText(v->name, v->name_length);
    switch (v->type) {
    case ASN_INTEGER:
        vb.type = SnmpVarBind::Integer;
        vb.integer = *v->val.integer;
        break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
    case ASN_UINTEGER:
        // The type holds the ASN tag number itself; addBinding casts it back to u_char when
        // encoding.
        vb.type = static_cast<SnmpVarBind::Type>(v->type);
        // Going through quint32 keeps the low 32 bits of the stored long as an unsigned value,
        // from 0 to 0xffffffff.
        vb.integer = static_cast<qint64>(static_cast<quint32>(*v->val.integer));
        break;
    case ASN_OCTET_STR:
    case ASN_OPAQUE:
    case ASN_IPADDRESS:
        vb.type = static_cast<SnmpVarBind::Type>(v->type);
        vb.octets =
            QByteArray(reinterpret_cast<const char*>(v->val.string), static_cast<int>(v->val_len));
        break;
    case ASN_OBJECT_ID: {
        vb.type = SnmpVarBind::ObjectId;
        // val_len counts bytes, so dividing by sizeof(oid) gives the number of sub-identifiers.
        const size_t n = v->val_len / sizeof(oid);
        vb.objectId.reserve(static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            vb.objectId.push_back(static_cast<quint32>(v->val.objid[i]));
        break;
    }
    case ASN_COUNTER64:
        vb.type = SnmpVarBind::Counter64;
        // Each half is masked to 32 bits before joining, so high 1 and low 5 give 4294967301.
        vb.counter64 = (static_cast<quint64>(v->val.counter64->high & 0xffffffffUL) << 32) |
                       (v->val.counter64->low & 0xffffffffUL);
        break;
    case SNMP_NOSUCHOBJECT:
    case SNMP_NOSUCHINSTANCE:
    case SNMP_ENDOFMIBVIEW:
        vb.type = static_cast<SnmpVarBind::Type>(v->type);
        break;
    default:
        // Any other tag, including ASN_NULL, becomes Null.
        vb.type = SnmpVarBind::Null;
        break;
    }
    return vb;
}

// Adds one binding to a PDU; false when its value cannot be encoded.
bool addBinding(netsnmp_pdu* pdu, const oid* nameData, size_t nameLength, const SnmpVarBind& vb,
                bool withValue)
{
    struct Name
    {
        const oid* p;
        size_t n;
        const oid* data() const { return p; }
        size_t size() const { return n; }
    } name{nameData, nameLength};
    // Without a value, or for a Null binding, the variable goes in as NULL and carries only its
    // name.
    if (!withValue || vb.type == SnmpVarBind::Null)
        return snmp_add_null_var(pdu, name.data(), name.size()) != nullptr;
    switch (vb.type) {
    case SnmpVarBind::Integer: {
        long value = static_cast<long>(vb.integer);
        return snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_INTEGER, &value,
                                     sizeof value) != nullptr;
    }
    case SnmpVarBind::Counter32:
    case SnmpVarBind::Gauge32:
    case SnmpVarBind::TimeTicks:
    case SnmpVarBind::UInteger32: {
        // Truncated to 32 bits: an integer of 4294967297 is sent as 1.
        u_long value = static_cast<u_long>(static_cast<quint32>(vb.integer));
        return snmp_pdu_add_variable(pdu, name.data(), name.size(), static_cast<u_char>(vb.type),
                                     &value, sizeof value) != nullptr;
    }
    case SnmpVarBind::IpAddress:
        // An IpAddress must carry exactly four octets; otherwise the binding is refused before
        // reaching net-snmp.
        if (vb.octets.size() != 4)
            return false;
        [[fallthrough]];
    case SnmpVarBind::OctetString:
    case SnmpVarBind::Opaque:
        return snmp_pdu_add_variable(pdu, name.data(), name.size(), static_cast<u_char>(vb.type),
                                     vb.octets.constData(),
                                     static_cast<size_t>(vb.octets.size())) != nullptr;
    case SnmpVarBind::ObjectId: {
        std::vector<oid> value(vb.objectId.begin(), vb.objectId.end());
        // A value longer than MAX_OID_LEN is refused rather than passed to net-snmp.
        if (value.size() > MAX_OID_LEN)
            return false;
        return snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_OBJECT_ID, value.data(),
                                     value.size() * sizeof(oid)) != nullptr;
    }
    case SnmpVarBind::Counter64: {
        // The 64-bit value is split into the two 32-bit halves of net-snmp's counter64.
        struct counter64 value;
        value.high = static_cast<u_long>(vb.counter64 >> 32);
        value.low = static_cast<u_long>(vb.counter64 & 0xffffffffULL);
        return snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_COUNTER64, &value,
                                     sizeof value) != nullptr;
    }
    default:
        // Any other type, such as the exception tags fromNetsnmp keeps, is sent as NULL.
        return snmp_add_null_var(pdu, name.data(), name.size()) != nullptr;
    }
}

} // namespace NetsnmpConversions
