/*
 * Evaluates arithmetic text by recursive descent. parseAll calls expression, which handles "+" and
 * "-" over term; term handles "*" and "/" over unary; unary handles signs over primary, which is a
 * parenthesised expression, a number or NOW. Each level reads from the shared position m_pos, and
 * peek skips blanks first, so blanks may stand between any tokens. Every sum, difference, product,
 * quotient and parsed number passes through checked, and nesting of parentheses and signs is
 * counted in m_depth through Depth guards. Any violation throws the same syntax error.
 */
#include "snmp/Evaluate.h"

#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"
#include "snmp/ValueText.h"

#include <QDateTime>
#include <cmath>

namespace {

class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    // Fails when text remains after a complete expression: "2 3" stops after 2 and leaves "3". An
    // empty text fails earlier, in primary.
    double parseAll()
    {
        const double v = expression();
        skipBlanks();
        if (m_pos != m_text.size())
            fail();
        return v;
    }

private:
    [[noreturn]] static void fail()
    {
        throw DeRAVAException(ErrorCode::BadSyntaxInExpression,
                              MessageOf(ErrorCode::BadSyntaxInExpression));
    }

    // Rejects infinities and NaN. For example, "1e308*10" overflows to infinity and fails here.
    static double checked(double v)
    {
        if (!std::isfinite(v))
            fail();
        return v;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // Next non-blank character, or 0 at the end.
    QChar peek()
    {
        skipBlanks();
        return m_pos < m_text.size() ? m_text.at(m_pos) : QChar();
    }

    double expression()
    {
        double v = term();
        // The loop builds the result left to right, so "1 - 2 - 3" is (1 - 2) - 3 = -4.
        while (true) {
            const QChar c = peek();
            if (c == QLatin1Char('+')) {
                ++m_pos;
                v = checked(v + term());
            } else if (c == QLatin1Char('-')) {
                ++m_pos;
                v = checked(v - term());
            } else {
                return v;
            }
        }
    }

    double term()
    {
        double v = unary();
        while (true) {
            const QChar c = peek();
            if (c == QLatin1Char('*')) {
                ++m_pos;
                v = checked(v * unary());
            } else if (c == QLatin1Char('/')) {
                ++m_pos;
                const double d = unary();
                // The divisor is tested before dividing. Zero and negative zero both fail, so no
                // infinite quotient is formed.
                if (d == 0)
                    fail();
                v = checked(v / d);
            } else {
                return v;
            }
        }
    }

    double unary()
    {
        const QChar c = peek();
        if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
            ++m_pos;
            // Signs recurse, so "--3" is 3. Each sign counts as one nesting level, so a long run
            // of them is bounded like parentheses.
            Depth depth(this);
            const double v = unary();
            return c == QLatin1Char('-') ? -v : v;
        }
        return primary();
    }

    double primary()
    {
        const QChar c = peek();
        if (c == QLatin1Char('(')) {
            ++m_pos;
            // The guard lives until the closing parenthesis is consumed, so the depth counts the
            // parentheses open at this point.
            Depth depth(this);
            const double v = expression();
            if (peek() != QLatin1Char(')'))
                fail();
            ++m_pos;
            return v;
        }
        // A leading "." is accepted, so ".5" is read as a number.
        if (c.isDigit() || c == QLatin1Char('.'))
            return number();
        if (c.isLetter())
            return word();
        fail();
    }

    double number()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == '.'))
            ++m_pos;
        // The exponent is taken only when digits follow its optional sign. "1.5e-2" gives 0.015.
        // In "2e" the "e" is left unread and then fails as trailing text.
        if (m_pos < m_text.size() && (m_text.at(m_pos) == 'e' || m_text.at(m_pos) == 'E')) {
            qsizetype p = m_pos + 1;
            if (p < m_text.size() && (m_text.at(p) == '+' || m_text.at(p) == '-'))
                ++p;
            if (p < m_text.size() && m_text.at(p).isDigit()) {
                while (p < m_text.size() && m_text.at(p).isDigit())
                    ++p;
                m_pos = p;
            }
        }
        bool ok = false;
        const double v = QStringView(m_text).mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            fail();
        return checked(v);
    }

    double word()
    {
        const qsizetype start = m_pos;
        // Letters and digits are read as one word, so "NOW2" fails rather than being split into
        // NOW and a number.
        while (m_pos < m_text.size() && m_text.at(m_pos).isLetterOrNumber())
            ++m_pos;
        if (QStringView(m_text)
                .mid(start, m_pos - start)
                .compare(QLatin1String("NOW"), Qt::CaseInsensitive) != 0)
            fail();
        return ValueText::dateTimeToDays(QDateTime::currentDateTime());
    }

    // Bounds the recursion of nested parentheses and signs.
    struct Depth
    {
        // The constructor counts a level and the destructor uncounts it, so sibling groups such as
        // "(1)+(2)" reuse the same level.
        explicit Depth(Parser* p) : parser(p)
        {
            if (++parser->m_depth > kMaxExpressionDepth)
                fail();
        }
        ~Depth() { --parser->m_depth; }
        Parser* parser;
    };

    // Refers to the caller's string. The parser lives only inside Evaluate's call.
    const QString& m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

double Evaluate(const QString& text)
{
    return Parser(text).parseAll();
}
