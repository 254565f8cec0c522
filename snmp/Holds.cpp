/*
 * Decides the truth of a condition text by recursive descent: disjunction over conjunction over
 * negation over primary, all sharing the position m_pos. primary gathers the raw text of one
 * comparison up to an unquoted "|", "&" or ")", putting "true" or "false" in place of each nested
 * group. It hands that text to atom, which splits it at an operator found outside quotes and
 * compares the two sides after side has unquoted them or replaced NOW. An evaluate flag passed
 * down lets the parser skip the evaluation of a right part that is already decided, while still
 * checking its quotes and parentheses.
 */
#include "snmp/Holds.h"

#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"
#include "snmp/ValueText.h"

#include <QDateTime>
#include <array>

namespace {

[[noreturn]] void fail()
{
    throw DeRAVAException(ErrorCode::BadLogicOperand, MessageOf(ErrorCode::BadLogicOperand));
}

// Position just after the quoted run that starts at pos ("" inside stands for one quote).
qsizetype skipQuoted(QStringView text, qsizetype pos)
{
    // pos starts on the opening quote. For "a""b" read from 0, the doubled quote at 2 is skipped
    // and the result is 6, just past the closing quote.
    ++pos;
    while (pos < text.size()) {
        if (text.at(pos) == QLatin1Char('"')) {
            if (pos + 1 < text.size() && text.at(pos + 1) == QLatin1Char('"')) {
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        ++pos;
    }
    fail(); // unterminated quote
}

// First occurrence of op outside quotes, or -1.
qsizetype findUnquoted(QStringView text, QStringView op)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text.at(pos) == QLatin1Char('"')) {
            pos = skipQuoted(text, pos);
            continue;
        }
        // Quoted runs are jumped over whole, so an operator inside quotes never matches here.
        if (text.mid(pos).startsWith(op))
            return pos;
        ++pos;
    }
    return -1;
}

QString side(QStringView raw)
{
    const QStringView t = raw.trimmed();
    // A quoted side returns from this branch, so "NOW" in quotes stays the plain text NOW.
    if (t.size() >= 2 && t.front() == QLatin1Char('"') && t.back() == QLatin1Char('"')) {
        QString inner = t.mid(1, t.size() - 2).toString();
        inner.replace(QLatin1String("\"\""), QLatin1String("\""));
        return inner;
    }
    if (t.compare(QLatin1String("NOW"), Qt::CaseInsensitive) == 0)
        return ValueText::shortestDecimal(ValueText::dateTimeToDays(QDateTime::currentDateTime()));
    return t.toString();
}

bool atom(QStringView text)
{
    // The order matters. The two-character operators are searched before ">" and "<", so "a>=b"
    // splits at ">=" rather than at ">" with a right side "=b". The first operator in this list
    // that occurs anywhere wins, not the leftmost one: "a=b<c" splits at "<" into "a=b" and "c".
    static const std::array<QLatin1String, 6> operators = {QLatin1String("<>"), QLatin1String(">="),
                                                           QLatin1String("<="), QLatin1String(">"),
                                                           QLatin1String("<"),  QLatin1String("=")};
    for (const QLatin1String op : operators) {
        const QString opText(op);
        const qsizetype at = findUnquoted(text, opText);
        if (at < 0)
            continue;
        // compare without a case argument compares by UTF-16 code unit and is case-sensitive, so
        // "abc" is less than "abd" and "B" is less than "a".
        const int c = side(text.left(at)).compare(side(text.mid(at + op.size())));
        if (op == QLatin1String("<>"))
            return c != 0;
        if (op == QLatin1String(">="))
            return c >= 0;
        if (op == QLatin1String("<="))
            return c <= 0;
        if (op == QLatin1String(">"))
            return c > 0;
        if (op == QLatin1String("<"))
            return c < 0;
        return c == 0;
    }
    const QStringView word = text.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // An empty part reaches here and fails, including the single part of an empty condition.
    fail();
}

// Recursive descent over the text. With evaluate false a part is only parsed (the right
// part of "|" and "&" when the left decides), so its operands raise no error.
class Parser
{
public:
    explicit Parser(QStringView text) : m_text(text) {}

    bool parseAll()
    {
        const bool v = disjunction(true);
        skipBlanks();
        if (m_pos != m_text.size())
            fail();
        return v;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    QChar peek()
    {
        skipBlanks();
        return m_pos < m_text.size() ? m_text.at(m_pos) : QChar();
    }

    bool disjunction(bool evaluate)
    {
        bool v = conjunction(evaluate);
        while (peek() == QLatin1Char('|')) {
            ++m_pos;
            // Once v is true, the rest is only parsed: "true | x" gives true without x raising its
            // bad-operand error.
            const bool right = conjunction(evaluate && !v);
            v = v || right;
        }
        return v;
    }

    bool conjunction(bool evaluate)
    {
        bool v = negation(evaluate);
        while (peek() == QLatin1Char('&')) {
            ++m_pos;
            // After a false left part, the right parts are parsed but not evaluated, in the same
            // way as in disjunction.
            const bool right = negation(evaluate && v);
            v = v && right;
        }
        return v;
    }

    bool negation(bool evaluate)
    {
        if (peek() == QLatin1Char('!')) {
            ++m_pos;
            // Each "!" adds a nesting level, so a long run of them is bounded like parentheses.
            Depth depth(this);
            return !negation(evaluate);
        }
        return primary(evaluate);
    }

    // A parenthesised condition, from its "(" to its ")".
    bool group(bool evaluate)
    {
        ++m_pos;
        Depth depth(this);
        const bool v = disjunction(evaluate);
        if (peek() != QLatin1Char(')'))
            fail();
        ++m_pos;
        return v;
    }

    static QString truthText(bool v)
    {
        return v ? QStringLiteral("true") : QStringLiteral("false");
    }

    // A parenthesised condition, a comparison or a truth value: everything up to the next
    // "|", "&" or ")". A parenthesised condition inside a comparison stands there as "true"
    // or "false", so that "(a>1)=(b>1)" compares two truth values.
    bool primary(bool evaluate)
    {
        QString text;
        if (peek() == QLatin1Char('(')) {
            const bool v = group(evaluate);
            // A group followed by the end, "|", "&" or ")" is a whole operand. Anything else, such
            // as the "=" in "(a>1)=(b>1)", makes the group's truth text the left text of a
            // comparison.
            const QChar next = peek();
            if (next.isNull() || next == QLatin1Char('|') || next == QLatin1Char('&') ||
                next == QLatin1Char(')'))
                return v;
            text = truthText(v);
        }
        // Blanks are kept in the gathered text; side trims them later.
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('"')) {
                // Quoted text is copied with its quotes and doubled quotes intact, so a "|", "&"
                // or ")" inside quotes does not end the part.
                const qsizetype end = skipQuoted(m_text, m_pos);
                text += m_text.mid(m_pos, end - m_pos);
                m_pos = end;
                continue;
            }
            if (c == QLatin1Char('|') || c == QLatin1Char('&') || c == QLatin1Char(')'))
                break;
            if (c == QLatin1Char('(')) {
                text += truthText(group(evaluate));
                continue;
            }
            text += c;
            ++m_pos;
        }
        // Unevaluated parts return false without calling atom, so their operands are never
        // checked. Their quotes and parentheses are still checked by the scan above.
        return evaluate ? atom(text) : false;
    }

    struct Depth
    {
        explicit Depth(Parser* p) : parser(p)
        {
            // Throws past kMaxConditionDepth levels. Sibling groups reuse levels because each
            // guard uncounts when its scope ends.
            if (++parser->m_depth > kMaxConditionDepth)
                fail();
        }
        ~Depth() { --parser->m_depth; }
        Parser* parser;
    };

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

bool Holds(const QString& text)
{
    return Parser(text).parseAll();
}
