/*
 * Converts Value to and from the text form, and quotes texts with C escapes. quoteText and
 * unquoteText are inverses: a byte that quoteText writes as \xHH comes back from unquoteText.
 * valueFromText trims blanks first and then parses by syntax. parseOid reads dotted numbers for
 * both object identifiers and IP addresses, and every parser rejects trailing characters instead
 * of ignoring them.
 */
#include "Value.h"

#include <charconv>
#include <cstdio>

namespace {

// Returns -1 for a non-hex character, so callers check one condition for both digits.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template <typename T> std::optional<T> parseNumber(std::string_view s)
{
    T n{};
    // from_chars accepts no leading blank or '+', and the end check rejects partly consumed input
    // such as "12x". An empty text, "-1" read as unsigned, and out-of-range values all give
    // nullopt.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc{} || end != s.data() + s.size())
        return std::nullopt;
    return n;
}

} // namespace

std::string quoteText(std::string_view text)
{
    std::string out = "\"";
    // Reading bytes as unsigned char makes bytes of 0x80 and above fall into the \x branch and
    // print as two hex digits.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // For example, byte 0x01 becomes \x01 and byte 0xE9 becomes \xE9.
            if (c < 0x20 || c >= 0x7f) {
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::optional<std::string> unquoteText(std::string_view text)
{
    // Both quotes are required; a lone `"` fails the size check.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end makes the text invalid.
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x': {
            // Exactly two hex digits must follow \x. The bounds checks keep a short tail such as
            // "\x4" from reading past the end.
            const int hi = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            out += text[i];
        }
    }
    return out;
}

std::optional<std::vector<unsigned long>> parseOid(std::string_view text)
{
    text = trimBlanks(text);
    // One leading dot is allowed, as in ".1.3.6.1".
    if (!text.empty() && text.front() == '.')
        text.remove_prefix(1);
    std::vector<unsigned long> arcs;
    while (!text.empty()) {
        const auto dot = text.find('.');
        const auto part = text.substr(0, dot);
        const auto n = parseNumber<unsigned long>(part);
        if (!n)
            return std::nullopt;
        arcs.push_back(*n);
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
        // A trailing dot, as in "1.3.", is rejected. An empty part, as in "1..3", fails
        // parseNumber.
        if (text.empty())
            return std::nullopt;
    }
    // An empty or blank text, or "." alone, has no arcs.
    if (arcs.empty())
        return std::nullopt;
    return arcs;
}

std::string oidToText(const std::vector<unsigned long>& arcs)
{
    std::string out;
    for (size_t i = 0; i < arcs.size(); ++i) {
        if (i)
            out += '.';
        out += std::to_string(arcs[i]);
    }
    return out;
}

std::string valueToText(const Value& value)
{
    switch (value.syntax) {
    case Syntax::Integer:
    case Syntax::TimeTicks:
        return std::to_string(value.number);
    case Syntax::DisplayString:
        return quoteText(value.octets);
    case Syntax::MacAddress: {
        // An address of another length than six octets (which a device may hold, though no
        // set gives it one) is written as "0x" and its octets, as it is read.
        std::string out = value.octets.size() == 6 ? "" : "0x";
        char buf[3];
        for (unsigned char c : value.octets) {
            std::snprintf(buf, sizeof buf, "%02X", c);
            out += buf;
        }
        return out;
    }
    case Syntax::IpAddress: {
        std::string out;
        for (size_t i = 0; i < value.octets.size(); ++i) {
            if (i)
                out += '.';
            // Octets are cast to unsigned char so values above 127 print as 128 to 255.
            out += std::to_string(static_cast<unsigned char>(value.octets[i]));
        }
        return out;
    }
    case Syntax::ObjectId:
        return oidToText(value.arcs);
    }
    return {};
}

std::optional<Value> valueFromText(Syntax syntax, std::string_view text)
{
    text = trimBlanks(text);
    Value v;
    v.syntax = syntax;
    switch (syntax) {
    case Syntax::Integer:
    case Syntax::TimeTicks: {
        std::optional<long> n;
        // The check needs more than two characters, so "0x" alone goes to the decimal parse and
        // fails.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            long h = 0;
            const auto [end, ec] =
                std::from_chars(text.data() + 2, text.data() + text.size(), h, 16);
            if (ec == std::errc{} && end == text.data() + text.size())
                n = h;
        } else {
            n = parseNumber<long>(text);
        }
        if (!n)
            return std::nullopt;
        v.number = *n;
        return v;
    }
    case Syntax::DisplayString: {
        // A leading quote selects the quoted form. Otherwise the trimmed text is taken as it is,
        // so an unquoted text cannot keep blanks at its ends.
        if (!text.empty() && text.front() == '"') {
            auto s = unquoteText(text);
            if (!s)
                return std::nullopt;
            v.octets = *s;
        } else {
            v.octets = std::string(text);
        }
        return v;
    }
    case Syntax::MacAddress: {
        // Twelve hex digits (separators allowed), or "0x" and any even number of hex digits
        // for an address of another length.
        const bool anyLength =
            text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        std::string digits;
        // Only the twelve-digit form drops ':', '-' and ' ', so "00:11:22:33:44:55" works. After
        // "0x", separators are kept and fail the hex check.
        for (char c : anyLength ? text.substr(2) : text)
            if (anyLength || (c != ':' && c != '-' && c != ' '))
                digits += c;
        // The length is checked before pairing, so digits[i + 1] always exists.
        if (anyLength ? digits.size() % 2 != 0 : digits.size() != 12)
            return std::nullopt;
        for (size_t i = 0; i < digits.size(); i += 2) {
            const int hi = hexDigit(digits[i]), lo = hexDigit(digits[i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            v.octets += static_cast<char>(hi * 16 + lo);
        }
        return v;
    }
    case Syntax::IpAddress: {
        auto arcs = parseOid(text);
        // The text must have exactly four arcs, each at most 255.
        if (!arcs || arcs->size() != 4)
            return std::nullopt;
        for (auto a : *arcs) {
            if (a > 255)
                return std::nullopt;
            v.octets += static_cast<char>(a);
        }
        return v;
    }
    case Syntax::ObjectId: {
        auto arcs = parseOid(text);
        if (!arcs)
            return std::nullopt;
        v.arcs = *arcs;
        return v;
    }
    }
    return std::nullopt;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // Only trailing whitespace also drops '\r', so lines read from files with CRLF endings parse.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}
