/*
 * Implements the input checks behind the pages' SSID, MAC and number fields and returns results
 * for the page to report.
 */
#include "device/PageChecks.h"

#include "device/KeyText.h"
#include "snmp/ValueText.h"

namespace PageChecks {

namespace {
constexpr int kMaxSsidLength = 32;
constexpr int kMacLength = 12;
} // namespace

SsidFault CheckSsid(const QString& ssid)
{
    // Length is tested before emptiness and content, so a 40-character SSID that starts with a
    // blank reports TooLong.
    if (ssid.size() > kMaxSsidLength)
        return SsidFault::TooLong;
    if (ssid.isEmpty())
        return SsidFault::Empty;
    if (ssid.front() == QLatin1Char(' '))
        return SsidFault::LeadingBlank;
    for (QChar c : ssid) {
        // UTF-16 code units are tested, so any non-ASCII character fails, not only Chinese ones.
        if (c.unicode() >= 0x80)
            return SsidFault::WideCharacter;
    }
    return SsidFault::None;
}

QString SsidFaultText(SsidFault fault)
{
    switch (fault) {
    case SsidFault::TooLong:
        return QStringLiteral("The Max Length of SSID is 32.!");
    case SsidFault::Empty:
        return QStringLiteral("Please Input SSID.");
    case SsidFault::LeadingBlank:
        return QStringLiteral("The first character can't be blank.");
    case SsidFault::WideCharacter:
        return QStringLiteral("Don't support chinese character !");
    case SsidFault::None:
        break;
    }
    // Reached for None and for any value outside the enum.
    return {};
}

QString SsidFaultCaption(SsidFault fault)
{
    return fault == SsidFault::TooLong || fault == SsidFault::Empty ? QStringLiteral("Warning")
                                                                    : QStringLiteral("Error");
}

bool IsValidMac(const QString& text)
{
    // A MAC typed with separators fails: "00:11:22:33:44:55" has 17 characters.
    return text.size() == kMacLength && KeyText::IsHex(text);
}

bool IsUnsetMac(const QString& text)
{
    return text.isEmpty() || text == kZeroMac;
}

bool SameMac(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<qint64> NumberOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The decimal check runs first; toLongLong then reports overflow through ok, and that case
    // also yields none.
    if (!ValueText::isDecimalInteger(trimmed))
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

bool InRange(const QString& text, qint64 low, qint64 high)
{
    const std::optional<qint64> value = NumberOf(text);
    // Both bounds are inclusive, and a non-number counts as out of range.
    return value && *value >= low && *value <= high;
}

} // namespace PageChecks
