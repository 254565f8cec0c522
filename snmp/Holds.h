#pragma once

#include <QString>

// The condition language of row filters. From the loosest binding: "|" (or), "&" (and),
// a leading "!" (not), parentheses, and comparisons "<>", ">=", "<=", ">", "<", "=" of two
// texts (compared character by character by code, so "10" is less than "9"). A comparison
// side loses its blanks and one pair of surrounding double quotes (inside quotes, "" stands
// for one quote); an unquoted side "NOW" (any case) becomes the current date and time as
// days since 1899-12-30. The first of the operators, in the order above, that occurs outside
// quotes splits a comparison. A part without operator must be "true" or "false" (any case).
// A parenthesised condition inside a comparison counts as the text "true" or "false".
// "|" and "&" evaluate their right part only when needed.
// Failures raise DeRAVAException -1: a bad operand, unbalanced parentheses or quotes, or
// nesting deeper than kMaxConditionDepth.
bool Holds(const QString& text);

constexpr int kMaxConditionDepth = 200;
