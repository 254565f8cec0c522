#pragma once

#include <QString>

// The arithmetic language of variable expressions: decimal numbers, "NOW" (any case: the
// local date and time as days since 1899-12-30), unary "-" and "+", "*", "/", "+", "-" with
// the usual precedence and left-to-right grouping, and parentheses.
// Failures raise DeRAVAException -513: a malformed expression, nesting deeper than
// kMaxExpressionDepth, a division by zero or a result that is not a finite number.
double Evaluate(const QString& text);

constexpr int kMaxExpressionDepth = 200;
