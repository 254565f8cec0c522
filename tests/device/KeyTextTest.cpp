// Key texts: their hex form, and keys that have none.
#include "device/KeyText.h"

#include <gtest/gtest.h>

namespace {

// Each case checks three things that must agree: IsAscii, whether AsciiToHex gives a value, and
// that HexToAscii turns the hex back into the same key.
TEST(KeyText, AsciiKeysHaveAHexFormOthersNone)
{
    struct Case
    {
        const char* name;
        QString key;
        const char* hex; // nullptr: no hex form
    };
    // Each character gives two lower-case hex digits of its code, so "abcde" (a = 0x61) gives
    // 6162636465; 0x7f is still ASCII, while é, the euro sign and a character beyond the first
    // plane have no hex form.
    const Case cases[] = {
        {"five letters", QStringLiteral("abcde"), "6162636465"},
        {"upper case and signs", QStringLiteral("AbC:e"), "4162433a65"},
        {"control and last ASCII character", QString::fromLatin1("\x01~\x7f"), "017e7f"},
        {"empty", QString(), ""},
        {"accented letter", QStringLiteral("caf") + QChar(0xE9) + QStringLiteral("1"), nullptr},
        {"character of two bytes", QStringLiteral("key") + QChar(0x20AC) + QStringLiteral("1"),
         nullptr},
        {"character beyond the first plane",
         QStringLiteral("ab") + QString::fromUcs4(U"\U0001F511"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> hex = KeyText::AsciiToHex(c.key);
        EXPECT_EQ(KeyText::IsAscii(c.key), c.hex != nullptr);
        ASSERT_EQ(hex.has_value(), c.hex != nullptr);
        if (hex) {
            EXPECT_EQ(*hex, QLatin1String(c.hex));
            EXPECT_EQ(KeyText::HexToAscii(*hex), c.key);
        }
    }
}

} // namespace
