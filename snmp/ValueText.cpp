/*
 * Converts, per syntax code, between the value texts shown to users and three other forms:
 * protocol bindings (fromVarBind, toVarBind), fixed or variable byte pieces (TextToBytes,
 * BytesToText, CutPiece), and table-index sub-identifier sequences (encodeIndex, decodeIndex).
 * Parsing runs through small helpers that return false, wrapped by variants that raise
 * DeRAVAException. Absent values read as "(NULL)", except for hex and display syntaxes, which show
 * an empty text. Date-time values counted in days share one day zero, and TimeTicks share one text
 * form, across all three conversions.
 */
#include "snmp/ValueText.h"

#include "snmp/CvDateTime.h"
#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ValueText {

namespace {

// Largest value of a 32-bit sub-identifier or unsigned number.
constexpr quint64 kMax32 = 0xFFFFFFFFull;
constexpr quint64 kTicksPerDay = 8640000; // hundredths of a second

// Raises the code with its catalog message and never returns.
[[noreturn]] void fail(int code)
{
    throw DeRAVAException(code, MessageOf(code));
}

// Only "true" in any letter case counts, after trimming; "1", "yes" and anything else read as
// false.
bool isTrue(const QString& text)
{
    return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The digit check comes first so that a text such as "12x" is refused outright. Bounds are
// inclusive, and on false *out is left untouched.
bool parseSigned(const QString& text, qint64 min, qint64 max, qint64* out)
{
    const QString t = text.trimmed();
    if (!isDecimalInteger(t))
        return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok || v < min || v > max)
        return false;
    *out = v;
    return true;
}

bool parseUnsigned(const QString& text, quint64 max, quint64* out)
{
    const QString t = text.trimmed();
    // A leading '-' is refused even in "-0", so unsigned syntaxes never take a signed text.
    if (!isDecimalInteger(t) || t.startsWith(QLatin1Char('-')))
        return false;
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, 10);
    if (!ok || v > max)
        return false;
    *out = v;
    return true;
}

// Each OrFail variant turns a false parse into BadPieceValue, so every bad value text raises one
// and the same code.
qint64 signedOrFail(const QString& text, qint64 min, qint64 max)
{
    qint64 v = 0;
    if (!parseSigned(text, min, max, &v))
        fail(ErrorCode::BadPieceValue);
    return v;
}

quint64 unsignedOrFail(const QString& text, quint64 max)
{
    quint64 v = 0;
    if (!parseUnsigned(text, max, &v))
        fail(ErrorCode::BadPieceValue);
    return v;
}

quint32 ticksOrFail(const QString& text)
{
    quint32 v = 0;
    if (!parseTimeTicks(text, &v))
        fail(ErrorCode::BadPieceValue);
    return v;
}

double realOrFail(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        fail(ErrorCode::BadPieceValue);
    return v;
}

double daysOrFail(const QString& text)
{
    double v = 0;
    if (!parseDateTimeDays(text, &v))
        fail(ErrorCode::BadPieceValue);
    return v;
}

QByteArray dateAndTimeOrFail(const QString& text)
{
    // A false fromText becomes BadPieceValue; toBytes gives the bytes that are sent or stored.
    CvDateTime dt(0, 0, 0, 0, 0, 0);
    if (!dt.fromText(text))
        fail(ErrorCode::BadPieceValue);
    return dt.toBytes();
}

// Dotted sub-identifiers: an optional leading ".", then numbers of 32 bits. An empty text
// gives none.
bool parseSubIds(const QString& text, QList<quint32>* ids)
{
    // On failure the list may keep the ids parsed before the bad part; callers use it only on
    // success. Examples: ".1.3.6" gives 1, 3, 6; "1..3" fails on the empty part; "4294967296"
    // fails.
    ids->clear();
    QStringView t = QStringView(text).trimmed();
    if (t.startsWith(QLatin1Char('.')))
        t = t.mid(1);
    if (t.isEmpty())
        return true;
    for (QStringView part : t.split(QLatin1Char('.'))) {
        // Capping at ten digits keeps v far below 64-bit overflow (at most 9999999999) before the
        // 32-bit test.
        if (part.isEmpty() || part.size() > 10)
            return false;
        quint64 v = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            v = v * 10 + quint64(c.unicode() - '0');
        }
        if (v > kMax32)
            return false;
        ids->append(quint32(v));
    }
    return true;
}

QString joinSubIds(const QList<quint32>& ids, qsizetype from = 0)
{
    // Written in one pass: this runs for every OID value of every answer.
    const qsizetype count = ids.size() - std::clamp<qsizetype>(from, 0, ids.size());
    // Each id needs at most ten digits plus a dot, so eleven characters per id is an upper bound;
    // the text is cut to what was written.
    QString text(count * 11, Qt::Uninitialized);
    QChar* const begin = text.data();
    QChar* w = begin;
    char16_t digits[10];
    for (qsizetype k = from; k < ids.size(); ++k) {
        if (k > from)
            *w++ = QLatin1Char('.');
        quint32 v = ids.at(k);
        int n = 0;
        do {
            digits[n++] = static_cast<char16_t>(u'0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            *w++ = QChar(digits[--n]);
    }
    text.truncate(w - begin);
    return text;
}

bool parseIpv4(const QString& text, QByteArray* bytes)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    QByteArray out;
    for (const QString& part : parts) {
        quint64 v = 0;
        if (part.isEmpty() || part.size() > 3 || !parseUnsigned(part, 255, &v) ||
            part.trimmed() != part)
            return false;
        out.append(char(v));
    }
    *bytes = out;
    return true;
}

QString dotted(const QByteArray& bytes)
{
    QStringList parts;
    for (char c : bytes)
        parts.append(QString::number(quint8(c)));
    return parts.join(QLatin1Char('.'));
}

// Pieces of 32 and 64 bits are little-endian; the two-byte pieces use be16, which is big-endian.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le64(quint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray be16(quint16 v)
{
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// The caller must supply at least at + 4 bytes: BytesToText checks minimumBytes first, and the
// ObjectId loop checks at + 4.
quint32 readLe32(const QByteArray& b, qsizetype at = 0)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint64 readLe64(const QByteArray& b)
{
    return qFromLittleEndian<quint64>(b.constData());
}

// memcpy moves the raw IEEE bits between the double and the integer without breaking aliasing
// rules.
quint64 doubleBits(double v)
{
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

double bitsDouble(quint64 bits)
{
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool isIntegerType(SnmpVarBind::Type t)
{
    return t == SnmpVarBind::Integer || t == SnmpVarBind::Counter32 || t == SnmpVarBind::Gauge32 ||
           t == SnmpVarBind::TimeTicks || t == SnmpVarBind::UInteger32;
}

bool isOctetType(SnmpVarBind::Type t)
{
    return t == SnmpVarBind::OctetString || t == SnmpVarBind::Opaque || t == SnmpVarBind::IpAddress;
}

// Unsigned value of a numeric binding; false for other types.
bool unsignedOf(const SnmpVarBind& vb, quint64* out)
{
    if (vb.type == SnmpVarBind::Counter64) {
        *out = vb.counter64;
        return true;
    }
    if (isIntegerType(vb.type)) {
        *out = quint64(quint32(vb.integer));
        return true;
    }
    return false;
}

// A date-time text of the days in the 8 bytes of a double; empty when it is no date.
QString daysTextOfBytes(const QByteArray& bytes)
{
    // Reads only the first 8 bytes; every caller has checked that at least 8 are present.
    return dateTimeDaysText(bitsDouble(readLe64(bytes)));
}

QString dateAndTimeText(const QByteArray& bytes)
{
    CvDateTime dt(0, 0, 0, 0, 0, 0);
    if (!dt.fromBytes(bytes))
        return QString();
    return dt.toText();
}

// Fewest bytes BytesToText accepts for a syntax, and the fixed size pieceSize uses; 0 marks a
// syntax of any length.
qsizetype minimumBytes(quint32 syntax)
{
    switch (syntax) {
    case Boolean:
    case Integer:
    case IpAddress:
    case Counter32:
    case Gauge32:
    case TimeTicks:
    case NsapAddress:
    case UInteger32:
        return 4;
    case Counter64:
    case Float:
    case DateTimeDouble:
        return 8;
    case MacAddress:
        return 6;
    case DateAndTime:
        return 11;
    case PieceBoolean1:
    case PieceNumber1:
    case PieceNumber1b:
        return 1;
    case PieceBoolean2:
    case PieceNumber2:
    case PieceNumber2b:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// One optional sign followed by at least one digit: "" and "+" fail, and so do spaces, so callers
// trim first.
bool isDecimalInteger(QStringView text)
{
    // The toolkit's own conversion stops at a zero character and takes what came before.
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        text = text.mid(1);
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

QString nullText()
{
    return QStringLiteral("(NULL)");
}

bool isNull(const QString& text)
{
    // Exact and case-sensitive, without trimming: " (NULL)" and "(null)" are ordinary texts.
    return text == QLatin1String("(NULL)");
}

bool isKnownSyntax(quint32 syntax)
{
    // Known syntax codes lie in two contiguous runs, Boolean to ObjectId and IpAddress to
    // DisplayString; piece syntaxes add a third run below.
    return (syntax >= Boolean && syntax <= ObjectId) ||
           (syntax >= IpAddress && syntax <= DisplayString);
}

bool isKnownPieceSyntax(quint32 syntax)
{
    return isKnownSyntax(syntax) || (syntax >= PieceBoolean1 && syntax <= PieceNumber2b);
}

bool isHexSyntax(quint32 syntax)
{
    return syntax == Bits || syntax == OctetHex || syntax == Opaque || syntax == MacAddress;
}

// Null syntax and "(NULL)" are never sent; hex and display texts may be empty, while every other
// syntax needs a non-blank text.
bool isSendable(const QString& text, quint32 syntax)
{
    if (syntax == Null || isNull(text))
        return false;
    if (isHexSyntax(syntax) || syntax == DisplayString)
        return true;
    return !text.trimmed().isEmpty();
}

// Reads a received binding as the text of the given syntax and tolerates a wire type other than
// the expected one where it still has meaning. A type that fits no case leaves the text empty,
// which becomes "(NULL)" for non-textual syntaxes.
QString fromVarBind(const SnmpVarBind& vb, quint32 syntax)
{
    if (!isKnownSyntax(syntax))
        fail(ErrorCode::BadSyntax);
    const bool textual = isHexSyntax(syntax) || syntax == DisplayString;
    // An absent value, NULL or one of the exceptions, shows empty for textual syntaxes and
    // "(NULL)" for the rest.
    if (vb.hasNoValue())
        return textual ? QString() : nullText();

    QString text;
    quint64 u = 0;
    switch (syntax) {
    case Boolean:
        // Integer is tested as signed and the other numeric types as unsigned; either way, zero is
        // "false", e.g. Counter64 0.
        if (unsignedOf(vb, &u))
            text = (vb.type == SnmpVarBind::Integer ? vb.integer != 0 : u != 0)
                       ? QStringLiteral("true")
                       : QStringLiteral("false");
        break;
    case Integer:
        // Only Integer keeps its sign; the other 32-bit types show unsigned, so a Gauge32 of
        // 4294967295 does not appear as -1.
        if (isIntegerType(vb.type))
            text = QString::number(vb.type == SnmpVarBind::Integer ? vb.integer
                                                                   : qint64(quint32(vb.integer)));
        else if (vb.type == SnmpVarBind::Counter64)
            text = QString::number(vb.counter64);
        break;
    case Counter32:
    case Gauge32:
    case UInteger32:
    case Counter64:
        if (unsignedOf(vb, &u))
            text = QString::number(u);
        break;
    case TimeTicks:
        if (unsignedOf(vb, &u))
            text = timeTicksText(u);
        break;
    case Bits:
    case OctetHex:
    case Opaque:
    case MacAddress:
        if (isOctetType(vb.type))
            text = bytesToHex(vb.octets);
        break;
    case Null:
        break;
    case ObjectId:
        if (vb.type == SnmpVarBind::ObjectId)
            text = joinSubIds(vb.objectId);
        break;
    case IpAddress:
    case NsapAddress:
        // Only exactly four octets read as an address; any other length falls through to "(NULL)".
        if (isOctetType(vb.type) && vb.octets.size() == 4)
            text = dotted(vb.octets);
        break;
    case Float:
        // The first 8 octets are read as a little-endian double, and any beyond them are ignored.
        if (isOctetType(vb.type) && vb.octets.size() >= 8)
            text = shortestDecimal(bitsDouble(readLe64(vb.octets)));
        break;
    case DateAndTime:
        if (isOctetType(vb.type))
            text = dateAndTimeText(vb.octets);
        break;
    case DateTimeDouble:
        if (isOctetType(vb.type) && vb.octets.size() >= 8)
            text = daysTextOfBytes(vb.octets);
        break;
    case DisplayString:
        // A display column also shows numbers and OIDs as plain text, so it accepts whatever type
        // the agent sends.
        if (isOctetType(vb.type))
            text = displayText(vb.octets);
        else if (vb.type == SnmpVarBind::Integer)
            text = QString::number(vb.integer);
        else if (unsignedOf(vb, &u))
            text = QString::number(u);
        else if (vb.type == SnmpVarBind::ObjectId)
            text = joinSubIds(vb.objectId);
        break;
    }
    // A binding whose type did not match its syntax ends here as "(NULL)".
    if (text.isEmpty() && !textual)
        return nullText();
    return text;
}

// Inverse of fromVarBind for sending. Null syntax, "(NULL)", or a blank non-text value all give a
// Null binding. Booleans go out as Integer 1 or 0; the hex, Float, date and display syntaxes go
// out as OctetString.
SnmpVarBind toVarBind(const QString& oid, const QString& text, quint32 syntax)
{
    if (!isKnownSyntax(syntax))
        fail(ErrorCode::BadSyntax);
    SnmpVarBind vb;
    vb.oid = oid;
    vb.type = SnmpVarBind::Null;
    if (syntax == Null || isNull(text))
        return vb;
    if (!isHexSyntax(syntax) && syntax != DisplayString && text.trimmed().isEmpty())
        return vb;

    switch (syntax) {
    case Boolean:
        vb.type = SnmpVarBind::Integer;
        vb.integer = isTrue(text) ? 1 : 0;
        break;
    case Integer:
        vb.type = SnmpVarBind::Integer;
        // The value must fit 32 signed bits, e.g. "2147483648" raises BadPieceValue.
        vb.integer = signedOrFail(text, std::numeric_limits<qint32>::min(),
                                  std::numeric_limits<qint32>::max());
        break;
    case Counter32:
    case Gauge32:
    case UInteger32:
        vb.type = syntax == Counter32 ? SnmpVarBind::Counter32
                  : syntax == Gauge32 ? SnmpVarBind::Gauge32
                                      : SnmpVarBind::UInteger32;
        // Held in the signed 64-bit field but always between 0 and 4294967295.
        vb.integer = qint64(unsignedOrFail(text, kMax32));
        break;
    case TimeTicks:
        vb.type = SnmpVarBind::TimeTicks;
        vb.integer = ticksOrFail(text);
        break;
    case Counter64:
        vb.type = SnmpVarBind::Counter64;
        vb.counter64 = unsignedOrFail(text, std::numeric_limits<quint64>::max());
        break;
    case Bits:
    case OctetHex:
    case Opaque:
    case MacAddress:
        vb.type = SnmpVarBind::OctetString;
        vb.octets = hexToBytes(text);
        break;
    case ObjectId: {
        QList<quint32> ids;
        // An empty OID is refused here, whereas TextToBytes accepts one.
        if (!parseSubIds(text, &ids) || ids.isEmpty())
            fail(ErrorCode::BadPieceValue);
        vb.type = SnmpVarBind::ObjectId;
        vb.objectId = QVector<quint32>(ids.begin(), ids.end());
        break;
    }
    case IpAddress:
    case NsapAddress:
        vb.type = SnmpVarBind::IpAddress;
        // A malformed address raises BadAgentAddress, not the BadPieceValue of the other syntaxes.
        if (!parseIpv4(text, &vb.octets))
            fail(ErrorCode::BadAgentAddress);
        break;
    case Float:
        vb.type = SnmpVarBind::OctetString;
        // Sent as the 8 little-endian bytes of the double: 1.0 becomes 00 00 00 00 00 00 F0 3F.
        vb.octets = le64(doubleBits(realOrFail(text)));
        break;
    case DateTimeDouble:
        vb.type = SnmpVarBind::OctetString;
        vb.octets = le64(doubleBits(daysOrFail(text)));
        break;
    case DateAndTime:
        vb.type = SnmpVarBind::OctetString;
        vb.octets = dateAndTimeOrFail(text);
        break;
    case DisplayString:
        vb.type = SnmpVarBind::OctetString;
        // Sent as UTF-8 exactly as typed, with no length limit.
        vb.octets = text.toUtf8();
        break;
    }
    return vb;
}

// Writes a value text as the bytes of a piece of the syntax. "(NULL)" gives no bytes. A blank text
// gets no special case, so a blank Integer raises BadPieceValue here even though toVarBind would
// send it as Null.
QByteArray TextToBytes(const QString& text, quint32 syntax)
{
    if (!isKnownPieceSyntax(syntax))
        fail(ErrorCode::BadSyntax);
    if (isNull(text))
        return QByteArray();
    switch (syntax) {
    case Boolean:
        return le32(isTrue(text) ? 1 : 0);
    case Integer:
        // The signed value is stored as its 32-bit pattern: -1 becomes FF FF FF FF.
        return le32(quint32(qint32(signedOrFail(text, std::numeric_limits<qint32>::min(),
                                                std::numeric_limits<qint32>::max()))));
    case Counter32:
    case Gauge32:
    case UInteger32:
        return le32(quint32(unsignedOrFail(text, kMax32)));
    case TimeTicks:
        return le32(ticksOrFail(text));
    case Bits:
    case OctetHex:
    case Opaque:
    case MacAddress:
        return hexToBytes(text);
    case Null:
        return QByteArray();
    case ObjectId: {
        QList<quint32> ids;
        if (!parseSubIds(text, &ids))
            fail(ErrorCode::BadPieceValue);
        QByteArray bytes;
        // Each sub-identifier takes 4 little-endian bytes: "1.3" becomes 01 00 00 00 03 00 00 00.
        for (quint32 id : ids)
            bytes += le32(id);
        return bytes;
    }
    case IpAddress:
    case NsapAddress: {
        QByteArray bytes;
        // Unlike parseIpv4, any number of dotted parts is taken here, and a blank text gives no
        // bytes.
        if (text.trimmed().isEmpty())
            return bytes;
        for (const QString& part : text.trimmed().split(QLatin1Char('.')))
            bytes.append(char(unsignedOrFail(part, 255)));
        return bytes;
    }
    case Counter64:
        return le64(unsignedOrFail(text, std::numeric_limits<quint64>::max()));
    case Float:
        return le64(doubleBits(realOrFail(text)));
    case DateTimeDouble:
        return le64(doubleBits(daysOrFail(text)));
    case DateAndTime:
        return dateAndTimeOrFail(text);
    case DisplayString:
        return text.toUtf8();
    case PieceBoolean1:
        return QByteArray(1, isTrue(text) ? '\1' : '\0');
    case PieceNumber1:
    case PieceNumber1b:
        // One byte accepts -128 to 255 so that signed and unsigned texts both fit. "-1" and "255"
        // both give FF, and BytesToText reads FF back as "255".
        return QByteArray(1, char(quint8(signedOrFail(text, -128, 255))));
    case PieceBoolean2:
        return be16(isTrue(text) ? 1 : 0);
    case PieceNumber2:
    case PieceNumber2b:
        // Two big-endian bytes: "-1" gives FF FF and reads back as "65535".
        return be16(quint16(signedOrFail(text, -32768, 65535)));
    }
    // Keeps every path out of the function raising or returning.
    fail(ErrorCode::BadSyntax);
}

// Reads a piece back into text. Empty bytes give "(NULL)", or an empty text for DisplayString;
// bytes shorter than the syntax's minimum raise BadPieceValue, e.g. 3 bytes for Integer.
QString BytesToText(const QByteArray& bytes, quint32 syntax)
{
    if (!isKnownPieceSyntax(syntax))
        fail(ErrorCode::BadSyntax);
    if (bytes.isEmpty())
        return syntax == DisplayString ? QString() : nullText();
    if (bytes.size() < minimumBytes(syntax))
        fail(ErrorCode::BadPieceValue);
    switch (syntax) {
    case Boolean:
        return readLe32(bytes) != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case Integer:
        return QString::number(qint32(readLe32(bytes)));
    case Counter32:
    case Gauge32:
    case UInteger32:
        return QString::number(readLe32(bytes));
    case TimeTicks:
        return timeTicksText(readLe32(bytes));
    case Bits:
    case OctetHex:
    case Opaque:
        return bytesToHex(bytes);
    case MacAddress:
        // Only the first 6 bytes are shown, and longer input is ignored.
        return bytesToHex(bytes.left(6));
    case Null:
        return nullText();
    case ObjectId: {
        QList<quint32> ids;
        // Trailing bytes beyond a multiple of 4 are ignored, e.g. 9 bytes yield two
        // sub-identifiers.
        for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
            ids.append(readLe32(bytes, at));
        return joinSubIds(ids);
    }
    case IpAddress:
    case NsapAddress:
        return dotted(bytes.left(4));
    case Counter64:
        return QString::number(readLe64(bytes));
    case Float:
        return shortestDecimal(bitsDouble(readLe64(bytes)));
    case DateTimeDouble: {
        const QString text = daysTextOfBytes(bytes);
        // Days outside years 1 to 9999 show as "(NULL)", not as an empty text.
        return text.isEmpty() ? nullText() : text;
    }
    case DateAndTime:
        return dateAndTimeText(bytes);
    case DisplayString:
        return displayText(bytes);
    case PieceBoolean1:
        return bytes.at(0) != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case PieceNumber1:
    case PieceNumber1b:
        // Read back unsigned whichever sign was written.
        return QString::number(quint8(bytes.at(0)));
    case PieceBoolean2:
        return qFromBigEndian<quint16>(bytes.constData()) != 0 ? QStringLiteral("true")
                                                               : QStringLiteral("false");
    case PieceNumber2:
    case PieceNumber2b:
        return QString::number(qFromBigEndian<quint16>(bytes.constData()));
    }
    fail(ErrorCode::BadSyntax);
}

// Bytes a piece of the syntax occupies: -1 means it runs to the end of the data, 0 that it takes
// none; MacAddress takes 6 and DateAndTime 11.
int pieceSize(quint32 syntax)
{
    switch (syntax) {
    case Bits:
    case OctetHex:
    case ObjectId:
    case Opaque:
    case DisplayString:
        return -1;
    case Null:
        return 0;
    default:
        return int(minimumBytes(syntax));
    }
}

// Cuts the piece of the syntax at offset. Empty data gives no piece whatever the offset. An offset
// equal to the size is allowed, so a run-to-end piece there is empty. Example: 10 bytes, offset 8,
// Integer needs 4, and since 12 > 10 this raises PieceOutOfRange.
QByteArray CutPiece(const QByteArray& bytes, int offset, quint32 syntax)
{
    if (!isKnownPieceSyntax(syntax))
        fail(ErrorCode::BadSyntax);
    if (bytes.isEmpty())
        return QByteArray();
    if (offset < 0 || offset > bytes.size())
        fail(ErrorCode::PieceOutOfRange);
    const int size = pieceSize(syntax);
    if (size < 0)
        return bytes.mid(offset);
    // Summed in 64 bits so that a large offset cannot overflow int.
    if (qint64(offset) + size > bytes.size())
        fail(ErrorCode::PieceOutOfRange);
    return bytes.mid(offset, size);
}

// Encodes one index column as sub-identifiers. Strings and OIDs are prefixed by their length
// unless they are the implied last column: DisplayString "ab" gives "2.97.98", or "97.98" when
// implied. Addresses, MACs and dates have fixed lengths and never get a prefix.
QString encodeIndex(const QString& value, quint32 syntax, bool impliedLast)
{
    if (!isKnownSyntax(syntax))
        fail(ErrorCode::BadSyntax);
    QList<quint32> ids;
    const auto addBytes = [&ids](const QByteArray& bytes, bool withLength) {
        if (withLength)
            ids.append(quint32(bytes.size()));
        for (char c : bytes)
            ids.append(quint8(c));
    };
    const auto addDouble = [&ids](double v) {
        const quint64 bits = doubleBits(v);
        // A double is stored as its low 32 bits first, then its high bits, the order takeDouble in
        // decodeIndex reads.
        ids.append(quint32(bits & kMax32));
        ids.append(quint32(bits >> 32));
    };

    switch (syntax) {
    case Boolean:
        ids.append(isTrue(value) ? 1 : 0);
        break;
    case Integer:
        ids.append(quint32(qint32(signedOrFail(value, std::numeric_limits<qint32>::min(),
                                               std::numeric_limits<qint32>::max()))));
        break;
    case Counter32:
    case Gauge32:
    case UInteger32:
        ids.append(quint32(unsignedOrFail(value, kMax32)));
        break;
    case TimeTicks:
        ids.append(ticksOrFail(value));
        break;
    case Bits:
    case OctetHex:
    case Opaque:
        addBytes(isNull(value) ? QByteArray() : hexToBytes(value), !impliedLast);
        break;
    case DisplayString:
        addBytes(isNull(value) ? QByteArray() : value.toUtf8(), !impliedLast);
        break;
    case ObjectId: {
        QList<quint32> sub;
        // "(NULL)" encodes as an OID of no sub-identifiers, i.e. a length of 0 when not implied.
        if (!isNull(value) && !parseSubIds(value, &sub))
            fail(ErrorCode::BadPieceValue);
        if (!impliedLast)
            ids.append(quint32(sub.size()));
        ids.append(sub);
        break;
    }
    case IpAddress:
    case NsapAddress: {
        QByteArray bytes;
        if (!parseIpv4(value, &bytes))
            fail(ErrorCode::BadPieceValue);
        addBytes(bytes, false);
        break;
    }
    case Counter64: {
        const quint64 v = unsignedOrFail(value, std::numeric_limits<quint64>::max());
        // Counter64 puts its high word first, the reverse of the doubles; decodeIndex reads it in
        // the same order.
        ids.append(quint32(v >> 32));
        ids.append(quint32(v & kMax32));
        break;
    }
    case Float:
        addDouble(realOrFail(value));
        break;
    case DateTimeDouble:
        addDouble(daysOrFail(value));
        break;
    case MacAddress: {
        const QByteArray bytes = isNull(value) ? QByteArray() : hexToBytes(value);
        // A MAC of fewer than 6 bytes adds nothing to the index; a longer one is cut to 6.
        if (bytes.size() >= 6)
            addBytes(bytes.left(6), false);
        break;
    }
    case DateAndTime:
        addBytes(dateAndTimeOrFail(value), false);
        break;
    case Null:
        break;
    }
    return joinSubIds(ids);
}

QString decodeIndex(const QString& indexText, quint32 syntax, bool implied, QString* value)
{
    if (!isKnownSyntax(syntax))
        fail(ErrorCode::BadSyntax);
    QList<quint32> ids;
    if (!parseSubIds(indexText, &ids))
        fail(ErrorCode::BadKeyCount);
    qsizetype pos = 0;
    const auto take = [&]() -> quint32 {
        if (pos >= ids.size())
            fail(ErrorCode::BadKeyCount);
        return ids.at(pos++);
    };
    const auto takeBytes = [&](quint64 count) {
        // Checked before reserving or looping, so a huge length taken from the index fails at once
        // instead of allocating.
        if (count > quint64(ids.size() - pos))
            fail(ErrorCode::BadKeyCount);
        QByteArray bytes;
        bytes.reserve(qsizetype(count));
        for (quint64 k = 0; k < count; ++k) {
            const quint32 b = take();
            if (b > 255)
                fail(ErrorCode::BadKeyCount);
            bytes.append(char(b));
        }
        return bytes;
    };
    const auto takeLength = [&]() -> quint64 {
        // An implied column takes every sub-identifier that is left.
        return implied ? quint64(ids.size() - pos) : quint64(take());
    };
    const auto takeDouble = [&]() {
        const quint64 low = take();
        const quint64 high = take();
        return bitsDouble((high << 32) | low);
    };

    QString text;
    switch (syntax) {
    case Boolean:
        text = take() != 0 ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case Integer:
        // Reread as signed: 4294967295 gives "-1", the inverse of encodeIndex.
        text = QString::number(qint32(take()));
        break;
    case Counter32:
    case Gauge32:
    case UInteger32:
        text = QString::number(take());
        break;
    case TimeTicks:
        text = timeTicksText(take());
        break;
    case Bits:
    case OctetHex:
    case Opaque:
        text = bytesToHex(takeBytes(takeLength()));
        break;
    case DisplayString:
        text = displayText(takeBytes(takeLength()));
        break;
    case ObjectId: {
        const quint64 count = takeLength();
        // The same up-front length check as takeBytes, applied to OID columns.
        if (count > quint64(ids.size() - pos))
            fail(ErrorCode::BadKeyCount);
        QList<quint32> sub;
        for (quint64 k = 0; k < count; ++k)
            sub.append(take());
        text = joinSubIds(sub);
        break;
    }
    case IpAddress:
    case NsapAddress:
        text = dotted(takeBytes(4));
        break;
    case Counter64: {
        const quint64 high = take();
        const quint64 low = take();
        text = QString::number((high << 32) | low);
        break;
    }
    case Float:
        text = shortestDecimal(takeDouble());
        break;
    case DateTimeDouble:
        text = dateTimeDaysText(takeDouble());
        if (text.isEmpty())
            text = nullText();
        break;
    case MacAddress:
        text = bytesToHex(takeBytes(6));
        break;
    case DateAndTime:
        text = dateAndTimeText(takeBytes(11));
        break;
    case Null:
        text = nullText();
        break;
    }
    if (value)
        *value = text;
    // Whatever this column did not consume is handed back as dotted text, which is empty when the
    // index is used up.
    return joinSubIds(ids, pos);
}

// Whitespace anywhere is dropped, and any other non-hex character counts as the digit 0 instead of
// failing. An odd count makes the first digit a byte of its own: "ABC" gives 0A BC.
QByteArray hexToBytes(const QString& text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            digits.append(c);
    }
    const auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return 0;
    };
    QByteArray bytes;
    bytes.reserve(digits.size() / 2 + 1);
    qsizetype k = 0;
    if (digits.size() % 2 == 1) {
        bytes.append(char(nibble(digits.at(0))));
        k = 1;
    }
    for (; k + 1 < digits.size(); k += 2)
        bytes.append(char((nibble(digits.at(k)) << 4) | nibble(digits.at(k + 1))));
    return bytes;
}

QString bytesToHex(const QByteArray& bytes)
{
    // Uppercase digits without separators, e.g. bytes 0A BC give "0ABC".
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The text ends at the first zero byte. Bytes that make valid UTF-8, checked by a round trip, are
// decoded as UTF-8; anything else is read as Latin-1, one character per byte.
QString displayText(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    // Plain ASCII, the usual case, reads the same either way.
    if (std::all_of(text.cbegin(), text.cend(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(text);
    const QString utf8 = QString::fromUtf8(text);
    if (utf8.toUtf8() == text)
        return utf8;
    return QString::fromLatin1(text);
}

// Example: 8640150 gives "1 day 0:00:01.50", and 17280000 gives "2 days, 0:00:00.00". Hours stay
// below 24, so the clock needs at most 11 of the 12 characters.
QString timeTicksText(quint64 hundredths)
{
    const quint64 days = hundredths / kTicksPerDay;
    const quint64 rest = hundredths % kTicksPerDay;
    const quint64 hours = rest / 360000;
    const quint64 minutes = rest / 6000 % 60;
    const quint64 seconds = rest / 100 % 60;
    const quint64 cents = rest % 100;
    // "h:mm:ss.cc", composed by hand: this runs for every TimeTicks value of every answer.
    char16_t buffer[12];
    char16_t* w = buffer;
    if (hours >= 10)
        *w++ = static_cast<char16_t>(u'0' + hours / 10);
    *w++ = static_cast<char16_t>(u'0' + hours % 10);
    for (const auto& [separator, value] :
         {std::pair{u':', minutes}, std::pair{u':', seconds}, std::pair{u'.', cents}}) {
        *w++ = separator;
        *w++ = static_cast<char16_t>(u'0' + value / 10);
        *w++ = static_cast<char16_t>(u'0' + value % 10);
    }
    const QString clock(reinterpret_cast<const QChar*>(buffer), w - buffer);
    if (days == 0)
        return clock;
    if (days == 1)
        return QStringLiteral("1 day ") + clock;
    return QStringLiteral("%1 days, ").arg(days) + clock;
}

// Accepts a plain count of hundredths, or "[N day(s)[,]] h:m:s[.cc]" with no limit on a part other
// than its digits, so "0:90:00" means 90 minutes. The fraction is taken as a count, so "0:00:01.5"
// is 105, not 150. A missing capture reads as 0, and totals above 4294967295 are refused.
bool parseTimeTicks(const QString& text, quint32* hundredths)
{
    static const QRegularExpression plain(QStringLiteral(R"(^\s*(\d{1,10})\s*$)"));
    static const QRegularExpression form(
        QStringLiteral(
            R"(^\s*(?:(\d{1,10})\s*days?\s*,?\s*)?(\d{1,10}):(\d{1,10}):(\d{1,10})(?:\.(\d{1,2}))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    quint64 total = 0;
    QRegularExpressionMatch m = plain.match(text);
    if (m.hasMatch()) {
        total = m.captured(1).toULongLong();
    } else {
        m = form.match(text);
        if (!m.hasMatch())
            return false;
        const quint64 days = m.captured(1).toULongLong();
        const quint64 hours = m.captured(2).toULongLong();
        const quint64 minutes = m.captured(3).toULongLong();
        const quint64 seconds = m.captured(4).toULongLong();
        const quint64 cents = m.captured(5).toULongLong();
        // Every part has at most ten digits, so the sum cannot overflow 64 bits.
        total = days * kTicksPerDay + hours * 360000 + minutes * 6000 + seconds * 100 + cents;
    }
    if (total > kMax32)
        return false;
    *hundredths = quint32(total);
    return true;
}

QString shortestDecimal(double value)
{
    // The fewest digits that read back as the same double, written as plain decimals for
    // decimal exponents -4 to 15 ("100000", "0.0001") and with an exponent outside
    // ("1e+16", "1e-05"); the toolkit's own general form would write 100000 as "1e+05".
    if (!std::isfinite(value))
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    // The toolkit writes negative zero as "0", which reads back as another double: a row
    // keyed by it would be addressed as the row of 0, and a write would change the sign.
    if (value == 0 && std::signbit(value))
        return QStringLiteral("-0");
    const QString scientific = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const int exponent = e < 0 ? 0 : QStringView(scientific).mid(e + 1).toInt();
    // Zero goes to the fixed form whatever exponent the scientific text carries; e.g. 1e16 has
    // exponent 16 and stays scientific.
    if (value == 0 || (exponent >= -4 && exponent < 16))
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    return scientific;
}

namespace {

// Day zero of the day counts: 1900/01/01 is day 2.
const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// Before day zero the time still counts forward as a separate fraction: 1899/12/29 06:00 gives -1
// - 0.25 = -1.25.
double daysOf(const QDate& date, const QTime& time)
{
    const qint64 whole = kDayZero.daysTo(date);
    const double fraction = (time.isValid() ? time.msecsSinceStartOfDay() : 0) / kMsPerDay;
    // Before day zero the fraction still counts forward in the day, as a separate part.
    return whole >= 0 ? double(whole) + fraction : double(whole) - fraction;
}

} // namespace

double dateTimeToDays(const QDateTime& dateTime)
{
    return daysOf(dateTime.date(), dateTime.time());
}

// Inverse of daysOf: the fraction's size is the time of day, so -1.25 gives 1899/12/29 06:00.
QDateTime daysToDateTime(double days)
{
    // The dates from year 1 to year 9999.
    if (!std::isfinite(days) || days < -693594.0 || days >= 2958466.0)
        return QDateTime();
    double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    // Rounding to milliseconds can reach a whole day, e.g. 0.9999999999 gives 86400000 ms, which
    // becomes the start of the next day.
    if (ms >= qint64(kMsPerDay)) {
        ms -= qint64(kMsPerDay);
        whole += 1;
    }
    const QDate date = kDayZero.addDays(qint64(whole));
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return QDateTime();
    // The days are a wall-clock reading without a zone: kept as UTC, so that an hour that a
    // daylight-saving change skips locally neither shifts nor invalidates it.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

// Writes "yyyy/mm/dd hh:mm:ss am|pm" on a 12-hour clock, dropping milliseconds: 2.5 gives
// "1900/01/01 12:00:00 pm".
QString dateTimeDaysText(double days)
{
    const QDateTime dt = daysToDateTime(days);
    if (!dt.isValid())
        return QString();
    const QDate d = dt.date();
    const QTime t = dt.time();
    int hour12 = t.hour() % 12;
    if (hour12 == 0)
        hour12 = 12;
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d %s", d.year(), d.month(), d.day(),
                             hour12, t.minute(), t.second(), t.hour() < 12 ? "am" : "pm");
}

// Takes y/m/d with '/' or '-', in any mix, optionally followed by h:mm[:ss] and am/pm. Without
// am/pm the hour is read as 24-hour, and a missing time means midnight. With am/pm the hour must
// be 1 to 12: "12:30 am" is 0:30.
bool parseDateTimeDays(const QString& text, double* days)
{
    static const QRegularExpression form(
        QStringLiteral(
            R"(^\s*(\d{1,4})[/-](\d{1,2})[/-](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*(am|pm)?)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    // Impossible dates such as 2021/02/30 are refused here.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return false;
    int hour = m.captured(4).toInt();
    const QString half = m.captured(7).toLower();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (half == QLatin1String("pm") ? 12 : 0);
    }
    const QTime time(hour, m.captured(5).toInt(), m.captured(6).toInt());
    if (!time.isValid())
        return false;
    *days = daysOf(date, time);
    return true;
}

} // namespace ValueText
