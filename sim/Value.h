#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The syntaxes the simulated device uses on the wire.
enum class Syntax
{
    DisplayString,
    MacAddress,
    Integer,
    IpAddress,
    TimeTicks,
    ObjectId
};

// One value of a MIB object, independent of the SNMP library.
struct Value
{
    Syntax syntax = Syntax::Integer;
    long number = 0;                 // Integer, TimeTicks
    std::string octets;              // DisplayString, MacAddress (6 bytes), IpAddress (4 bytes)
    std::vector<unsigned long> arcs; // ObjectId

    bool operator==(const Value&) const = default;

    static Value integer(long n) { return Value{Syntax::Integer, n, {}, {}}; }
    static Value text(std::string s) { return Value{Syntax::DisplayString, 0, std::move(s), {}}; }
};

// Text form used in the state file, in configuration files and by --set:
// numbers in decimal, texts quoted with C escapes, MAC addresses as 12 upper-case hex
// digits, IP addresses dotted, object identifiers dotted.
std::string valueToText(const Value& value);

// Parses the text form for a syntax. Texts may also be given unquoted.
std::optional<Value> valueFromText(Syntax syntax, std::string_view text);

// Quotes a text with C escapes (also used for log lines).
std::string quoteText(std::string_view text);
std::optional<std::string> unquoteText(std::string_view text);

std::optional<std::vector<unsigned long>> parseOid(std::string_view text);

// The text without the blanks and tabs around it and without a trailing carriage return.
std::string_view trimBlanks(std::string_view text);
std::string oidToText(const std::vector<unsigned long>& arcs);
