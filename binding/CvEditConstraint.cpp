/*
 * Attaches input rules, parsed from %-specifiers, to line edits and enforces them at two moments.
 * CheckTyping runs on every user edit (textEdited) and strips refused characters. CheckExit runs
 * when the edit loses the focus, through this object's event filter, and checks ranges, lengths
 * and list counts. Each edit has at most one Entry, which owns its Rule and the three connections
 * install() makes; detach() undoes them. A refused text is replaced by the rule's LastValidText,
 * which tracks texts set by code and, with keepValidText, accepted user texts. m_rewriting keeps
 * the checker's own rewrites from counting as code-set texts, and m_refusing keeps the modal
 * warning's focus loss from starting a second check.
 */
#include "binding/CvEditConstraint.h"

#include "binding/ControlAdapter.h"
#include "binding/MessageSeam.h"
#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Placeholder texts that both checks let through unchanged.
const QString kNotDone = QStringLiteral("(NOTDONE)");
const QString kNull = QStringLiteral("(NULL)");

// Every parse error throws, so callers of ParseSpecifier, AddRule and AddRules never get a partial
// rule from a bad piece.
[[noreturn]] void badSpecifier()
{
    throw DeRAVAException(ErrorCode::BadFormatSpecifier, MessageOf(ErrorCode::BadFormatSpecifier));
}

// The executable's file name, used as the title of refusal warnings.
QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The shortest text that reads back as the same double: 4094.0 gives "4094", and 0.5 gives "0.5".
QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Drops the fraction toward zero: -3.7 gives "-3", and 12.9 gives "12".
QString whole(double value)
{
    return QString::number(std::trunc(value), 'f', 0);
}

// The whole part of a bound, within the range of the numbers compared with it.
long long wholeBound(double value)
{
    // Casting 2^63 itself would overflow; clamping first keeps values such as DBL_MAX and -DBL_MAX
    // within long long.
    constexpr double limit = 9223372036854774784.0; // largest double below 2^63
    return static_cast<long long>(std::trunc(std::clamp(value, -limit, limit)));
}

// Reads a run of characters accepted by `accept` from text at pos.
template <typename Accept> QString readRun(const QString& text, qsizetype& pos, Accept accept)
{
    const qsizetype start = pos;
    // Stops at the first refused character or at the end. An empty run leaves pos unchanged and
    // returns an empty string, which the callers' number conversion then rejects.
    while (pos < text.size() && accept(text.at(pos)))
        ++pos;
    return text.mid(start, pos - start);
}

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The text without the characters the rule does not allow, in one pass: each character is
// judged against the characters kept before it (the same result as removing the first
// refused character again and again, without its quadratic cost on a long paste).
// removedBefore counts the removed characters in front of position cursor.
QString allowedText(const CvEditConstraint::Rule& rule, const QString& text, qsizetype cursor,
                    int& removedBefore)
{
    QString kept;
    kept.reserve(text.size());
    removedBefore = 0;
    bool seenDot = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool digit = c >= u'0' && c <= u'9';
        bool ok = false;
        // Examples: kind i turns "1-2" into "12", because a minus is kept only as the first
        // character; kind f keeps only the first dot, so "1.2.3" becomes "1.23"; kind n with
        // delimiter ',' turns ",1,,2" into "1,2", with no leading or doubled delimiter. Any other
        // kind keeps nothing, but ParseSpecifier never makes one.
        switch (rule.Kind.unicode()) {
        case 's':
            ok = true;
            break;
        case 'h':
            ok = isHex(c);
            break;
        case 'u':
            ok = digit;
            break;
        case 'i':
            ok = digit || (c == u'-' && kept.isEmpty());
            break;
        case 'f':
            if (c == u'.' && !seenDot) {
                seenDot = true;
                ok = true;
            } else {
                ok = digit || (c == u'-' && kept.isEmpty());
            }
            break;
        case 'n':
            ok = digit || (c == rule.Delimiter && !kept.isEmpty() && kept.back() != rule.Delimiter);
            break;
        default:
            break;
        }
        // Cursor example: kind u, text "a1b2" and cursor 3 keep "12" with removedBefore 2, since
        // 'a' and 'b' lie before the cursor; the caller then puts the cursor at 1, just after the
        // kept "1".
        if (ok)
            kept += c;
        else if (i < cursor)
            ++removedBefore;
    }
    return kept;
}

} // namespace

// form parents the warning boxes; keepValidText decides whether user texts that CheckExit accepts
// become the fallback.
CvEditConstraint::CvEditConstraint(QWidget* form, bool keepValidText, QObject* parent)
    : QObject(parent), m_form(form), m_keepValidText(keepValidText)
{
}

CvEditConstraint::~CvEditConstraint()
{
    // Disconnects and unhooks every registered edit that still exists, so no edit keeps this
    // object as its event filter.
    for (auto& entry : m_rules)
        detach(*entry);
}

CvEditConstraint::Rule CvEditConstraint::ParseSpecifier(const QString& piece)
{
    // Grammar: '%', a kind letter, one delimiter character for 'n', then an optional '{options}'
    // group that must end the piece.
    if (piece.size() < 2 || piece.at(0) != u'%')
        badSpecifier();
    Rule rule;
    rule.Kind = piece.at(1);
    // Each kind starts from default bounds, which the n and x options may replace.
    switch (rule.Kind.unicode()) {
    case 'i':
        rule.Min = -2147483648.0;
        rule.Max = 2147483647.0;
        break;
    case 'u':
    case 'n':
        rule.Min = 0;
        rule.Max = 4294967295.0;
        break;
    case 's':
    case 'h':
    case 'f':
        rule.Min = DBL_MIN;
        rule.Max = DBL_MAX;
        break;
    default:
        badSpecifier();
    }
    qsizetype pos = 2;
    if (rule.Kind == u'n') {
        if (piece.size() < 3)
            badSpecifier();
        rule.Delimiter = piece.at(2);
        pos = 3;
    }
    // A bare "%u" or "%n," is complete without options.
    if (pos == piece.size())
        return rule;
    if (piece.at(pos) != u'{' || !piece.endsWith(u'}') || piece.size() - pos < 2)
        badSpecifier();
    const QString options = piece.mid(pos + 1, piece.size() - pos - 2);
    const auto isNumberChar = [](QChar c) { return c.isDigit() || c == u'-' || c == u'.'; };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype at = 0;
    // Options follow one another without separators and may come in any order; a repeated n, x, w
    // or e overrides the earlier one. Example: "%u{n1x4094l4a}" gives Min 1, Max 4094, MaxLength 4
    // and AdvanceWhenFull.
    while (at < options.size()) {
        const QChar option = options.at(at++);
        switch (option.unicode()) {
        case 'n':
        case 'x': {
            const QString number = readRun(options, at, isNumberChar);
            bool ok = false;
            const double value = number.toDouble(&ok);
            if (!ok)
                badSpecifier();
            (option == u'n' ? rule.Min : rule.Max) = value;
            break;
        }
        case 'l': {
            const QString digits = readRun(options, at, isDigit);
            bool ok = false;
            rule.MaxLength = digits.toInt(&ok);
            if (!ok)
                badSpecifier();
            // Up to three flag letters may follow the length: a advances when full, f demands the
            // exact length, and n refuses empty. Any other letter starts the next option.
            for (int letters = 0; letters < 3 && at < options.size(); ++letters) {
                const QChar flag = options.at(at);
                if (flag == u'a')
                    rule.LengthFlags += AdvanceWhenFull;
                else if (flag == u'f')
                    rule.LengthFlags += ExactLength;
                else if (flag == u'n')
                    rule.LengthFlags += NotEmpty;
                else
                    break;
                ++at;
            }
            break;
        }
        case 'w': {
            const QString digits = readRun(options, at, isDigit);
            bool ok = false;
            rule.Width = digits.toInt(&ok);
            if (!ok)
                badSpecifier();
            break;
        }
        // e takes the next character as it is, whatever it is.
        case 'e':
            if (at >= options.size())
                badSpecifier();
            rule.AdvanceChar = options.at(at++);
            break;
        default:
            badSpecifier();
        }
    }
    return rule;
}

void CvEditConstraint::AddRules(const QString& format, const QList<QLineEdit*>& edits)
{
    QStringList pieces;
    qsizetype start = 0;
    // Cuts the format before each '%' after the first character: "%i%u{l3}" gives "%i" and
    // "%u{l3}". Any text outside the specifiers stays inside a piece and makes that piece fail to
    // parse.
    for (qsizetype i = 1; i <= format.size(); ++i) {
        if (i == format.size() || format.at(i) == u'%') {
            pieces.push_back(format.mid(start, i - start));
            start = i;
        }
    }
    std::vector<Rule> rules;
    // Pieces and edits pair by position, and a surplus of either is ignored. Every piece is parsed
    // before any rule is installed, so a bad piece throws with none of this call's rules in place.
    for (qsizetype k = 0; k < edits.size() && k < pieces.size(); ++k)
        rules.push_back(ParseSpecifier(pieces.at(k)));
    for (size_t k = 0; k < rules.size(); ++k)
        install(std::move(rules[k]), edits.at(qsizetype(k)));
}

void CvEditConstraint::AddRule(const QString& piece, QLineEdit* edit)
{
    install(ParseSpecifier(piece), edit);
}

void CvEditConstraint::install(Rule rule, QLineEdit* edit)
{
    if (!edit)
        return;
    // Replacing keeps one entry per edit, which find, RemoveRule and the destroyed handler rely
    // on.
    RemoveRule(edit);
    rule.Edit = edit;
    // A number list counts items, not characters: its limit is not a character limit.
    if (rule.MaxLength > 0 && rule.Kind != u'n') {
        edit->setProperty(ControlAdapter::OwnMaxLengthProperty,
                          QVariant()); // the rule's limit wins
        edit->setMaxLength(rule.MaxLength);
    }
    if (rule.Width > 0)
        edit->setFixedWidth(rule.Width);
    // Entries live on the heap, so the pointer the destroyed handler captures, and the pointers
    // find returns, stay valid while the vector grows.
    auto entry = std::make_unique<Entry>();
    entry->rule = std::move(rule);
    entry->edited =
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { CheckTyping(edit); });
    // A text set by code (a device value shown by a refresh, a row chosen in a list) is what
    // a refused text falls back to, until the user's next accepted text: one typo must not
    // erase the value the edit showed.
    if (!edit->isModified())
        entry->rule.LastValidText = edit->text();
    entry->shown = connect(edit, &QLineEdit::textChanged, this, [this, edit] {
        // The checker's own rewrites and user edits are skipped; only texts set by code become the
        // fallback.
        if (m_rewriting || edit->isModified())
            return;
        if (Entry* own = find(edit))
            own->rule.LastValidText = edit->text();
    });
    // Each edit has one entry (the rule before was removed above); the edit is no QLineEdit
    // any more when this runs, so its entry is found by identity, not by reading the edit.
    entry->destroyed = connect(edit, &QObject::destroyed, this, [this, own = entry.get()] {
        std::erase_if(m_rules,
                      [own](const auto& e) { return e.get() == own || e->rule.Edit.isNull(); });
    });
    edit->installEventFilter(this);
    m_rules.push_back(std::move(entry));
}

void CvEditConstraint::detach(Entry& entry)
{
    // Disconnecting all three leaves the edit with no tie to the rule.
    disconnect(entry.edited);
    disconnect(entry.shown);
    disconnect(entry.destroyed);
    // The edit may already be gone; the guarded pointer then reads null.
    if (entry.rule.Edit)
        entry.rule.Edit->removeEventFilter(this);
}

void CvEditConstraint::RemoveRule(QLineEdit* edit)
{
    // Stops at the first match, since install keeps one entry per edit.
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        if ((*it)->rule.Edit == edit) {
            detach(**it);
            m_rules.erase(it);
            return;
        }
    }
}

void CvEditConstraint::SaveText(QLineEdit* edit)
{
    if (Entry* entry = find(edit))
        entry->rule.LastValidText = edit->text();
}

void CvEditConstraint::SetForm(QWidget* form)
{
    m_form = form;
}

void CvEditConstraint::SetOwnHandlers(QLineEdit* edit, ChangeHandler change, ExitHandler exit)
{
    // An edit without a rule drops the handlers without notice, so this must be called after the
    // rule is installed.
    if (Entry* entry = find(edit)) {
        entry->rule.OwnChange = std::move(change);
        entry->rule.OwnExit = std::move(exit);
    }
}

const CvEditConstraint::Rule* CvEditConstraint::RuleOf(const QLineEdit* edit) const
{
    // The pointer stays valid until the edit's rule is removed or replaced, or the edit is
    // destroyed.
    const Entry* entry = find(edit);
    return entry ? &entry->rule : nullptr;
}

CvEditConstraint::Entry* CvEditConstraint::find(const QLineEdit* edit)
{
    for (auto& entry : m_rules)
        if (entry->rule.Edit == edit)
            return entry.get();
    return nullptr;
}

const CvEditConstraint::Entry* CvEditConstraint::find(const QLineEdit* edit) const
{
    for (const auto& entry : m_rules)
        if (entry->rule.Edit == edit)
            return entry.get();
    return nullptr;
}

void CvEditConstraint::CheckTyping(QLineEdit* edit)
{
    Entry* entry = find(edit);
    if (!entry)
        return;
    Rule& rule = entry->rule;
    QString text = edit->text();
    // Empty and placeholder texts are left alone while typing; CheckExit judges an empty text.
    if (text.isEmpty() || text == kNotDone || text == kNull)
        return;

    const auto replaceText = [this, edit](const QString& newText, int cursor) {
        // Still the user's text: not a text set by code to fall back to.
        const QScopedValueRollback rewriting(m_rewriting, true);
        edit->setText(newText);
        edit->setCursorPosition(cursor);
        edit->setModified(true); // setText clears it; this text still comes from the user
    };

    // Typing the advance character moves on: its first occurrence is removed, the cursor goes
    // where that character stood, and the focus moves to the next tab stop, which ends this check.
    if (!rule.AdvanceChar.isNull()) {
        const qsizetype at = text.indexOf(rule.AdvanceChar);
        if (at >= 0) {
            text.remove(at, 1);
            replaceText(text, int(at));
            moveFocusFrom(edit);
            return;
        }
    }

    // Remove every character the rule refuses (a paste may bring several), one beep.
    const int cursor = edit->cursorPosition();
    int removedBeforeCursor = 0;
    const QString kept = allowedText(rule, text, cursor, removedBeforeCursor);
    if (kept.size() != text.size()) {
        replaceText(kept, qMax(0, cursor - removedBeforeCursor));
        MessageSeam::current().beep();
        return;
    }

    // Copied before the handler runs, because the handler may remove the rule that holds these
    // fields.
    const int flags = rule.LengthFlags;
    const int maxLength = rule.MaxLength;
    if (rule.OwnChange) {
        // Page code may unbind the edit or close the page: look again before going on.
        const QPointer<QLineEdit> alive = edit;
        const QPointer<CvEditConstraint> self = this;
        const ChangeHandler own = rule.OwnChange;
        // A false answer from the page handler stops the check, and so does this object, the edit
        // or its rule being gone afterwards.
        if (!own(edit) || !self || !alive || !find(edit))
            return;
    }
    // Reads the text again, since the handler may have changed it; with l4a, the fourth character
    // moves the focus on.
    if ((flags & AdvanceWhenFull) && maxLength > 0 && edit->text().size() == maxLength)
        moveFocusFrom(edit);
}

bool CvEditConstraint::CheckExit(QLineEdit* edit)
{
    Entry* entry = find(edit);
    if (!entry)
        return true;
    Rule& rule = entry->rule;
    const QString text = edit->text();
    if (text == kNotDone || text == kNull)
        return true;
    // Only what the user typed is checked; device values shown by code pass untouched.
    if (!edit->isModified())
        return true;

    // An empty text is accepted and marked unmodified unless the rule has the n flag; it does not
    // replace the fallback.
    if (text.isEmpty()) {
        if (rule.LengthFlags & NotEmpty) {
            refuse(rule, ErrorCode::EmptyValue, MessageOf(ErrorCode::EmptyValue));
            return false;
        }
        edit->setModified(false);
        return true;
    }

    const QChar kind = rule.Kind;
    if (kind == u'i' || kind == u'u' || kind == u'f') {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || value < rule.Min || value > rule.Max) {
            refuse(rule, ErrorCode::NumberOutOfRange,
                   MessageOf(ErrorCode::NumberOutOfRange,
                             {{QStringLiteral("[MIN]"), shortest(rule.Min)},
                              {QStringLiteral("[MAX]"), shortest(rule.Max)}}));
            return false;
        }
    } else if ((kind == u's' || kind == u'h') && rule.MaxLength > 0) {
        const QString length = QString::number(rule.MaxLength);
        if (rule.LengthFlags & ExactLength) {
            if (text.size() != rule.MaxLength) {
                const int code =
                    kind == u's' ? ErrorCode::TextLengthNotExact : ErrorCode::HexLengthNotExact;
                refuse(rule, code, MessageOf(code, {{QStringLiteral("[LEN]"), length}}));
                return false;
            }
        } else if (text.size() > rule.MaxLength) {
            const int code = kind == u's' ? ErrorCode::TextTooLong : ErrorCode::HexTooLong;
            refuse(rule, code, MessageOf(code, {{QStringLiteral("[MAXLEN]"), length}}));
            return false;
        }
    } else if (kind == u'n') {
        const QString delimiter(rule.Delimiter);
        // Items are the pieces between delimiters, so a trailing or doubled delimiter yields an
        // empty item, which toLongLong cannot read and which is refused as out of range. With
        // delimiter ',' and l3, "1,2,3,4" is refused as 4 items.
        const QStringList items = text.split(rule.Delimiter);
        const int count = int(items.size());
        if (rule.MaxLength > 0) {
            if ((rule.LengthFlags & ExactLength) && count != rule.MaxLength) {
                refuse(rule, ErrorCode::ListCountNotExact,
                       MessageOf(ErrorCode::ListCountNotExact,
                                 {{QStringLiteral("[DELIMITER]"), delimiter},
                                  {QStringLiteral("[COUNT]"), QString::number(rule.MaxLength)}}));
                return false;
            }
            if (!(rule.LengthFlags & ExactLength) && count > rule.MaxLength) {
                refuse(
                    rule, ErrorCode::TooManyListItems,
                    MessageOf(ErrorCode::TooManyListItems,
                              {{QStringLiteral("[DELIMITER]"), delimiter},
                               {QStringLiteral("[MAXCOUNT]"), QString::number(rule.MaxLength)}}));
                return false;
            }
        }
        // The bounds are compared as whole long long values, so a Min of 0.5 lets 0 through; the n
        // defaults of 0 and 4294967295 pass unchanged.
        const long long low = wholeBound(rule.Min);
        const long long high = wholeBound(rule.Max);
        for (const QString& item : items) {
            bool ok = false;
            const long long value = item.toLongLong(&ok);
            if (!ok || value < low || value > high) {
                refuse(rule, ErrorCode::ListItemOutOfRange,
                       MessageOf(ErrorCode::ListItemOutOfRange,
                                 {{QStringLiteral("[DELIMITER]"), delimiter},
                                  {QStringLiteral("[MIN]"), whole(rule.Min)},
                                  {QStringLiteral("[MAX]"), whole(rule.Max)}}));
                return false;
            }
        }
    }

    if (rule.OwnExit) {
        // Page code may unbind the edit or close the page: look again before going on.
        const QPointer<QLineEdit> alive = edit;
        const QPointer<CvEditConstraint> self = this;
        const ExitHandler own = rule.OwnExit;
        const bool accepted = own(edit);
        // If the handler closed the page or destroyed the edit, nothing is left to check or
        // restore.
        if (!self || !alive)
            return true;
        entry = find(edit);
        if (!entry)
            return true;
        // When the handler refuses, the edit goes back to its fallback without a message; the edit
        // counts as left, and the call returns true.
        if (!accepted) {
            edit->setText(entry->rule.LastValidText);
            return true;
        }
    }
    // Without keepValidText, the fallback stays the last text set by code.
    if (m_keepValidText)
        entry->rule.LastValidText = text;
    // Once unmodified, the accepted text is not checked again on the next focus loss.
    edit->setModified(false);
    return true;
}

void CvEditConstraint::refuse(Rule& rule, int code, const QString& message)
{
    Q_UNUSED(code);
    // The message box runs a modal loop: the edit, and with its page this object, may be
    // gone when it returns (rule then refers to a dropped entry).
    const QPointer<QLineEdit> edit = rule.Edit;
    const QPointer<CvEditConstraint> self = this;
    // Copied now, because the entry that holds rule may be removed while the warning is open.
    const QString fallback = rule.LastValidText;
    // The warning box takes the focus; this flag keeps that focus loss from running CheckExit
    // again.
    m_refusing = true;
    MessageSeam::warning(m_form, programName(), message);
    if (!self)
        return;
    m_refusing = false;
    if (!edit)
        return;
    // The fallback is set by code and so is not modified: the textChanged handler records it
    // again, and CheckExit will let it pass.
    edit->setText(fallback);
    // The focus goes back once the focus change that triggered the check is over.
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
}

void CvEditConstraint::moveFocusFrom(QLineEdit* edit)
{
    QWidget* window = edit->window();
    // Walks the focus chain once round: the first enabled, shown, tab-focusable widget in the same
    // window gets the focus, and if there is none the focus stays where it is.
    for (QWidget* next = edit->nextInFocusChain(); next && next != edit;
         next = next->nextInFocusChain()) {
        if (next->window() == window && next->isEnabled() && next->isVisibleTo(window) &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool CvEditConstraint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !m_refusing) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup menu or another window taking the focus is not leaving the edit.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                CheckExit(edit);
            return false; // the check may have destroyed this object: touch nothing more
        }
    }
    return QObject::eventFilter(watched, event);
}
