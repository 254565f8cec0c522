/*
 * Decides whether a value typed for a catalog variable may be written, and rewrites accepted
 * values into the form to send. Check refuses read-only variables first, then handles option lists
 * by label or number, and otherwise branches on the variable's syntax. The number, address and
 * text branches add per-name rules from the range and length tables and from the address, key,
 * SSID and user-name helpers; RangeOf exposes the range table on its own.
 */
#include "device/ValueCheck.h"

#include "device/AddressCheck.h"
#include "device/AdminLogin.h"
#include "device/DeviceCatalog.h"
#include "device/KeyText.h"
#include "device/PageChecks.h"
#include "snmp/CvOptionList.h"
#include "snmp/ValueText.h"

namespace ValueCheck {

namespace {

// Names are matched exactly, letter case included, against the variable's name.
struct NamedRange
{
    const char* name;
    Range range;
};

// The ranges the pages hold their edits to.
const NamedRange kRanges[] = {
    {"adBeaconInterval", {20, 1000, "Please input a number between 20 and 1000."}},
    {"adDTIM", {1, 255, "Please input a number between 1 and 255."}},
    {"adFragmentLength", {256, 2346, "Please input a number between 256 and 2346."}},
    {"adRTSLength", {256, 2346, "Please input a number between 256 and 2346."}},
    {"Sec_RADIUS_Port", {1, 65535, "Please enter a number between 1 and 65535!"}},
    {"adSecGroupKeyUpdateInterval",
     {300, 9999999, "Please enter a number between 300 and 9999999!"}},
    {"adVlanTagID", {1, 4095, "Please enter a number between 1 and 4095!"}},
    {"Dynamic_Range", {1, 255, "Please enter a number between 1 and 255!"}},
    {"Dynamic_Lease", {60, 31536000, "Please enter a number between 60 and 31536000!"}},
};

// Text lengths the pages' edits allow.
struct NamedLength
{
    const char* name;
    int low;
    int high;
};
// Checked after the SSID, key and user-name rules; a length counts UTF-16 units, not bytes.
const NamedLength kLengths[] = {
    {"adSecPassPhrase", 8, 63}, {"adMSSIDPassPhrase", 8, 63}, {"Password", 0, 12},
    {"UserName", 1, 64},        {"Sec_RADIUS_Secret", 0, 64}, {"Sec_RADIUS_Server", 0, 15},
    {"Dynamic_Domain", 0, 63},  {"System_Name", 0, 255},      {"System_Location", 0, 255},
    {"System_Contact", 0, 255},
};

bool isSsidName(const QString& name)
{
    return name == QLatin1String("hSSID") || name == QLatin1String("adMSSIDSSID");
}

bool isWepKeyName(const QString& name)
{
    return name.startsWith(QLatin1String("adSecKey")) || name == QLatin1String("adMSSIDKey");
}

bool isDottedAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        if (!ok || n < 0 || n > 255 || part.isEmpty() || part.size() > 3)
            return false;
    }
    return true;
}

} // namespace

std::optional<Range> RangeOf(const QString& name)
{
    for (const NamedRange& r : kRanges) {
        if (name == QLatin1String(r.name))
            return r.range;
    }
    return std::nullopt;
}

QString Check(const DeviceCatalog::Variable& v, QString& value)
{
    const SnmpVarDesc& desc = *v.desc;
    // Read-only variables are refused before any other rule is tried.
    if (!(desc.Access & SnmpAccess::Write))
        return QStringLiteral("%1 cannot be written (read-only)").arg(v.key());

    if (desc.Options) {
        // A label (any letter case) or one of the listed numbers.
        const int byLabel = desc.Options->IndexOfLabel(value);
        // Labels are matched on the raw text, numbers on the trimmed text; when both match, the
        // label match is used.
        const int byValue = desc.Options->IndexOfValue(value.trimmed());
        if (byLabel < 0 && byValue < 0) {
            QStringList choices;
            for (int i = 0; i < desc.Options->Count(); ++i)
                choices << QStringLiteral("%1 (%2)").arg(desc.Options->Label(i),
                                                         desc.Options->ValueText(i));
            return QStringLiteral("%1: \"%2\" is not one of: %3")
                .arg(v.key(), value, choices.join(QStringLiteral(", ")));
        }
        // The label is what gets sent, however the option was given: with True (1) and False (2),
        // "2" becomes "False".
        value = desc.Options->Label(byLabel >= 0 ? byLabel : byValue);
        return {};
    }

    switch (desc.Syntax) {
    case ValueText::Integer: {
        bool ok = false;
        const qint64 n = value.trimmed().toLongLong(&ok, 10);
        // Parsed as 64 bits so that values outside int32 are refused rather than wrapped.
        if (!ok || n < INT32_MIN || n > INT32_MAX)
            return QStringLiteral("%1: \"%2\" is not a number").arg(v.key(), value);
        // Only listed names have a range: adDTIM refuses "300" with "Please input a number between
        // 1 and 255."
        if (const auto range = RangeOf(v.name); range && (n < range->low || n > range->high))
            return QStringLiteral("%1: %2").arg(v.key(), QLatin1String(range->message));
        // The number is sent in plain form: " 0042" becomes "42".
        value = QString::number(n);
        return {};
    }
    case ValueText::IpAddress: {
        value = value.trimmed();
        if (!isDottedAddress(value))
            return QStringLiteral("%1: \"%2\" is not an IP address").arg(v.key(), value);
        // Any name containing "Mask", in any case, must also be a subnet mask; hIPAddress must
        // also be a host address.
        if (v.name.contains(QLatin1String("Mask"), Qt::CaseInsensitive) &&
            !AddressCheck::IsValidSubnetMask(value))
            return QStringLiteral("%1: \"%2\" is not a subnet mask").arg(v.key(), value);
        if (v.name == QLatin1String("hIPAddress") && !AddressCheck::IsValidIPAddress(value))
            return QStringLiteral("%1: \"%2\" is not a host address").arg(v.key(), value);
        return {};
    }
    case ValueText::MacAddress: {
        QString mac = value.trimmed();
        mac.remove(QLatin1Char(':'));
        mac.remove(QLatin1Char('-'));
        if (!PageChecks::IsValidMac(mac))
            return QStringLiteral("%1: \"%2\" is not a MAC address (12 hex digits)")
                .arg(v.key(), value);
        // Separators dropped and letters raised: "00:1a:2b:3c:4d:5e" is sent as "001A2B3C4D5E".
        value = mac.toUpper();
        return {};
    }
    case ValueText::DisplayString: {
        if (isSsidName(v.name)) {
            const PageChecks::SsidFault fault = PageChecks::CheckSsid(value);
            if (fault != PageChecks::SsidFault::None)
                return QStringLiteral("%1: %2").arg(v.key(), PageChecks::SsidFaultText(fault));
            // An SSID skips the length table and the 255-byte limit below.
            return {};
        }
        if (isWepKeyName(v.name)) {
            if (KeyText::IsUnchanged(value))
                return QStringLiteral("%1: an empty or masked key changes nothing").arg(v.key());
            const int n = int(value.size());
            // Ten, 26 or 32 characters are sent as written when all hex; ten non-hex characters
            // fall through to the error, since ten is not a character-key length.
            if ((n == 10 || n == 26 || n == 32) && KeyText::IsHex(value))
                return {};
            if (n == 5 || n == 13 || n == 16) {
                const std::optional<QString> hex = KeyText::AsciiToHex(value);
                if (!hex)
                    return QStringLiteral("%1: a key of characters holds ASCII characters only")
                        .arg(v.key());
                // A character key is sent in its hex form.
                value = *hex;
                return {};
            }
            return QStringLiteral("%1: a key is 10, 26 or 32 hex digits, or 5, 13 or 16 "
                                  "characters")
                .arg(v.key());
        }
        if (v.name == QLatin1String("UserName") && !AdminLogin::IsValidUserName(value))
            return QStringLiteral("%1: letters, digits, \"@\", \".\", \"_\" and \"-\" only")
                .arg(v.key());
        for (const NamedLength& l : kLengths) {
            if (v.name == QLatin1String(l.name) && (value.size() < l.low || value.size() > l.high))
                return QStringLiteral("%1: the length must be %2 to %3 characters")
                    .arg(v.key())
                    .arg(l.low)
                    .arg(l.high);
        }
        // This can refuse what the length table allows: 200 "é" characters are 200 units but 400
        // UTF-8 bytes.
        if (value.toUtf8().size() > 255)
            return QStringLiteral("%1: longer than 255 bytes").arg(v.key());
        return {};
    }
    default:
        // Any other syntax is refused.
        return QStringLiteral("%1: values of this type cannot be set here").arg(v.key());
    }
}

} // namespace ValueCheck
