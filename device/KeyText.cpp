/*
 * Converts, checks and masks WEP key texts, and builds the ordinal and length wording of key
 * messages; pages combine the hex/ASCII conversions and the length table to validate and send a
 * key.
 */
#include "device/KeyText.h"

namespace KeyText {

int Length(KeyType type, KeySize size)
{
    // Both tables are indexed by the KeySize value 0, 1 or 2, so the enum's order and the arrays'
    // order must stay in step; for example Hex with Bits128 gives kHex[1] = 26.
    static constexpr int kHex[] = {10, 26, 32};
    static constexpr int kAscii[] = {5, 13, 16};
    const int at = static_cast<int>(size);
    return type == KeyType::Hex ? kHex[at] : kAscii[at];
}

bool SizeOfHexLength(int hexLength, KeySize* size)
{
    // When nothing matches, *size is left as the caller set it; for example 13 matches no hex
    // length and the function returns false.
    for (KeySize candidate : {KeySize::Bits64, KeySize::Bits128, KeySize::Bits152}) {
        if (Length(KeyType::Hex, candidate) == hexLength) {
            *size = candidate;
            return true;
        }
    }
    return false;
}

bool IsUnchanged(const QString& key)
{
    for (QChar c : key) {
        if (c != QLatin1Char('*'))
            return false;
    }
    return true;
}

bool IsHex(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex =
            (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

bool IsAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

std::optional<QString> AsciiToHex(const QString& text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    if (!IsAscii(text))
        return std::nullopt;
    QString hex;
    hex.reserve(text.size() * 2);
    for (QChar c : text) {
        const unsigned code = c.unicode();
        // After the ASCII check every code is below 0x80, so the high nibble is 0-7; 'a' (0x61)
        // becomes "6" then "1".
        hex.append(QLatin1Char(kDigits[code >> 4]));
        hex.append(QLatin1Char(kDigits[code & 0xF]));
    }
    return hex;
}

namespace {
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return 0;
}
} // namespace

QString HexToAscii(const QString& hex)
{
    // A masked or empty text passes through unchanged, so "*" characters are never decoded into
    // other characters.
    if (IsUnchanged(hex))
        return hex;
    QString text;
    text.reserve(hex.size() / 2);
    // The test i + 1 < size stops before a lone last digit, so "616" yields one character.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        text.append(QChar(digitValue(hex[i]) * 16 + digitValue(hex[i + 1])));
    return text;
}

QString Mask(KeyType type, KeySize size)
{
    return QString(Length(type, size), QLatin1Char('*'));
}

QString Ordinal(int keyNumber)
{
    switch (keyNumber) {
    case 1:
        return QStringLiteral("1st");
    case 2:
        return QStringLiteral("2nd");
    case 3:
        return QStringLiteral("3rd");
    default:
        return QString::number(keyNumber) + QStringLiteral("th");
    }
}

QString LengthMessage(const QString& subject, int length)
{
    const QString word = length == 16 ? QStringLiteral("Lengh") : QStringLiteral("Length");
    return QStringLiteral("The %1 of %2 in IEEE802.11g must be %3!")
        .arg(word, subject, QString::number(length));
}

} // namespace KeyText
