/*
 * Starts TMainForm under MainFormFixture in each way a launch can go and checks what follows. The
 * checks cover the outcome, the messages captured by m_seam, which timers run, the caption, and
 * the default device, security and scope taken from switches and the profile. They also cover the
 * fixed window geometry, error-catalog lookup, and timings recorded as test properties. Forms that
 * end or are refused at start-up are checked for stopped timers. Two tests touch global state and
 * put it back: one swaps the message seam for the real message box, the other resets the error
 * catalogs.
 */
#include "binding/MessageSeam.h"
#include "common/MainFormFixture.h"
#include "shell/FrontPanelStatus.h"
#include "shell/LampShape.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/SnmpSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {
using StartupTest = MainFormFixture;

// Whether one of the window's named timers runs.
bool timerRuns(const TMainForm& form, const char* name)
{
    const auto* timer = form.findChild<QTimer*>(QString::fromLatin1(name));
    // A missing timer counts as not running, as does one that exists but is stopped.
    return timer && timer->isActive();
}

QRect lampGeometry(const TMainForm& form, const char* name)
{
    const auto* shape = form.findChild<LampShape*>(QString::fromLatin1(name));
    // An empty rect when the lamp is missing, which fails any geometry comparison.
    return shape ? shape->geometry() : QRect();
}

TEST_F(StartupTest, NoParameterShowsTheMessageAndEnds)
{
    auto form = makeForm({});
    EXPECT_EQ(form->outcome(), TMainForm::Outcome::NoParameter);
    ASSERT_EQ((*m_seam)->messages.size(), 1);
    EXPECT_EQ((*m_seam)->messages[0].title, "Tarvo-600");
    EXPECT_EQ((*m_seam)->messages[0].text, "This module is only used in the Orvix or HP-Openview.");
    EXPECT_FALSE(timerRuns(*form, "LedStatus"));
    EXPECT_FALSE(timerRuns(*form, "LedBlink"));
    EXPECT_FALSE(timerRuns(*form, "Timer1"));
}

TEST_F(StartupTest, CaptionDefaultsAndWindowFromCommandLineAndProfile)
{
    startDevice();
    // The profile here supplies SecurityLevel and ContextName; the context name reaches
    // DefaultScope below.
    writeProfile("127.0.0.1", "SecurityLevel=0\nContextName=ctx\n");
    // /I gives the address, and /R and /W give the read and write communities seen in
    // DefaultSecurity below.
    auto form = makeForm({"/I127.0.0.1", "/Rkestra", "/Wmorelle", "/t99"});
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::Running);
    EXPECT_TRUE((*m_seam)->messages.isEmpty());
    EXPECT_EQ(form->windowTitle(), "Tarvo-600 : 127.0.0.1");
    EXPECT_EQ(form->deviceAddress(), "127.0.0.1");
    EXPECT_EQ(form->profileVersionText(), "0");
    EXPECT_EQ(form->profileDirectory(), profileFolder());
    EXPECT_EQ(DefaultDevice.Address, "127.0.0.1");
    EXPECT_EQ(DefaultDevice.Port, m_device.port()); // /t ignored: version 0
    EXPECT_EQ(DefaultSecurity.Version, 0);
    EXPECT_EQ(DefaultSecurity.ReadCommunity, "kestra");
    EXPECT_EQ(DefaultSecurity.WriteCommunity, "morelle");
    EXPECT_EQ(DefaultSecurity.SecurityLevel, 1);
    EXPECT_EQ(DefaultScope.ContextName, "ctx");

    // Client area: the picture (481 x 96) above a 19-pixel status bar, below the menu bar.
    EXPECT_EQ(form->width(), 481);
    // The height is the menu bar's own hint plus the 96-pixel picture and the 19-pixel status bar,
    // so it follows the style's menu height.
    EXPECT_EQ(form->height(), form->menuBar()->sizeHint().height() + 96 + 19);
    // Equal minimum and maximum sizes fix the window, in keeping with the missing maximize button.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form->statusBar()->objectName(), "MainStatusBar");
    EXPECT_EQ(form->statusBar()->height(), 19);
    ASSERT_TRUE(form->findChild<QWidget*>("Image2"));
    EXPECT_EQ(form->findChild<QWidget*>("Image2")->geometry(), QRect(0, 0, 481, 96));
    EXPECT_EQ(lampGeometry(*form, "LED_Power"), QRect(194, 45, 13, 9));
    EXPECT_EQ(lampGeometry(*form, "LED_Lan"), QRect(251, 45, 13, 9));
    EXPECT_EQ(lampGeometry(*form, "LED_WLan"), QRect(274, 45, 13, 9));
    EXPECT_TRUE(waitForPoll(*form, true, 5000));
}

TEST_F(StartupTest, WithoutAddressTheCaptionEndsAfterTheSeparator)
{
    auto form = makeForm({"/Rkestra"});
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::Running);
    EXPECT_EQ(form->windowTitle(), "Tarvo-600 : ");
    EXPECT_EQ(DefaultDevice.Address, "127.0.0.1");
    EXPECT_EQ(DefaultDevice.Port, 161);
}

TEST_F(StartupTest, SecondModuleForTheSameDeviceIsRefused)
{
    startDevice();
    auto first = makeDeviceForm();
    ASSERT_EQ(first->outcome(), TMainForm::Outcome::Running);
    ASSERT_TRUE(waitForPoll(*first, true, 5000));

    // Same device while the first form holds it: refused with a warning, and no polling starts.
    auto second = makeDeviceForm();
    EXPECT_EQ(second->outcome(), TMainForm::Outcome::SecondInstance);
    ASSERT_EQ((*m_seam)->messages.size(), 1);
    EXPECT_EQ((*m_seam)->messages[0].title, "Warning");
    EXPECT_EQ((*m_seam)->messages[0].text, "Another Tarvo600 module is running!");
    EXPECT_FALSE(timerRuns(*second, "LedStatus"));
    EXPECT_FALSE(timerRuns(*second, "Timer1"));
    // Destroying the refused form must leave the first form's lock and polling untouched.
    second.reset();

    // The first one keeps polling; a module for another address starts.
    EXPECT_TRUE(waitForPoll(*first, true, 5000));
    // A profile for the second address, pointing at the same fixture device port.
    writeProfile("127.0.0.2", {}, m_device.port());
    auto other = makeForm({"/I127.0.0.2", "/Rkestra"});
    EXPECT_EQ(other->outcome(), TMainForm::Outcome::Running);
    EXPECT_EQ(other->windowTitle(), "Tarvo-600 : 127.0.0.2");
    // Still only the warning from the refused form; the second address started with no message.
    EXPECT_EQ((*m_seam)->messages.size(), 1);
}

TEST_F(StartupTest, NonIntegerValueShowsAnErrorAndStartsNoPoll)
{
    startDevice();
    const struct
    {
        const char* name;
        QStringList parameters;
        QByteArray profileKeys; // replaces the whole profile when not empty
    } cases[] = {
        {"version switch", {"/I127.0.0.1", "/vx"}, {}},
        {"profile without AgentPort",
         {"/I127.0.0.1", "/Rkestra"},
         "[Program Information]\nVersion=0\nSecurityModel=1\n"},
    };
    for (const auto& c : cases) {
        (*m_seam)->messages.clear();
        // An empty profileKeys writes the fixture's default profile, which leaves the bad value in
        // the switches.
        if (c.profileKeys.isEmpty())
            writeProfile("127.0.0.1");
        else
            writeFile("profiles/127.0.0.1.cfg", c.profileKeys);
        auto form = makeForm(c.parameters);
        EXPECT_EQ(form->outcome(), TMainForm::Outcome::Failed) << c.name;
        ASSERT_EQ((*m_seam)->messages.size(), 1) << c.name;
        EXPECT_EQ((*m_seam)->messages[0].title, "Error") << c.name;
        EXPECT_TRUE((*m_seam)->messages[0].text.contains("not a valid integer")) << c.name;
        EXPECT_FALSE(timerRuns(*form, "LedStatus")) << c.name;
        EXPECT_FALSE(timerRuns(*form, "Timer1")) << c.name;
        // The spy starts after construction, so this 300 ms wait checks that no poll fires later
        // either.
        QSignalSpy polls(form.get(), &TMainForm::pollCompleted);
        QTest::qWait(300);
        EXPECT_TRUE(polls.isEmpty()) << c.name;
        EXPECT_TRUE(form->cell("Ed_FwVer").isEmpty()) << c.name;
    }
}

TEST_F(StartupTest, SessionThatCannotStartShowsAnErrorAndEnds)
{
    // A folder where the engine-boots file should be cannot be read as one.
    QDir(m_dir.path()).mkpath("boots/DeRAVA_PP_BootCounter");
    auto env = environment({"/I127.0.0.1", "/Rkestra"});
    // Only this environment field differs from the default, so the failure comes from the session
    // and not from the switches.
    env.bootsDirectory = m_dir.filePath("boots");
    TMainForm form(env);
    EXPECT_EQ(form.outcome(), TMainForm::Outcome::Failed);
    ASSERT_EQ((*m_seam)->messages.size(), 1);
    EXPECT_EQ((*m_seam)->messages[0].title, "Error");
    EXPECT_TRUE((*m_seam)->messages[0].text.contains("engine boots counter"))
        << (*m_seam)->messages[0].text.toStdString();
    EXPECT_FALSE(timerRuns(form, "LedStatus"));
    EXPECT_FALSE(timerRuns(form, "Timer1"));
    EXPECT_EQ(form.windowTitle(), "Tarvo-600"); // the remaining steps did not run
}

TEST_F(StartupTest, CatalogsBesideTheProgramThenFromTheModuleFolder)
{
    startDevice();
    // With [VARLIST] after [ERROR], the text from the end of [ERROR] through [VARLIST] is dropped.
    // The status reads "Beside", the error text, then "at" and a 12-hour time such as 10:15:03 AM.
    writeFile("errMSg/snmp.msg", "Beside [ERROR] cut[VARLIST] at [TIME]\nSet [ERROR]\n");
    auto form = makeDeviceForm();
    ASSERT_TRUE(waitForPoll(*form, true, 5000));
    static const QRegularExpression beside(
        R"(^Beside \(DeRAVA\+\+\) Ok! at \d\d:\d\d:\d\d (AM|PM)$)");
    EXPECT_TRUE(beside.match(form->statusBar()->currentMessage()).hasMatch())
        << form->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(form->frontPanelStatus().lastStatusText(), form->statusBar()->currentMessage());
    form.reset();

    // A help path names the module folder; its catalogs win.
    QDir(m_dir.path()).mkpath("module/errmsg");
    writeFile("module/errmsg/snmp.msg", "Module [VARLIST] before [ERROR] at [TIME]\nSet\n");
    // The help path's folder, with a trailing slash, becomes moduleDirectory, as checked below.
    writeFile("settings.ini",
              "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]\nPath=" + profileFolder().toUtf8() +
                  "\n[SOFTWARE\\Corvane\\Modules\\HelpPath]\n"
                  "1.3.6.1.4.1.32473.11.37.15=" +
                  m_dir.path().toUtf8() + "/module/Tarvo600.hlp\n");
    form = makeDeviceForm();
    EXPECT_EQ(form->moduleDirectory(), m_dir.path() + "/module/");
    ASSERT_TRUE(waitForPoll(*form, true, 5000));
    // "[VARLIST]" before "[ERROR]": nothing is cut.
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith(
        "Module [VARLIST] before (DeRAVA++) Ok! at "))
        << form->statusBar()->currentMessage().toStdString();
    form.reset();
    // Catalogs outlive the form, so the defaults are restored for later tests.
    ErrorCatalog::resetToDefaults();
}

TEST_F(StartupTest, StartupToFirstAnsweredPoll)
{
    startDevice();
    writeProfile("127.0.0.1");
    QElapsedTimer timer;
    timer.start();
    auto form = makeForm({"/I127.0.0.1", "/Rkestra", "/Wmorelle"});
    qint64 answeredAt = -1;
    // Only the first poll answered with code 0 sets answeredAt; later polls leave it alone.
    QObject::connect(form.get(), &TMainForm::pollCompleted, form.get(), [&](int code) {
        if (code == 0 && answeredAt < 0)
            answeredAt = timer.nsecsElapsed();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answeredAt >= 0; }, 5000));
    // nsecsElapsed is in nanoseconds, so dividing by 1e6 gives milliseconds: 12345678 ns is 12.3
    // ms.
    const double ms = answeredAt / 1e6;
    std::printf("start-up to first answered poll: %.1f ms\n", ms);
    // RecordProperty stores the figure in Google Test's XML report beside the printed line.
    RecordProperty("startup_to_first_answer_ms", QString::number(ms, 'f', 1).toStdString());
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith("Get: "));
}
TEST_F(StartupTest, MessagesAreCentredOnTheWindowAndTheScreen)
{
    // The real message box; the test reads where it opened and closes it.
    std::unique_ptr<MessageSeam> recording = MessageSeam::install(nullptr);
    QRect boxGeometry;
    QTimer closer;
    int tries = 0;
    // Fires every 10 ms from inside the message box's own event loop, which is how it can close
    // the box that makeForm waits on.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            boxGeometry = box->frameGeometry();
            box->done(QMessageBox::Ok);
        } else if (++tries > 500) {
            // Never seen as the modal window: close whatever box is open so the test ends.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                // After 500 ticks, about 5 s, any visible message box is closed so that makeForm
                // returns.
                if (auto* other = qobject_cast<QMessageBox*>(widget); other && other->isVisible())
                    other->done(QMessageBox::Ok);
            }
        }
    });
    closer.start(10);
    // With no switches the form shows its no-parameter message, here as a real box.
    auto form = makeForm({});
    closer.stop();
    // Reinstalling the recording seam returned by install(nullptr) restores message capture for
    // the fixture.
    MessageSeam::install(std::move(recording));

    ASSERT_TRUE(boxGeometry.isValid());
    const QPoint screenCentre = form->screen()->availableGeometry().center();
    // Both the window and the box must be centred within 40 pixels of Manhattan distance from the
    // centre of the screen's available area.
    EXPECT_LE((form->frameGeometry().center() - screenCentre).manhattanLength(), 40);
    EXPECT_LE((boxGeometry.center() - screenCentre).manhattanLength(), 40)
        << boxGeometry.x() << "," << boxGeometry.y();
}
TEST_F(StartupTest, ClosingDoesNotWaitForAnswersThatWillNotCome)
{
    startDevice();
    ASSERT_TRUE(m_device.setSilent(true));
    // The first poll and the probe's reads are now on their way to the silent device.
    auto form = makeDeviceForm();
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::Running);

    // Waiting for answers would handle events meanwhile (this timer among them).
    bool destroying = false;
    bool handledWhileDestroying = false;
    // A zero-delay timer fires only when events are processed, so it records true only if
    // destruction ran an event loop.
    QTimer::singleShot(0, [&] { handledWhileDestroying = destroying; });
    QElapsedTimer timer;
    timer.start();
    destroying = true;
    // Destroys the form with requests outstanding; the elapsed time is printed and recorded, not
    // bounded.
    form.reset();
    destroying = false;
    const double ms = timer.nsecsElapsed() / 1e6;
    EXPECT_FALSE(handledWhileDestroying);
    std::printf("main window closed with requests outstanding in %.1f ms\n", ms);
    RecordProperty("close_with_outstanding_requests_ms", QString::number(ms, 'f', 1).toStdString());
}
} // namespace
