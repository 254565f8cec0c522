#pragma once

#include <QString>
#include <optional>

// Checks that several pages run on what the user typed. They report nothing themselves; the
// page shows the message (SsidFaultText gives the pages' common SSID messages).
namespace PageChecks {

enum class SsidFault
{
    None,
    TooLong,       // more than 32 characters
    Empty,         // nothing typed
    LeadingBlank,  // starts with a blank
    WideCharacter, // a byte of 0x80 or above
};

// The SSID checks in the pages' order: length, empty, leading blank, wide character.
SsidFault CheckSsid(const QString& ssid);
// "The Max Length of SSID is 32.!", "Please Input SSID.", "The first character can't be
// blank.", "Don't support chinese character !" (empty for None).
QString SsidFaultText(SsidFault fault);
// "Warning" for the first two faults, "Error" for the others.
QString SsidFaultCaption(SsidFault fault);

// The filler a device shows for an unset MAC address.
inline const QString kZeroMac = QStringLiteral("000000000000");
// Twelve hex digits.
bool IsValidMac(const QString& text);
// Empty or the all-zero filler.
bool IsUnsetMac(const QString& text);
// The same address regardless of letter case.
bool SameMac(const QString& a, const QString& b);

// A decimal number (blanks around it allowed); none for anything else, so that a page
// counts a non-number as out of range rather than as a conversion error.
std::optional<qint64> NumberOf(const QString& text);
// NumberOf(text) lies within [low, high].
bool InRange(const QString& text, qint64 low, qint64 high);

} // namespace PageChecks
