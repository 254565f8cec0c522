#pragma once

#include "snmp/SnmpVarBind.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// Text forms of SNMP values per syntax code, and their conversions to and from variable
// bindings, byte forms (pieces of a variable) and row-index sub-identifiers. Option-list
// labels are not handled here: callers translate labels before and after these functions.
// Failures are raised as DeRAVAException (-511 unknown syntax, -518 bad value or too few
// bytes, -519 piece beyond the end, -514 row index that does not fit, -509 bad address).
namespace ValueText {

// Syntax codes of descriptors and of pieces of a variable.
enum Syntax : quint32
{
    Boolean = 1,
    Integer = 2,
    Bits = 3,
    OctetHex = 4,
    Null = 5,
    ObjectId = 6,
    IpAddress = 64,
    Counter32 = 65,
    Gauge32 = 66,
    TimeTicks = 67,
    Opaque = 68,
    NsapAddress = 69,
    Counter64 = 70,
    UInteger32 = 71,
    Float = 72,
    MacAddress = 73,
    DateAndTime = 74,
    DateTimeDouble = 75,
    DisplayString = 76,
    PieceBoolean1 = 193,
    PieceNumber1 = 194,
    PieceNumber1b = 195,
    PieceBoolean2 = 196,
    PieceNumber2 = 197,
    PieceNumber2b = 198,
};

// An optional sign followed by decimal digits, and nothing else.
bool isDecimalInteger(QStringView text);

// "(NULL)", the text of no value.
QString nullText();
bool isNull(const QString& text);

// A descriptor syntax (1-6, 64-76).
bool isKnownSyntax(quint32 syntax);
// A descriptor syntax or a piece syntax (193-198).
bool isKnownPieceSyntax(quint32 syntax);
// 3, 4, 68 and 73: shown as hex.
bool isHexSyntax(quint32 syntax);

// Whether a text is a value that may be sent for the syntax: "(NULL)" never is, nor an
// empty text of a syntax other than the hex and DisplayString ones, nor anything of syntax 5.
bool isSendable(const QString& text, quint32 syntax);

// Text of an answer binding (StoreVb without options). A binding without value gives
// "(NULL)", except "" for 76 and the empty hex text "" for 3, 4, 68 and 73.
QString fromVarBind(const SnmpVarBind& vb, quint32 syntax);

// Binding of a text (LoadVb without options). "(NULL)", an empty text of a non-text syntax,
// and syntax 5 give a NULL binding.
SnmpVarBind toVarBind(const QString& oid, const QString& text, quint32 syntax);

// Byte forms of the piece bindings.
QByteArray TextToBytes(const QString& text, quint32 syntax);
QString BytesToText(const QByteArray& bytes, quint32 syntax);
// The piece of a syntax at an offset; no bytes for no bytes.
QByteArray CutPiece(const QByteArray& bytes, int offset, quint32 syntax);
// Size of a piece in bytes; -1 for "everything to the end", 0 for syntax 5.
int pieceSize(quint32 syntax);

// Row index: a key's value as sub-identifiers ("3" or "2.97.98", "" for none), and back.
QString encodeIndex(const QString& value, quint32 syntax, bool impliedLast);
// Takes the key's sub-identifiers from the front of indexText, stores its text in *value and
// returns the remaining sub-identifiers ("" when none are left).
QString decodeIndex(const QString& indexText, quint32 syntax, bool implied, QString* value);

// Helpers shared with the expressions and the binding.
QByteArray hexToBytes(const QString& text);
QString bytesToHex(const QByteArray& bytes);
// Bytes up to the first zero byte as text (UTF-8 when valid, else Latin-1).
QString displayText(const QByteArray& bytes);
QString timeTicksText(quint64 hundredths);
// Reads "[N day(s)[,]] h:m:s[.hh]" or a plain number of hundredths.
bool parseTimeTicks(const QString& text, quint32* hundredths);
// The double in the shortest decimal form that reads back as the same value: plain
// decimals for decimal exponents -4 to 15, otherwise with an exponent ("1e+16").
QString shortestDecimal(double value);
// Date and time as days since 1899-12-30 (fraction = time of day), and back. Only the date
// and the clock time count; daysToDateTime gives them marked as UTC.
double dateTimeToDays(const QDateTime& dateTime);
QDateTime daysToDateTime(double days);
// "yyyy/mm/dd hh:nn:ss am/pm"; empty when the days give no valid date.
QString dateTimeDaysText(double days);
bool parseDateTimeDays(const QString& text, double* days);

} // namespace ValueText
