/*
 * Tests CvEditConstraint from end to end. ParseSpecifier turns a format piece into a rule, and
 * AddRule or AddRules bind rules to line edits. The typing filter then drops refused characters
 * with one beep. Leaving an edit either accepts its text or shows a catalog message and restores a
 * fallback text, and focus can move on automatically. Own handlers can veto or drop the rule, and
 * the edit or the constraint may be destroyed while a refusal is open. A recording seam counts
 * beeps and keeps messages instead of showing them, and Form gives each case a fresh window.
 */
#include "binding/CvEditConstraint.h"

#include "common/RecordingSeam.h"
#include "snmp/DeRAVAException.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cfloat>
#include <gtest/gtest.h>

namespace {

QString programName()
{
    // Refusal boxes are expected to carry the executable's file name as their title, taken from
    // the running application's path.
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// A window with three edits; the first gets the rule.
struct Form
{
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    QLineEdit* third = new QLineEdit(&window);
    // Declared after the window and the edits, so it is built after them and destroyed before
    // them.
    CvEditConstraint constraint{&window, true};

    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(third);
    }

    void showActive()
    {
        window.show();
        window.activateWindow();
        // ASSERT_TRUE in a void function only returns from showActive; the focus checks need an
        // active window so real focus changes happen.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QCoreApplication::processEvents();
    }

    // What the user sees when leaving the edit (as if the focus moved on by Tab).
    void leave(QLineEdit* edit)
    {
        // Sent straight to the edit without moving the real focus, so the exit check runs even
        // when the window was never shown.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
        QCoreApplication::processEvents();
    }

    // Replaces the text the way a user would: select all, then type.
    static void retype(QLineEdit* edit, const QString& text)
    {
        // Typing over a full selection replaces the text as user edits rather than as setText; an
        // empty text is made by deleting the selection.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
};

int codeOf(const QString& piece)
{
    // Returns the code of the thrown exception, or 0 when the piece parses; every refusal must
    // also carry the one shared message.
    try {
        CvEditConstraint::ParseSpecifier(piece);
    } catch (const DeRAVAException& e) {
        EXPECT_EQ(e.message(), "(RiRiroda) Bad format specifier of edit's constraint!");
        return e.code();
    }
    return 0;
}

} // namespace

TEST(CvEditConstraintParse, RefusesBadSpecifiers)
{
    // Each piece must be refused with code -2: a lone or missing percent sign, unknown letters, an
    // unclosed brace, options without a value, text around the piece and a number with two dots.
    const char* bad[] = {"%",      "u",       "%q",    "%n",       "%u.",   "%u{n1",
                         "%u{z1}", "%u{n}",   "%u{l}", "%u{w}",    "%u{e}", "%u{n1}x",
                         "%u{x-}", "%s{la5}", "%u {}", "%n,{n1x}", "x%u",   "%u{n1.2.3}"};
    for (const char* piece : bad)
        EXPECT_EQ(codeOf(QString::fromLatin1(piece)), -2) << piece;
}

TEST(CvEditConstraintParse, ReadsOptionsAndDefaults)
{
    struct Case
    {
        const char* piece;
        char kind;
        char delimiter;
        double min, max;
        int maxLength, flags, width;
        char advance;
    };
    // The cases show the defaults and options: plain %u spans 0..4294967295 and %i spans
    // -2147483648..2147483647. %f, %s and %h default to DBL_MIN..DBL_MAX. The order of the n and x
    // options does not matter. LengthFlags adds a value per letter: "aa" gives 2, so a adds 1; "f"
    // gives 2, and "afn" gives 7, so n adds 4. A delimiter follows n directly, and e takes the
    // very next character, even a closing brace.
    const Case cases[] = {
        {"%u", 'u', 0, 0, 4294967295.0, 0, 0, 0, 0},
        {"%u{n1x4094}", 'u', 0, 1, 4094, 0, 0, 0, 0},
        {"%u{x65535n1}", 'u', 0, 1, 65535, 0, 0, 0, 0},
        {"%u{n300x9999999}", 'u', 0, 300, 9999999, 0, 0, 0, 0},
        {"%i", 'i', 0, -2147483648.0, 2147483647.0, 0, 0, 0, 0},
        {"%f", 'f', 0, DBL_MIN, DBL_MAX, 0, 0, 0, 0},
        {"%f{n-1.5x2.25}", 'f', 0, -1.5, 2.25, 0, 0, 0, 0},
        {"%s{l8f}", 's', 0, DBL_MIN, DBL_MAX, 8, 2, 0, 0},
        {"%h{l26afn}", 'h', 0, DBL_MIN, DBL_MAX, 26, 7, 0, 0},
        {"%s{l4aa}", 's', 0, DBL_MIN, DBL_MAX, 4, 2, 0, 0}, // a repeated letter adds again
        {"%n.{n0x255l4f}", 'n', '.', 0, 255, 4, 2, 0, 0},
        {"%n,", 'n', ',', 0, 4294967295.0, 0, 0, 0, 0},
        {"%u{e.w120}", 'u', 0, 0, 4294967295.0, 0, 0, 120, '.'},
        {"%s{e}}", 's', 0, DBL_MIN, DBL_MAX, 0, 0, 0, '}'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        const auto rule = CvEditConstraint::ParseSpecifier(QString::fromLatin1(c.piece));
        EXPECT_EQ(rule.Kind, QChar(c.kind));
        EXPECT_EQ(rule.Delimiter, QChar(c.delimiter));
        EXPECT_EQ(rule.Min, c.min);
        EXPECT_EQ(rule.Max, c.max);
        EXPECT_EQ(rule.MaxLength, c.maxLength);
        EXPECT_EQ(rule.LengthFlags, c.flags);
        EXPECT_EQ(rule.Width, c.width);
        EXPECT_EQ(rule.AdvanceChar, QChar(c.advance));
    }
}

TEST(CvEditConstraintParse, AddRulesGivesOnePiecePerEditOrNothing)
{
    Form form;
    // The format is split into one piece per edit, in the order of the list.
    form.constraint.AddRules("%u{n1x4094}%s{l8}", {form.first, form.second});
    ASSERT_NE(form.constraint.RuleOf(form.first), nullptr);
    EXPECT_EQ(form.constraint.RuleOf(form.first)->Max, 4094);
    EXPECT_EQ(form.constraint.RuleOf(form.second)->Kind, QChar('s'));
    // An l option also becomes the edit's own maximum length.
    EXPECT_EQ(form.second->maxLength(), 8);

    // A specifier followed by a dot before the next one: refused, no rule stored.
    try {
        // The second piece follows a dot, so the whole call throws and no rule is stored, not even
        // for the first edit.
        form.constraint.AddRules("%u.%u", {form.third, form.third});
        FAIL() << "no exception";
    } catch (const DeRAVAException& e) {
        EXPECT_EQ(e.code(), -2);
    }
    EXPECT_EQ(form.constraint.RuleOf(form.third), nullptr);

    form.constraint.RemoveRule(form.first);
    EXPECT_EQ(form.constraint.RuleOf(form.first), nullptr);
    QTest::keyClicks(form.first, "x"); // no rule: anything goes
    EXPECT_EQ(form.first->text(), "x");
}

TEST(CvEditConstraintTyping, RemovesRefusedCharactersWithABeep)
{
    struct Case
    {
        const char* format;
        const char* typed;
        const char* shown;
        int beeps;
    };
    // A case with refused characters beeps once per refused keystroke. A minus is kept only first,
    // as "-5-" and "5-" show. %f keeps only the first dot, and %n, drops a leading or doubled
    // delimiter. In the last case the edit's maximum length stops "ef" before the rule sees it, so
    // nothing beeps.
    const Case cases[] = {
        {"%u{n1x4094}", "4a", "4", 1},
        {"%u", "12-3", "123", 1},
        {"%h", "0G", "0", 1},
        {"%h", "aF9e", "aF9e", 0},
        {"%i", "-5-", "-5", 1},
        {"%i", "5-", "5", 1},
        {"%f", "-1.2.3", "-1.23", 1},
        {"%n,", ",1", "1", 1},
        {"%n,", "1,,2", "1,2", 1},
        {"%n.", "10.0.0.1", "10.0.0.1", 0},
        {"%s", "any text!", "any text!", 0},
        {"%s{l4}", "abcdef", "abcd", 0}, // the maximum length is the edit's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        // A fresh seam and form per case, so beep and message counts start at zero.
        ScopedRecordingSeam seam;
        Form form;
        form.constraint.AddRule(c.format, form.first);
        QTest::keyClicks(form.first, c.typed);
        EXPECT_EQ(form.first->text(), c.shown);
        EXPECT_EQ(seam->beeps, c.beeps);
        EXPECT_TRUE(seam->messages.isEmpty());
    }
}

TEST(CvEditConstraintTyping, PasteLosesEveryRefusedCharacter)
{
    ScopedRecordingSeam seam;
    Form form;
    form.constraint.AddRule("%u", form.first);
    form.first->insert("1a2b3"); // what a paste does: one textEdited with the whole text
    // The repeated signal carries text that is already filtered; the count staying at one shows it
    // removes nothing more and adds no beep.
    emit form.first->textEdited(form.first->text());
    EXPECT_EQ(form.first->text(), "123");
    EXPECT_EQ(seam->beeps, 1);
}

TEST(CvEditConstraintTyping, LongPasteIsFilteredAsAWhole)
{
    struct Case
    {
        const char* format;
        QString pasted;
        QString kept;
    };
    // A long paste is filtered as a whole. 8000 copies of ",,1a" keep "1" plus 7999 copies of
    // ",1", so leading and doubled commas and every "a" go. For %f only the first dot and the
    // leading minus survive. 20000 minus signs before 7 leave "-7". 16000 copies of "0G" keep
    // 16000 zeros.
    const Case cases[] = {
        {"%n,", QString(",,1a").repeated(8000), "1" + QString(",1").repeated(7999)},
        {"%f", "-" + QString("1.-").repeated(10000), "-1." + QString("1").repeated(9999)},
        {"%i", QString("-").repeated(20000) + "7", "-7"},
        {"%h", QString("0G").repeated(16000), QString("0").repeated(16000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ScopedRecordingSeam seam;
        Form form;
        form.constraint.AddRule(c.format, form.first);
        // The longest paste here is 32000 characters, which stays under this limit, so only the
        // rule removes characters.
        form.first->setMaxLength(32767);
        form.first->insert(c.pasted); // one textEdited, as a paste gives
        EXPECT_EQ(form.first->text(), c.kept);
        // The cursor ends right after the kept text, and each paste costs exactly one beep.
        EXPECT_EQ(form.first->cursorPosition(), c.kept.size());
        EXPECT_EQ(seam->beeps, 1);
    }

    // The cursor stays after what was typed before it.
    ScopedRecordingSeam seam;
    Form form;
    form.constraint.AddRule("%u", form.first);
    QTest::keyClicks(form.first, "1234");
    form.first->setCursorPosition(2);
    form.first->insert("x9y");
    // "12x9y34" loses x and y; the cursor, inserted after position 2, ends after the kept 9 at 3.
    EXPECT_EQ(form.first->text(), "12934");
    EXPECT_EQ(form.first->cursorPosition(), 3);
}

TEST(CvEditConstraintTyping, TextSetByCodeIsNeverTouched)
{
    ScopedRecordingSeam seam;
    Form form;
    form.constraint.AddRule("%u{n1x14}", form.first);
    // setText does not count as a user edit, so the typing filter leaves the spaces alone, and
    // leaving accepts text that %u would refuse if typed.
    form.first->setText("1 6 11"); // a device value shown by a refresh
    form.leave(form.first);
    EXPECT_EQ(form.first->text(), "1 6 11");
    EXPECT_EQ(seam->beeps, 0);
    EXPECT_TRUE(seam->messages.isEmpty());

    form.first->setText("(NULL)");
    // Even flagged as modified, text set by code is left as shown and raises no message.
    form.first->setModified(true);
    form.leave(form.first);
    EXPECT_EQ(form.first->text(), "(NULL)");
    EXPECT_TRUE(seam->messages.isEmpty());
}

TEST(CvEditConstraintExit, RefusesWithTheCatalogMessageAndFallsBack)
{
    struct Case
    {
        const char* format;
        const char* accepted; // typed and left first ("" leaves nothing accepted)
        const char* typed;
        const char* message; // empty: accepted
    };
    // An empty accepted text means the fallback is empty, so a refusal clears the edit. 4294967296
    // is one past the default %u maximum. With f the length must be exact; without it a full
    // length is accepted. In the %n. case with bounds 1.9 and 14.7, the message shows the bounds
    // as 1 and 14. A trailing delimiter leaves an empty number, which gets the range message.
    const Case cases[] = {
        {"%u{n1x4094}", "", "5000", "(RiRiroda) Please enter a number between 1 and 4094!"},
        {"%u{n1x4094}", "100", "5000", "(RiRiroda) Please enter a number between 1 and 4094!"},
        {"%u{n1x4094}", "", "0", "(RiRiroda) Please enter a number between 1 and 4094!"},
        {"%u{n1x4094}", "", "4094", ""},
        {"%u{n300x9999999}", "", "299",
         "(RiRiroda) Please enter a number between 300 and 9999999!"},
        {"%u", "", "4294967296", "(RiRiroda) Please enter a number between 0 and 4294967295!"},
        {"%i{n-10x10}", "", "-11", "(RiRiroda) Please enter a number between -10 and 10!"},
        {"%f{n0.5x2.25}", "", "2.5", "(RiRiroda) Please enter a number between 0.5 and 2.25!"},
        {"%f{n0.5x2.25}", "", "2.25", ""},
        {"%s{l8f}", "", "abcdefg", "(RiRiroda) Please enter a string whose length is 8!"},
        {"%s{l8f}", "", "abcdefgh", ""},
        {"%s{l8}", "", "abcdefgh", ""},
        {"%h{l10f}", "", "12345", "(RiRiroda) Please enter a hex string whose length is 10!"},
        {"%n,{l3}", "", "1,2,3,4",
         "(RiRiroda) Please enter a delimited number string with delimiter ','.\n"
         "Here,the count of the number is less than 3!"},
        {"%n,{l2f}", "", "7",
         "(RiRiroda) Please enter a delimited number string with "
         "delimiter ','.\nHere,the count of the number is equal to 2!"},
        {"%n.{n1.9x14.7}", "", "1.15",
         "(RiRiroda) Please enter a delimited number string with delimiter '.'.\n"
         "Here,each number is between 1 and 14!"},
        {"%n.{n1x14}", "", "1.14.3", ""},
        {"%n,", "", "1,",
         "(RiRiroda) Please enter a delimited number string with delimiter "
         "','.\nHere,each number is between 0 and 4294967295!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        ScopedRecordingSeam seam;
        Form form;
        form.constraint.AddRule(c.format, form.first);
        // A non-empty accepted text is typed and left first, so it becomes the last accepted text.
        if (*c.accepted) {
            QTest::keyClicks(form.first, c.accepted);
            form.leave(form.first);
        }
        Form::retype(form.first, c.typed);
        form.leave(form.first);
        if (*c.message) {
            ASSERT_EQ(seam->messages.size(), 1);
            EXPECT_EQ(seam->messages[0].title, programName());
            EXPECT_EQ(seam->messages[0].text, c.message);
            // After a refusal the edit shows the accepted text again.
            EXPECT_EQ(form.first->text(), c.accepted);
        } else {
            EXPECT_TRUE(seam->messages.isEmpty());
            EXPECT_EQ(form.first->text(), c.typed);
            // An accepted exit records the text as the rule's LastValidText.
            EXPECT_EQ(form.constraint.RuleOf(form.first)->LastValidText, c.typed);
        }
    }
}

// A refused text falls back to what the edit showed before the user's change: the text set
// by code (a device value) or the last accepted text, whichever came later. The typing
// check's own removals are the user's text, not a fallback.
TEST(CvEditConstraintExit, RefusedTextFallsBackToTheTextSetByCode)
{
    ScopedRecordingSeam seam;
    Form form;
    form.first->setText("7"); // shown before the rule existed
    form.constraint.AddRule("%u{n1x4094}", form.first);
    Form::retype(form.first, "5000");
    form.leave(form.first);
    EXPECT_EQ(form.first->text(), "7");

    form.first->setText("12");      // a device value shown by a refresh
    Form::retype(form.first, "4x"); // x removed by the typing check
    EXPECT_EQ(form.first->text(), "4");
    // The edit now holds "4999", above 4094. The fallback is "12", set by code, and not the
    // filtered "4".
    QTest::keyClicks(form.first, "999");
    form.leave(form.first);
    EXPECT_EQ(form.first->text(), "12");

    Form::retype(form.first, "100");
    form.leave(form.first); // accepted
    // Nothing was set by code after 100 was accepted, so 0 falls back to "100".
    Form::retype(form.first, "0");
    form.leave(form.first);
    EXPECT_EQ(form.first->text(), "100");

    form.first->setText("(NULL)"); // a failed refresh
    Form::retype(form.first, "4095");
    form.leave(form.first);
    EXPECT_EQ(form.first->text(), "(NULL)");
    // One message for each refusal: 5000, 4999, 0 and 4095.
    EXPECT_EQ(seam->messages.size(), 4);
}

TEST(CvEditConstraintExit, EmptyTextIsRefusedOnlyWithTheFlag)
{
    // %h accepts an empty text; with the n flag (4), %s{l0n} refuses it and restores "a".
    for (const char* format : {"%h", "%s{l0n}"}) {
        SCOPED_TRACE(format);
        ScopedRecordingSeam seam;
        Form form;
        form.constraint.AddRule(format, form.first);
        QTest::keyClicks(form.first, "a");
        form.leave(form.first);
        Form::retype(form.first, "");
        form.leave(form.first);
        if (QString(format) == "%h") {
            EXPECT_TRUE(seam->messages.isEmpty());
            EXPECT_EQ(form.first->text(), "");
        } else {
            ASSERT_EQ(seam->messages.size(), 1);
            EXPECT_EQ(seam->messages[0].text, "(RiRiroda) Empty value is not allowed!");
            EXPECT_EQ(form.first->text(), "a");
        }
    }
}

TEST(CvEditConstraintExit, RefusalGivesTheFocusBack)
{
    ScopedRecordingSeam seam;
    Form form;
    form.constraint.AddRule("%u{n1x10}", form.first);
    form.showActive();
    QTest::keyClicks(form.first, "11");
    form.second->setFocus(Qt::TabFocusReason); // the real focus change runs the check
    // The wait lets the focus-out check, its message and the return of the focus run.
    QTest::qWait(20);
    ASSERT_EQ(seam->messages.size(), 1);
    EXPECT_TRUE(form.first->hasFocus());
    // Nothing was accepted before, so the refused 11 falls back to an empty text.
    EXPECT_EQ(form.first->text(), "");
}

TEST(CvEditConstraintFocus, AdvanceCharacterAndFullLengthMoveOn)
{
    ScopedRecordingSeam seam;
    Form form;
    // For the first edit, the typed dot moves the focus on and is not kept. For the second, the a
    // flag moves it on once four characters fill the edit.
    form.constraint.AddRules("%u{e.}%h{l4a}", {form.first, form.second});
    form.showActive();
    ASSERT_TRUE(form.first->hasFocus());
    QTest::keyClicks(form.first, "12.");
    EXPECT_EQ(form.first->text(), "12");
    EXPECT_TRUE(form.second->hasFocus());
    QTest::keyClicks(form.second, "abcd");
    EXPECT_EQ(form.second->text(), "abcd");
    EXPECT_TRUE(form.third->hasFocus());
    // Neither the advance character nor the full length counts as a refusal, so nothing beeps.
    EXPECT_EQ(seam->beeps, 0);
    EXPECT_TRUE(seam->messages.isEmpty());
}

TEST(CvEditConstraintHandlers, OwnHandlersRunAfterTheRuleAndCanVeto)
{
    ScopedRecordingSeam seam;
    Form form;
    // The change handler runs only after the rule passes a keystroke. Returning false skips the
    // advance at full length. The exit handler's result decides whether an exit the rule accepted
    // stands.
    form.constraint.AddRule("%h{l2a}", form.first);
    int changes = 0;
    bool acceptExit = true;
    form.constraint.SetOwnHandlers(
        form.first,
        [&](QLineEdit*) {
            ++changes;
            return false; // stops before the automatic advance
        },
        [&](QLineEdit*) { return acceptExit; });
    form.showActive();
    QTest::keyClicks(form.first, "aZb");
    EXPECT_EQ(changes, 2); // the refused Z never reached the page's handler
    EXPECT_TRUE(form.first->hasFocus());

    form.leave(form.first);
    EXPECT_EQ(form.constraint.RuleOf(form.first)->LastValidText, "ab");
    acceptExit = false;
    Form::retype(form.first, "cd");
    form.leave(form.first);
    // The vetoed exit restores the last accepted text without a message.
    EXPECT_EQ(form.first->text(), "ab");
    EXPECT_TRUE(seam->messages.isEmpty());
}

namespace {

// A seam whose message box lets something happen while it is open, as a modal loop does.
class ActingSeam : public RecordingSeam
{
public:
    std::function<void()> whileOpen;
    void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                     const QString& text) override
    {
        RecordingSeam::showMessage(parent, icon, title, text);
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
    }
};

// Installs an ActingSeam for one scope and puts the previous seam back on destruction; the raw
// pointer stays valid while the installed seam owns the object.
struct ScopedActingSeam
{
    ActingSeam* seam;
    std::unique_ptr<MessageSeam> previous;
    ScopedActingSeam()
    {
        auto owned = std::make_unique<ActingSeam>();
        seam = owned.get();
        previous = MessageSeam::install(std::move(owned));
    }
    ~ScopedActingSeam() { MessageSeam::install(std::move(previous)); }
};

} // namespace

// The first block deletes the edit while its refusal is open. CheckExit then reports false and
// drops the rule, so no rule points at the deleted edit.
TEST(CvEditConstraintExit, EditOrConstraintGoneWhileTheRefusalIsOpen)
{
    {
        ScopedActingSeam acting;
        Form form;
        form.constraint.AddRule("%u{n1x10}", form.first);
        QTest::keyClicks(form.first, "11");
        acting.seam->whileOpen = [&] { delete form.first; };
        EXPECT_FALSE(form.constraint.CheckExit(form.first));
        EXPECT_EQ(acting.seam->messages.size(), 1);
        EXPECT_EQ(form.constraint.RuleCount(), 0);
    }
    {
        ScopedActingSeam acting;
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto constraint = std::make_unique<CvEditConstraint>(&window, true);
        constraint->AddRule("%s{l2f}", edit);
        QTest::keyClicks(edit, "abc");
        // "a" fails the exact length of 2, so leaving opens a refusal, and the action destroys the
        // constraint while it is open.
        edit->setText("a");
        edit->setModified(true);
        acting.seam->whileOpen = [&] { constraint.reset(); };
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
        EXPECT_EQ(acting.seam->messages.size(), 1);
        EXPECT_EQ(edit->text(), "a"); // nobody is left to put a text back
    }
}

TEST(CvEditConstraintHandlers, OwnHandlersMayDropTheRule)
{
    ScopedRecordingSeam seam;
    Form form;
    form.constraint.AddRule("%h{l2a}", form.first);
    form.constraint.SetOwnHandlers(
        form.first,
        [&](QLineEdit* edit) {
            form.constraint.RemoveRule(edit);
            // The change handler drops the rule, so the full length reached by "ab" no longer
            // moves the focus on.
            return true;
        },
        nullptr);
    form.showActive();
    QTest::keyClicks(form.first, "ab");
    EXPECT_EQ(form.constraint.RuleOf(form.first), nullptr);
    EXPECT_TRUE(form.first->hasFocus()); // the dropped rule no longer advances

    form.constraint.AddRule("%u", form.second);
    form.constraint.SetOwnHandlers(form.second, nullptr, [&](QLineEdit* edit) {
        form.constraint.RemoveRule(edit);
        return true;
    });
    QTest::keyClicks(form.second, "5");
    // The exit handler drops the rule during the exit check; the exit still counts as accepted and
    // the text stays.
    EXPECT_TRUE(form.constraint.CheckExit(form.second));
    EXPECT_EQ(form.second->text(), "5");
    EXPECT_EQ(form.constraint.RuleCount(), 0);
}

TEST(CvEditConstraintExit, HugeBoundsAndHugeNumbers)
{
    struct Case
    {
        const char* format;
        const char* typed;
        const char* message; // empty: accepted
    };
    // Bounds and numbers beyond the 64-bit range are read without failing and compared: 23 nines
    // are refused against a maximum of 10, and fit under a maximum of 23 nines. The three accented
    // letters fit l3, so length counts characters.
    const Case cases[] = {
        {"%n,{x99999999999999999999999}", "5,6", ""},
        {"%n,{n-99999999999999999999999x3}", "2", ""},
        {"%n,{x10}", "99999999999999999999999",
         "(RiRiroda) Please enter a delimited number string with delimiter ','.\n"
         "Here,each number is between 0 and 10!"},
        {"%u{x10}", "99999999999999999999999999999999999999",
         "(RiRiroda) Please enter a number between 0 and 10!"},
        {"%s{l3}", "\u00e9\u00e8\u00ea", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        ScopedRecordingSeam seam;
        Form form;
        form.constraint.AddRule(QString::fromUtf8(c.format), form.first);
        // Entered at once, as a paste or an input method does.
        form.first->insert(QString::fromUtf8(c.typed));
        emit form.first->textEdited(form.first->text());
        form.first->setModified(true);
        form.leave(form.first);
        if (*c.message) {
            ASSERT_EQ(seam->messages.size(), 1);
            EXPECT_EQ(seam->messages[0].text, c.message);
        } else {
            EXPECT_TRUE(seam->messages.isEmpty());
            EXPECT_EQ(form.first->text(), QString::fromUtf8(c.typed));
        }
    }
}
