/*
 * Tests the expression pieces. Evaluate computes arithmetic and "now" as a day number; Holds
 * decides conditions; Substitute replaces marker-number references with variable values according
 * to their syntax; ComputedValueText writes a numeric result back as text of a syntax. Failures
 * are thrown codes, checked through RaisesCode: -513 for bad arithmetic or unusable values, -1 for
 * bad conditions, and -512, -12 and -518 for null values, missing variables and results out of
 * range. Several tests pass Substitute's output straight to Holds or Evaluate, so substituted
 * values must come out in a form those parsers accept.
 */
#include "TextTestSupport.h"
#include "snmp/Evaluate.h"
#include "snmp/Holds.h"
#include "snmp/Substitute.h"
#include "snmp/ValueText.h"

#include <QDateTime>
#include <QMap>
#include <gtest/gtest.h>

namespace {

TEST(EvaluateTest, Arithmetic)
{
    // Operators keep the usual precedence and group left to right: "8-2-1" is (8-2)-1 = 5 and
    // "8/2*2" is (8/2)*2 = 8; a unary minus binds to the operand after it, so "3--5" is 3-(-5) =
    // 8.
    const std::pair<const char*, double> cases[] = {
        {"2*3+4", 10},  {"(2+3)*4", 20},   {"2+3*4", 14},      {"-5", -5},
        {"2*-3", -6},   {"3--5", 8},       {"8-2-1", 5},       {"8/2/2", 2},
        {"8/2*2", 8},   {"1e-05*2", 2e-5}, {" 1.5 + 2.5 ", 4}, {"((((1))))", 1},
        {"-(2+3)", -5}, {".5*4", 2},       {"7", 7},           {"1.25e2", 125},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(Evaluate(text), value) << text;
}

TEST(EvaluateTest, NowIsTodayInDays)
{
    // "now" must lie between two clock readings taken in the same day units, and "NOW+1" shows the
    // word ignores case and that one is a whole day.
    const double before = ValueText::dateTimeToDays(QDateTime::currentDateTime());
    const double now = Evaluate("now");
    const double later = Evaluate("NOW+1");
    const double after = ValueText::dateTimeToDays(QDateTime::currentDateTime());
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    EXPECT_GT(later, now + 0.99);
}

TEST(EvaluateTest, BadExpressionsFailClearly)
{
    // Empty input, unknown words, unbalanced parentheses, division by zero, overflow to infinity,
    // a malformed number and two operands with no operator all give -513.
    for (const char* text : {"", "abc", "1+", "(1", "1)", "()", "1/0", "1/(2-2)", "1e308*10",
                             "1.2.3", "2 3", "$0", "\"a\"", "nowx"})
        EXPECT_TRUE(RaisesCode(-513, [&] { Evaluate(text); })) << text;
    // Deep nesting ends in a failure, not in a stack overflow.
    const QString deep =
        QString(100000, QLatin1Char('(')) + "1" + QString(100000, QLatin1Char(')'));
    EXPECT_TRUE(RaisesCode(-513, [&] { Evaluate(deep); }));
    // A long run of unary minus is nesting too and must fail the same way.
    EXPECT_TRUE(RaisesCode(-513, [&] { Evaluate(QString(100000, QLatin1Char('-')) + "1"); }));
    // A long flat chain is no nesting.
    QString chain = "1";
    for (int k = 0; k < 10000; ++k)
        chain += "+1";
    // Ten thousand additions evaluate to 10001 without counting as depth.
    EXPECT_DOUBLE_EQ(Evaluate(chain), 10001);
}

TEST(HoldsTest, Conditions)
{
    // Sides are compared as texts, so "10<9" holds because '1' sorts before '9'; a doubled quote
    // inside quotes stands for one quote, and & and | read left to right.
    const std::pair<const char*, bool> cases[] = {
        {"true", true},
        {" TRUE ", true},
        {"false", false},
        {"5>3&1=1", true},
        {"10<9", true}, // compared as texts
        {"9>10", true},
        {"1<>2", true},
        {"2>=2", true},
        {"a<=b", true},
        {"b<a", false},
        {"abc=abc", true},
        {" a = a ", true},
        {"\"a|b\"=\"a|b\"", true},
        {"\"x&y\"<>\"x&y\"", false},
        {"\"a=b\"=a=b", true}, // the quoted "=" does not split
        {"\"x\"\"y\"=\"x\"\"y\"", true},
        {"!false", true},
        {"!!true", true},
        {"!1=1", false},
        {"(false|true)&!(1=2)", true},
        {"false|false|true", true},
        {"true&true&false", false},
        {"true|yes", true},   // the right part is not evaluated
        {"false&yes", false}, // neither here
        {"NOW>0", true},
        {"\"NOW\"=NOW", false},
        {"=", true}, // two empty sides
        // A parenthesised condition compares as its truth value.
        {"(1=1)=true", true},
        {"(5>3)=(2>3)", false},
        {"(1<2) = (2<3)", true},
        {"x=(1=1)", false},
        {"!(1=1)=false", true},
        {"(true)<>(false)&true", true},
        {"false&(\"a\"=(yes))=x", false}, // not evaluated
    };
    for (const auto& [text, holds] : cases)
        EXPECT_EQ(Holds(text), holds) << text;
}

TEST(HoldsTest, BadConditionsFail)
{
    // "yes" is not a condition, and "false|yes" fails because its right side must be read, while
    // "true|yes" stops before it.
    for (const char* text : {"yes", "", "false|yes", "true&yes", "(true", "true)", "\"true",
                             "a=\"b", "a=(b)", "()", "!", "true false"})
        EXPECT_TRUE(RaisesCode(-1, [&] { Holds(text); })) << text;
    // Deep nesting through parentheses, negations, or on the right side of a comparison ends in
    // -1.
    EXPECT_TRUE(RaisesCode(-1, [&] { Holds(QString(100000, QLatin1Char('(')) + "true"); }));
    EXPECT_TRUE(RaisesCode(-1, [&] { Holds(QString(100000, QLatin1Char('!')) + "true"); }));
    EXPECT_TRUE(RaisesCode(-1, [&] { Holds("x=" + QString(100000, QLatin1Char('(')) + "true"); }));
}

class SubstituteTest : public ::testing::Test
{
protected:
    // A variable number missing from vars yields nullopt, which Substitute reports as -12.
    ExpressionLookup lookup() const
    {
        return [this](int n) -> std::optional<ExpressionVariable> {
            if (!vars.contains(n))
                return std::nullopt;
            return vars.value(n);
        };
    }

    // quote chooses whether text values are wrapped in double quotes for Holds or inserted bare
    // for Evaluate.
    QString sub(const QString& e, bool quote, QChar marker = QLatin1Char('$')) const
    {
        return Substitute(e, quote, marker, lookup());
    }

    // Each variable is a text with a syntax number; the tests below show how each syntax's text is
    // turned into what gets inserted.
    QMap<int, ExpressionVariable> vars = {
        {0, {"5", 2}},
        {1, {"1", 2}}, // "Enable" of {0 "Disable", 1 "Enable"} turned into its value
        {2, {"Joe \"J\" | x", 76}},
        {3, {"(NULL)", 2}},
        {4, {"1 day 0:00:00.01", 67}},
        {5, {"true", 1}},
        {6, {"$0", 76}},
        {7, {"2026/12/12 12:00:00 pm", 75}},
        {8, {"false", 196}},
        {12, {"-3", 2}},
        {13, {"1)|(true", 2}},
        {14, {"&$==", 197}},
        {15, {"4294967296", 65}},
    };
};

TEST_F(SubstituteTest, InsertsValuesBySyntax)
{
    EXPECT_EQ(sub("$0>3&$1=1", true), QStringLiteral("5>3&1=1"));
    EXPECT_TRUE(Holds(sub("$0>3&$1=1", true)));
    // A marker with no digits reads as variable 0.
    EXPECT_EQ(sub("$", false), QStringLiteral("5"));
    // "1 day 0:00:00.01" becomes 86400 * 100 + 1 = 8640001.
    EXPECT_EQ(sub("$4", false), QStringLiteral("8640001"));
    // "true" and "false" are inserted as 1 and 0.
    EXPECT_EQ(sub("$5*2+$8", false), QStringLiteral("1*2+0"));
    EXPECT_EQ(sub("$7", false), QStringLiteral("46368.5"));
    EXPECT_EQ(sub("$12", false), QStringLiteral("-3"));
    EXPECT_DOUBLE_EQ(Evaluate(sub("$0-$12", false)), 8);
    // Quoting doubles each inner quote and wraps the whole value.
    EXPECT_EQ(sub("$2", true), QStringLiteral("\"Joe \"\"J\"\" | x\""));
    EXPECT_TRUE(Holds(sub("$2=\"Joe \"\"J\"\" | x\"", true)));
    // An inserted text is not searched for markers again.
    EXPECT_EQ(sub("$6", true), QStringLiteral("\"$0\""));
    // Only the chosen marker is replaced, so "$1" stays as written.
    EXPECT_EQ(sub("#0+$1", false, QLatin1Char('#')), QStringLiteral("5+$1"));
    EXPECT_EQ(sub("no markers", false), QStringLiteral("no markers"));
}

TEST_F(SubstituteTest, Failures)
{
    // A "(NULL)" value fails with -512 in both modes.
    EXPECT_TRUE(RaisesCode(-512, [&] { sub("$3+1", false); }));
    EXPECT_TRUE(RaisesCode(-512, [&] { sub("$3=1", true); }));
    // A text value cannot be inserted without quoting, since it would become part of the
    // arithmetic.
    EXPECT_TRUE(RaisesCode(-513, [&] { sub("$2", false); }));
    // A number variable whose text is no number of its syntax would become part of the text.
    EXPECT_TRUE(RaisesCode(-513, [&] { sub("$13=1", true); }));
    EXPECT_TRUE(RaisesCode(-513, [&] { sub("$14=$14", true); }));
    EXPECT_TRUE(RaisesCode(-513, [&] { sub("$15+1", false); }));
    // A variable that is not in vars, a number too long to read, and a missing lookup all give
    // -12.
    EXPECT_TRUE(RaisesCode(-12, [&] { sub("$9", false); }));
    EXPECT_TRUE(RaisesCode(-12, [&] { sub("$99999999999999999999", false); }));
    EXPECT_TRUE(RaisesCode(-12, [] { Substitute("$0", false, '$', nullptr); }));
}

TEST(ComputedValueTextTest, ResultsBySyntax)
{
    // Syntax 1 writes true or false, integer results are truncated toward zero (3.7 to 3, -3.7 to
    // -3), and 8640001 and 46368.5 turn back into the texts substituted above.
    const std::tuple<double, quint32, const char*> cases[] = {
        {1, 1, "true"},
        {0, 1, "false"},
        {3.7, 2, "3"},
        {-3.7, 2, "-3"},
        {4294967295.9, 66, "4294967295"},
        {8640001, 67, "1 day 0:00:00.01"},
        {1e19, 70, "10000000000000000000"},
        {0.1, 72, "0.1"},
        {46368.5, 75, "2026/12/12 12:00:00 pm"},
    };
    for (const auto& [r, syntax, text] : cases)
        EXPECT_EQ(ComputedValueText(r, syntax), QString::fromLatin1(text)) << r << " " << syntax;
    // Values outside a syntax's range give -518, e.g. 2147483648 for syntax 2 and negative values
    // for syntaxes 71 and 67.
    for (const auto& [r, syntax] : {std::pair<double, quint32>{2147483648.0, 2},
                                    {4294967296.0, 65},
                                    {-1, 71},
                                    {-1, 67},
                                    {1e20, 70},
                                    {1e10, 75}})
        EXPECT_TRUE(RaisesCode(-518, [&] { ComputedValueText(r, syntax); })) << r;
    // These syntaxes have no text form for a computed result and give -513.
    for (quint32 syntax : {4u, 6u, 64u, 73u, 74u, 76u})
        EXPECT_TRUE(RaisesCode(-513, [&] { ComputedValueText(1, syntax); })) << syntax;
}

} // namespace
