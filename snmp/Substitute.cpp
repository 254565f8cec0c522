/*
 * Builds the texts through which variable values enter expressions and conditions, and turns
 * computed numbers back into value texts. Substitute walks the expression once, asks the lookup
 * for each marked variable, and hands its value and syntax to ExpressionValueText.
 * ComputedValueText works the other way, from a double result to the text of a syntax. Every
 * failure raises DeRAVAException with a code and that code's catalog message.
 */
#include "snmp/Substitute.h"

#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"
#include "snmp/ValueText.h"

#include <cmath>
#include <limits>

namespace {

// Never returns, so a case that calls it needs no value of its own.
[[noreturn]] void fail(int code)
{
    throw DeRAVAException(code, MessageOf(code));
}

} // namespace

QString ExpressionValueText(const QString& value, quint32 syntax, bool quoteTexts)
{
    if (ValueText::isNull(value))
        fail(ErrorCode::NullInExpression);
    switch (syntax) {
    // Only "true" in any letter case, with spaces around allowed, gives "1"; every other text,
    // even "1", gives "0".
    case 1:
    case 193:
    case 196:
        return value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("1")
                   : QStringLiteral("0");
    case 2:
    case 65:
    case 66:
    case 70:
    case 71:
    case 72:
    case 194:
    case 195:
    case 197:
    case 198:
        // Inserted as it is, so it must be a number of its syntax: any other text would
        // become part of the expression or condition itself.
        try {
            // Used only as a check: its bytes are dropped and its failure becomes
            // BadSyntaxInExpression. The untrimmed text is what gets inserted.
            ValueText::TextToBytes(value, syntax);
        } catch (const DeRAVAException&) {
            fail(ErrorCode::BadSyntaxInExpression);
        }
        return value;
    case 67: {
        quint32 hundredths = 0;
        // Example: "1 day 0:00:01.50" is inserted as 8640150.
        if (!ValueText::parseTimeTicks(value, &hundredths))
            fail(ErrorCode::BadSyntaxInExpression);
        return QString::number(hundredths);
    }
    case 75: {
        double days = 0;
        if (!ValueText::parseDateTimeDays(value, &days))
            fail(ErrorCode::BadSyntaxInExpression);
        // Example: "1900/01/01 12:00 pm" is inserted as 2.5.
        return ValueText::shortestDecimal(days);
    }
    default:
        if (!quoteTexts)
            fail(ErrorCode::BadSyntaxInExpression);
        QString quoted = value;
        // Doubling keeps the quoted text one literal: say "hi" becomes "say ""hi""" inside the
        // outer quotes.
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
}

QString Substitute(const QString& expression, bool quoteTexts, QChar marker,
                   const ExpressionLookup& lookup)
{
    QString result;
    result.reserve(expression.size());
    qsizetype pos = 0;
    while (pos < expression.size()) {
        const qsizetype at = expression.indexOf(marker, pos);
        if (at < 0) {
            result += QStringView(expression).mid(pos);
            break;
        }
        result += QStringView(expression).mid(pos, at - pos);
        qsizetype end = at + 1;
        qint64 index = 0;
        // Digits beyond the int range clamp the number and mark it, so the lookup is skipped and
        // IndexOutOfRange is raised instead of looking up a wrapped index.
        bool tooLarge = false;
        while (end < expression.size() && expression.at(end) >= QLatin1Char('0') &&
               expression.at(end) <= QLatin1Char('9')) {
            index = index * 10 + (expression.at(end).unicode() - '0');
            if (index > std::numeric_limits<int>::max()) {
                tooLarge = true;
                index = std::numeric_limits<int>::max();
            }
            ++end;
        }
        const std::optional<ExpressionVariable> variable =
            tooLarge || !lookup ? std::nullopt : lookup(int(index));
        if (!variable)
            fail(ErrorCode::IndexOutOfRange);
        result += ExpressionValueText(variable->value, variable->syntax, quoteTexts);
        // Scanning resumes after the digits in the expression, never inside the text just added.
        pos = end;
    }
    return result;
}

QString ComputedValueText(double r, quint32 syntax)
{
    const bool finite = std::isfinite(r);
    // Results are truncated toward zero before the range checks: 65 takes 4294967295.9 as
    // 4294967295, and 2 takes -1.7 as -1.
    const double whole = finite ? std::trunc(r) : 0;
    const auto inRange = [&](double min, double maxExclusive) {
        return finite && whole >= min && whole < maxExclusive;
    };
    switch (syntax) {
    case 1:
        // NaN also compares unequal to zero and so gives "true".
        return r != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case 2:
        if (!inRange(-2147483648.0, 2147483648.0))
            fail(ErrorCode::BadPieceValue);
        return QString::number(qint64(whole));
    case 65:
    case 66:
    case 71:
        if (!inRange(0, 4294967296.0))
            fail(ErrorCode::BadPieceValue);
        return QString::number(quint64(whole));
    case 67:
        if (!inRange(0, 4294967296.0))
            fail(ErrorCode::BadPieceValue);
        return ValueText::timeTicksText(quint64(whole));
    case 70:
        if (!inRange(0, 18446744073709551616.0))
            fail(ErrorCode::BadPieceValue);
        return QString::number(quint64(whole));
    case 72:
        if (!finite)
            fail(ErrorCode::BadPieceValue);
        return ValueText::shortestDecimal(r);
    case 75: {
        // Empty text means the days fell outside years 1 to 9999 or were not finite.
        const QString text = ValueText::dateTimeDaysText(r);
        if (text.isEmpty())
            fail(ErrorCode::BadPieceValue);
        return text;
    }
    default:
        fail(ErrorCode::BadSyntaxInExpression);
    }
}
