#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QWidget;

// Input rules of the edits of one bound request. Each rule comes from a format specifier
// such as "%u{n1x4094}" and does two checks:
//  - while the user types (textEdited), characters the rule does not allow are removed
//    at once with a beep;
//  - when the edit loses the focus after the user changed it, the whole text is checked
//    (range, length, count of numbers); a wrong text is refused with a message box, the
//    edit falls back to its last accepted text and gets the focus back.
// Text set by code (device values shown by a refresh) is never checked nor changed; it is
// what a refused text falls back to until the user's next accepted text.
//
// Specifier: "%" kind [delimiter] ["{" options "}"], kind one of s (text), h (hex text),
// i (signed), u (unsigned), f (real), n (list of numbers, followed by its delimiter).
// Options, any order: nNUM minimum, xNUM maximum, lDIGITS[a|f|n]* maximum length (a: advance
// when full, f: length exact, n: empty not allowed), wDIGITS width in pixels, eCHAR advance
// character.
class CvEditConstraint : public QObject
{
    Q_OBJECT

public:
    // A page's own change check, called after the rule's typing check. Returning false
    // stops the typing check there (no automatic advance).
    using ChangeHandler = std::function<bool(QLineEdit*)>;
    // A page's own exit check, called after the rule accepted the text. Returning false
    // makes the edit fall back to its last accepted text.
    using ExitHandler = std::function<bool(QLineEdit*)>;

    enum LengthFlag
    {
        AdvanceWhenFull = 1,
        ExactLength = 2,
        NotEmpty = 4
    };

    struct Rule
    {
        QPointer<QLineEdit> Edit;
        QChar Kind;
        QChar Delimiter;
        double Min = 0;
        double Max = 0;
        int MaxLength = 0;
        int LengthFlags = 0;
        QChar AdvanceChar; // null: none
        QString LastValidText;
        ChangeHandler OwnChange;
        ExitHandler OwnExit;
        int Width = 0; // 0: not given
    };

    CvEditConstraint(QWidget* form, bool keepValidText, QObject* parent = nullptr);
    ~CvEditConstraint() override;

    // Parses one specifier into a rule (Edit left empty). Raises -2 for a bad specifier.
    static Rule ParseSpecifier(const QString& piece);

    // Splits format into pieces at each "%" and gives piece k to edit k (pieces beyond the
    // edits are not used). All pieces for the edits are parsed before any rule is stored,
    // so a bad format leaves the edits untouched. Raises -2.
    void AddRules(const QString& format, const QList<QLineEdit*>& edits);
    // Parses one specifier and makes it the rule of edit (replacing any earlier one).
    void AddRule(const QString& piece, QLineEdit* edit);
    // Drops the rule of edit; the edit's own handlers stay with the page.
    void RemoveRule(QLineEdit* edit);
    // The rule's last accepted text := the edit's current text.
    void SaveText(QLineEdit* edit);
    void SetForm(QWidget* form);
    // Page checks that run after the rule's own (see ChangeHandler, ExitHandler).
    void SetOwnHandlers(QLineEdit* edit, ChangeHandler change, ExitHandler exit);

    QWidget* Form() const { return m_form; }
    bool KeepValidText() const { return m_keepValidText; }
    const Rule* RuleOf(const QLineEdit* edit) const;
    int RuleCount() const { return int(m_rules.size()); }

    // The two checks; called from the edit's signals and events, public for callers that
    // drive an edit themselves. CheckExit returns false when it refused the text.
    void CheckTyping(QLineEdit* edit);
    bool CheckExit(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        Rule rule;
        QMetaObject::Connection edited;
        QMetaObject::Connection shown;
        QMetaObject::Connection destroyed;
    };

    Entry* find(const QLineEdit* edit);
    const Entry* find(const QLineEdit* edit) const;
    void install(Rule rule, QLineEdit* edit);
    void detach(Entry& entry);
    void refuse(Rule& rule, int code, const QString& message);
    void moveFocusFrom(QLineEdit* edit);

    QPointer<QWidget> m_form;
    bool m_keepValidText;
    std::vector<std::unique_ptr<Entry>> m_rules;
    bool m_refusing = false;
    bool m_rewriting = false; // the typing check replaces the user's text
};
