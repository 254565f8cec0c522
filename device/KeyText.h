#pragma once

#include <QString>
#include <optional>

// WEP key texts as every page that edits keys handles them: 64-, 128- and 152-bit keys are
// 10, 26 or 32 hexadecimal digits, or 5, 13 or 16 characters that travel as lower-case
// hexadecimal. A key text that is empty or only "*" (the device's masked form) is unchanged
// and is never converted or sent.
namespace KeyText {

enum class KeyType
{
    Hex = 0,
    Ascii = 1
};

enum class KeySize
{
    Bits64 = 0,
    Bits128 = 1,
    Bits152 = 2
};

// Characters a key of this type and size holds (10/26/32 for hex, 5/13/16 for ASCII).
int Length(KeyType type, KeySize size);
// The key size whose hex length is `hexLength` (10, 26, 32); none for other lengths.
bool SizeOfHexLength(int hexLength, KeySize* size);

// Empty, or only "*" characters.
bool IsUnchanged(const QString& key);
// Only "0"-"9", "A"-"F", "a"-"f" (an empty text counts as hex).
bool IsHex(const QString& text);
// Only characters of the ASCII set (codes below 0x80).
bool IsAscii(const QString& text);
// Each character's code as two lower-case hex digits, in order ("abcde" -> "6162636465").
// None for a text with a character outside ASCII: such a key has no one-byte form, and a
// hex form of part of its code would be another key than the one typed.
std::optional<QString> AsciiToHex(const QString& text);
// Pairs of hex digits back to characters (a non-hex digit counts as 0, a last odd digit is
// dropped). An unchanged (masked or empty) text is returned as it is.
QString HexToAscii(const QString& hex);
// "*" repeated for a key of this type and size: what a page shows for a key it did not read.
QString Mask(KeyType type, KeySize size);

// "1st", "2nd", "3rd", "4th" for keys 1 to 4.
QString Ordinal(int keyNumber);
// The length refusal: "The Length of <subject> in IEEE802.11g must be <length>!", spelt
// "Lengh" for 16 as the device's other tools spell it. subject: "the 1st key",
// "Guest SSID1's key", ...
QString LengthMessage(const QString& subject, int length);

} // namespace KeyText
