// What the pages read from the device's lists and from what the user types: channel lists,
// WEP key texts, SSID, MAC and number checks, and the address checks. Besides crashes, the
// target checks round trips (a list written back reads the same, a key's hex form gives the
// key back) and that what a check accepts has the form it promises.
#include "device/AddressCheck.h"
#include "device/KeyText.h"
#include "device/PageChecks.h"
#include "fuzz/FuzzTarget.h"
#include "pages/ChannelList.h"

#include <QStringList>

namespace {

void channels(const QString& list)
{
    // Each parsed channel must be nonempty and free of blanks. Joining the channels with single
    // spaces must then parse back to the same list, since no channel can merge with or split into
    // another.
    const QStringList parsed = ChannelList::Parse(list);
    for (const QString& channel : parsed) {
        Fuzz::check(!channel.isEmpty(), "an empty channel", list);
        // The range TAB to carriage return covers TAB, line feed, vertical tab, form feed and
        // carriage return.
        for (QChar c : channel)
            Fuzz::check(c != QLatin1Char(' ') && (c < QLatin1Char('\t') || c > QLatin1Char('\r')),
                        "a channel holds a blank", channel);
    }
    Fuzz::check(ChannelList::Parse(parsed.join(QLatin1Char(' '))) == parsed,
                "a channel list written back reads differently", list);
}

void keys(const QString& text)
{
    // A masked key text must pass through HexToAscii as it is. The ASCII and hex checks below do
    // not apply to it.
    if (KeyText::IsUnchanged(text)) {
        Fuzz::check(KeyText::HexToAscii(text) == text, "a masked key is converted");
        return;
    }
    // An ASCII key has a hex form that gives it back; any other key has none.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    const std::optional<QString> hex = KeyText::AsciiToHex(text);
    Fuzz::check(hex.has_value() == ascii, "a key outside ASCII has a hex form", text);
    if (hex) {
        Fuzz::check(hex->size() == 2 * text.size() && KeyText::IsHex(*hex),
                    "a key's hex form is not two hex digits per character", *hex);
        Fuzz::check(*hex == hex->toLower(), "a key's hex form is not lower case", *hex);
        Fuzz::check(KeyText::HexToAscii(*hex) == text, "a key does not come back from hex", text);
    }
    // Only a nonempty, even-length hex text stands for whole bytes. Because AsciiToHex writes
    // lower case, the round trip is compared with the text in lower case. When a byte gives no hex
    // form, the key must not count as ASCII.
    if (KeyText::IsHex(text) && text.size() % 2 == 0 && !text.isEmpty()) {
        // Hex digits come back from the key they stand for, unless a byte is outside ASCII.
        const QString key = KeyText::HexToAscii(text);
        const std::optional<QString> back = KeyText::AsciiToHex(key);
        Fuzz::check(back ? *back == text.toLower() : !KeyText::IsAscii(key),
                    "hex digits do not come back from the key they stand for", text);
    }
    KeyText::KeySize size;
    // When the text's length names a key size, the hex length of that size must equal that length.
    if (KeyText::SizeOfHexLength(int(text.size()), &size))
        Fuzz::check(KeyText::Length(KeyText::KeyType::Hex, size) == text.size(),
                    "a key size does not have its hex length");
}

void checks(const QString& text)
{
    const PageChecks::SsidFault fault = PageChecks::CheckSsid(text);
    // An SSID that passes must have 1 to 32 characters, must not start with a space and must hold
    // only characters below 0x80. Any fault must have a text to show.
    if (fault == PageChecks::SsidFault::None) {
        Fuzz::check(!text.isEmpty() && text.size() <= 32 && !text.startsWith(QLatin1Char(' ')),
                    "an SSID passes that breaks a rule", text);
        for (QChar c : text)
            Fuzz::check(c.unicode() < 0x80, "an SSID with a wide character passes", text);
    } else {
        Fuzz::check(!PageChecks::SsidFaultText(fault).isEmpty(), "an SSID fault without text");
    }
    if (PageChecks::IsValidMac(text))
        Fuzz::check(text.size() == 12 && KeyText::IsHex(text), "a MAC passes that is no MAC", text);
    // A text that NumberOf accepts must be a plain integer once trimmed, and it must lie in the
    // range from its own number to itself.
    if (const auto number = PageChecks::NumberOf(text)) {
        Fuzz::check(Fuzz::isPlainInteger(QStringView(text).trimmed()),
                    "a text that is no number counts as one", text);
        Fuzz::check(PageChecks::InRange(text, *number, *number), "a number is not in its range",
                    text);
    }
}

void addresses(const QString& text)
{
    const bool address = AddressCheck::IsValidIPAddress(text);
    const bool mask = AddressCheck::IsValidSubnetMask(text);
    // Texts that pass neither check are skipped. Anything that passes must be four plain decimal
    // fields with a leading digit, none above 255.
    if (!address && !mask)
        return;
    const QStringList parts = text.split(QLatin1Char('.'));
    Fuzz::check(parts.size() == 4, "an address passes without four fields", text);
    quint32 value = 0;
    for (const QString& part : parts) {
        Fuzz::check(Fuzz::isPlainInteger(part) && part.front().isDigit(),
                    "an address field that is no number passes", text);
        const uint field = part.toUInt();
        Fuzz::check(field <= 255, "an address field above 255 passes", text);
        value = value << 8 | field;
    }
    if (address) {
        const uint first = value >> 24;
        const uint last = value & 0xFF;
        Fuzz::check(first >= 1 && first <= 223 && last >= 1 && last <= 254,
                    "an address outside the host ranges passes", text);
    }
    if (mask) {
        int ones = 0;
        while (ones < 32 && (value & (0x80000000u >> ones)))
            ++ones;
        const quint32 contiguous = ones == 0 ? 0 : ~quint32(0) << (32 - ones);
        Fuzz::check(value == contiguous && ones >= 2 && ones <= 31,
                    "a mask that is not 2 to 31 leading ones passes", text);
    }
}

} // namespace

TARVO_FUZZ_TARGET(page_lists)
{
    Fuzz::Input in(data, size);
    // The choice takes the first byte, and all the bytes after it become the text.
    const size_t which = in.choose(4);
    const QString text = in.restText();
    switch (which) {
    case 0:
        channels(text);
        break;
    case 1:
        keys(text);
        break;
    case 2:
        checks(text);
        break;
    default:
        addresses(text);
        break;
    }
}
