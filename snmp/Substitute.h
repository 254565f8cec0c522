#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// A variable as an expression sees it: its value (a label already turned into its value)
// and its syntax code.
struct ExpressionVariable
{
    QString value;
    quint32 syntax = 0;
};

// Gives variable n of a list, or nothing when there is no such variable.
using ExpressionLookup = std::function<std::optional<ExpressionVariable>(int index)>;

// The text a variable contributes to an expression: "1"/"0" for booleans, numbers as they
// are, TimeTicks as hundredths, syntax 75 as a real number of days; any other syntax is put
// between double quotes (a quote inside doubled) when quoteTexts is set.
// Raises DeRAVAException -512 for "(NULL)", -513 for a text syntax without quoteTexts or a
// value that does not read as its syntax.
QString ExpressionValueText(const QString& value, quint32 syntax, bool quoteTexts);

// Replaces every marker followed by a variable number ("$3"; no digits mean variable 0) by
// that variable's text. Inserted texts are not searched again. A number without a variable
// raises -12; see ExpressionValueText for the other failures.
// (Inside a class with its own Substitute, call this as ::Substitute.)
QString Substitute(const QString& expression, bool quoteTexts, QChar marker,
                   const ExpressionLookup& lookup);

// The value text of a computed result r for a variable of the syntax: 1 "true"/"false",
// 2 signed and 65, 66, 71 unsigned whole numbers, 67 TimeTicks text, 70 Counter64, 72 the
// shortest decimal form, 75 the date-time text. Raises -513 for any other syntax and -518
// when r does not fit the syntax.
QString ComputedValueText(double r, quint32 syntax);
