/*
 * Checks dotted IPv4 text that users type into pages. dottedFields splits the text into four
 * numbers, and each check then applies its own range rules to them; the mask check also tests the
 * bit pattern.
 */
#include "device/AddressCheck.h"

#include <QStringList>
#include <array>
#include <optional>

namespace {
// Four fields of a dotted text; an empty or non-numeric field reads as -1.
std::optional<std::array<long long, 4>> dottedFields(const QString& text)
{
    // Exactly three dots means split always gives four parts, so parts[i] below stays in range.
    if (text.count(QLatin1Char('.')) != 3)
        return std::nullopt;
    const qsizetype firstDot = text.indexOf(QLatin1Char('.'));
    if (firstDot == 0 || firstDot == text.size() - 1)
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('.'));
    std::array<long long, 4> fields{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        // At most nine digits, so toLongLong cannot overflow; "1a", "+1" or "" become -1 and fail
        // every range check.
        bool digitsOnly = !part.isEmpty() && part.size() <= 9;
        for (const QChar c : part)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        fields[i] = digitsOnly ? part.toLongLong() : -1;
    }
    return fields;
}

bool inRange(long long value, long long low, long long high)
{
    return value >= low && value <= high;
}
} // namespace

bool AddressCheck::IsValidIPAddress(const QString& text)
{
    const auto f = dottedFields(text);
    return f && inRange((*f)[0], 1, 223) && inRange((*f)[1], 0, 255) && inRange((*f)[2], 0, 255) &&
           inRange((*f)[3], 1, 254);
}

bool AddressCheck::IsValidSubnetMask(const QString& text)
{
    const auto f = dottedFields(text);
    if (!f || !inRange((*f)[0], 1, 255))
        return false;
    for (int i = 1; i < 4; ++i) {
        if (!inRange((*f)[i], 0, 255))
            return false;
    }
    const quint32 mask =
        quint32((*f)[0]) << 24 | quint32((*f)[1]) << 16 | quint32((*f)[2]) << 8 | quint32((*f)[3]);
    // Ones from the top, then zeros only: the complement plus one is a power of two.
    const quint32 hostPart = ~mask;
    const bool contiguous = (hostPart & (hostPart + 1)) == 0;
    // Both top bits set means a prefix of at least 2; bit 0 clear rules out 255.255.255.255.
    return contiguous && (mask & 0xC0000000u) == 0xC0000000u && (mask & 1u) == 0;
}
