// Expressions and row conditions: the arithmetic language, the condition language, the
// substitution of variable values and the value texts of computed results. Besides
// crashes, the target checks that rewriting a text in an equivalent way (parentheses, a
// negation, a neutral operand) gives the same result, and that a variable compared with
// itself is equal, whatever its value holds.
#include "fuzz/FuzzTarget.h"
#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCode.h"
#include "snmp/Evaluate.h"
#include "snmp/Holds.h"
#include "snmp/Substitute.h"
#include "snmp/ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

template <typename F>
auto attempt(F f, std::initializer_list<int> codes) -> std::optional<decltype(f())>
{
    try {
        return f();
    } catch (const DeRAVAException& e) {
        bool known = false;
        for (int code : codes)
            known = known || code == e.code();
        Fuzz::check(known, "unexpected failure code", e.message());
        return std::nullopt;
    }
}

std::optional<double> evaluate(const QString& text)
{
    return attempt([&] { return Evaluate(text); }, {ErrorCode::BadSyntaxInExpression});
}

std::optional<bool> holds(const QString& text)
{
    return attempt([&] { return Holds(text); }, {ErrorCode::BadLogicOperand});
}

bool sameNumber(double a, double b)
{
    return a == b || (a == 0 && b == 0);
}

// "NOW" reads the clock, so two evaluations of a text holding it may differ.
bool readsClock(const QString& text)
{
    return text.contains(QLatin1String("now"), Qt::CaseInsensitive);
}

// Short enough that one more level of parentheses stays within the nesting limit.
bool shallow(const QString& text)
{
    return text.size() < std::min(kMaxExpressionDepth, kMaxConditionDepth) - 2;
}

void arithmetic(const QString& text)
{
    const auto r = evaluate(text);
    if (!r)
        return;
    Fuzz::check(std::isfinite(*r), "an expression gives a value that is not finite", text);
    if (readsClock(text))
        return;
    const QString shown = ValueText::shortestDecimal(*r);
    const auto back = evaluate(shown);
    Fuzz::check(back && sameNumber(*back, *r), "a result does not read back", shown);
    if (!shallow(text))
        return;
    const QString wrapped = QLatin1Char('(') + text + QLatin1Char(')');
    const auto inParentheses = evaluate(wrapped);
    Fuzz::check(inParentheses && sameNumber(*inParentheses, *r), "parentheses change an expression",
                text);
    const auto negated = evaluate(QLatin1Char('-') + wrapped);
    Fuzz::check(negated && sameNumber(*negated, -*r), "a negated expression differs", text);
    const auto plusZero = evaluate(wrapped + QStringLiteral("+0"));
    Fuzz::check(plusZero && sameNumber(*plusZero, *r), "adding zero changes an expression", text);
}

void condition(const QString& text)
{
    const auto v = holds(text);
    if (!v || readsClock(text) || !shallow(text))
        return;
    const QString wrapped = QLatin1Char('(') + text + QLatin1Char(')');
    Fuzz::check(holds(wrapped) == v, "parentheses change a condition", text);
    Fuzz::check(holds(QLatin1Char('!') + wrapped) == !*v, "a negated condition differs", text);
    Fuzz::check(holds(QStringLiteral("true&") + text) == v, "true& changes a condition", text);
    Fuzz::check(holds(QStringLiteral("false|") + text) == v, "false| changes a condition", text);
    Fuzz::check(holds(text + QStringLiteral("|true")) == true, "a condition |true is false", text);
    Fuzz::check(holds(wrapped + QStringLiteral("&false")) == false, "a condition &false is true",
                text);
}

constexpr quint32 kVariableSyntaxes[] = {1,  2,  3,  4,  5,  6,  64,  65,  66,  67,  68,  69, 70,
                                         71, 72, 73, 74, 75, 76, 193, 194, 195, 196, 197, 198};

// The syntaxes whose values are put into a text as they are.
constexpr quint32 kNumberSyntaxes[] = {2, 65, 66, 70, 71, 72, 194, 195, 197, 198};

bool isNumberSyntax(quint32 syntax)
{
    return std::find(std::begin(kNumberSyntaxes), std::end(kNumberSyntaxes), syntax) !=
           std::end(kNumberSyntaxes);
}

// The number a value text of a number syntax stands for, when it is one of its syntax.
std::optional<double> numberOf(const QString& value, quint32 syntax)
{
    try {
        ValueText::TextToBytes(value, syntax);
    } catch (const DeRAVAException&) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

void substitution(Fuzz::Input& in)
{
    std::vector<ExpressionVariable> variables(1 + in.choose(3));
    for (ExpressionVariable& variable : variables) {
        variable.syntax = kVariableSyntaxes[in.choose(std::size(kVariableSyntaxes))];
        variable.value = in.text(40);
    }
    const ExpressionLookup lookup = [&](int index) -> std::optional<ExpressionVariable> {
        if (index < 0 || size_t(index) >= variables.size())
            return std::nullopt;
        return variables[size_t(index)];
    };
    const auto substitute = [&](const QString& expression, bool quoteTexts) {
        return attempt([&] { return Substitute(expression, quoteTexts, QLatin1Char('$'), lookup); },
                       {ErrorCode::NullInExpression, ErrorCode::BadSyntaxInExpression,
                        ErrorCode::IndexOutOfRange});
    };

    // Each variable equals itself, whatever its text holds.
    for (size_t k = 0; k < variables.size(); ++k) {
        const QString self = QStringLiteral("$%1=$%1").arg(k);
        const auto text = substitute(self, true);
        if (!text)
            continue;
        Fuzz::check(holds(*text) == true, "a variable differs from itself", *text);
        const auto different = substitute(QStringLiteral("$%1<>$%1").arg(k), true);
        Fuzz::check(different && holds(*different) == false, "a variable differs from itself",
                    different.value_or(QString()));
    }
    // A number variable stands for its number in arithmetic.
    const ExpressionVariable& first = variables.front();
    if (isNumberSyntax(first.syntax)) {
        const auto text = substitute(QStringLiteral("$0"), false);
        if (text) {
            const auto number = numberOf(first.value, first.syntax);
            const auto r = evaluate(*text);
            Fuzz::check(number.has_value() == r.has_value() && (!r || sameNumber(*r, *number)),
                        "a number variable does not stand for its number", first.value);
        }
    }
    // Free-form expressions and conditions over the variables.
    const QString expression = in.restText();
    if (const auto text = substitute(expression, false))
        (void)evaluate(*text);
    if (const auto text = substitute(expression, true))
        (void)holds(*text);
}

// A computed result becomes a value text that can be sent as it is.
void computed(Fuzz::Input& in)
{
    static const quint32 syntaxes[] = {1, 2, 65, 66, 67, 70, 71, 72, 75, 4, 76};
    const quint32 syntax = syntaxes[in.choose(std::size(syntaxes))];
    quint64 bits = (quint64(in.u32()) << 32) | in.u32();
    double r = 0;
    std::memcpy(&r, &bits, sizeof r);
    const auto text = attempt([&] { return ComputedValueText(r, syntax); },
                              {ErrorCode::BadSyntaxInExpression, ErrorCode::BadPieceValue});
    if (!text)
        return;
    const auto vb =
        attempt([&] { return ValueText::toVarBind(QStringLiteral("1.3"), *text, syntax); },
                {ErrorCode::BadPieceValue, ErrorCode::BadSyntax});
    Fuzz::check(vb.has_value(), "a computed value cannot be sent", *text);
    Fuzz::check(ValueText::fromVarBind(*vb, syntax) == *text, "a computed value shows differently",
                *text);
}

} // namespace

TARVO_FUZZ_TARGET(expressions)
{
    Fuzz::Input in(data, size);
    switch (in.choose(4)) {
    case 0:
        arithmetic(in.restText());
        break;
    case 1:
        condition(in.restText());
        break;
    case 2:
        substitution(in);
        break;
    default:
        computed(in);
        break;
    }
}
