/*
 * Drives the TFM_Sytem and TFM_Misc pages against a simulated device that each module starts with
 * its own arguments, and checks what each button writes to, restarts or resets on that device. The
 * fixture counts restarts and resets from the device's log entries. It replaces every modal dialog
 * with a recorder that notes the Please-wait windows and accepts them at once. It can also make
 * the device stop answering by setting its restart object directly. Each test or case runs in the
 * same order: start the module, open the page, install the recorder, act, then compare the device
 * state, the messages and the recorded wait windows.
 */
#include "common/PageFixture.h"
#include "pages/TFM_Misc.h"
#include "pages/TFM_Sytem.h"
#include "shell/TFM_Waiting.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Every case of the first test expects exactly this one confirmation, whether it is answered OK or
// Cancel.
const QString kQuestion = QStringLiteral("Device will reboot, continue?");
const QString kUserLimit = QStringLiteral("adUserLimit.0"); // factory value 32
// These objects are written straight to the device through setDeviceInteger, not through a page.
const QString kUserLimitOid = QStringLiteral("1.3.6.1.4.1.32473.11.37.4.2.6.2");
const QString kSysRestartOid = QStringLiteral("1.3.6.1.4.1.32473.11.37.4.3.2.1");

class SystemPagesTest : public PageFixture
{
protected:
    // How many entries of the device's log contain text.
    int logCount(const QString& text) const
    {
        // Entries are counted, not just found, because a restore followed by a restart logs the
        // same text twice. Each entry adds the bool of the && below, so 0 or 1.
        int count = 0;
        const auto state = deviceState();
        for (auto it = state.begin(); it != state.end(); ++it)
            count += it.key().startsWith(QLatin1String("log.")) && it.value().contains(text);
        return count;
    }
    // Records each Please-wait window as "caption | third line" and closes it at once.
    void recordWaits()
    {
        // Accepted is returned at once, so the click that opened a wait window returns without
        // anyone closing it.
        seam().onModal = [this](QDialog* dialog) {
            auto* waiting = qobject_cast<TFM_Waiting*>(dialog);
            // A dialog that is not a TFM_Waiting is still recorded, with an empty second part, so
            // an unexpected dialog shows in the comparison. " | own" is added only when the wait
            // window carries ownRestartRequest.
            m_waits << dialog->windowTitle() + QStringLiteral(" | ") +
                           (waiting ? waiting->Label3->text() : QString()) +
                           (waiting && waiting->ownRestartRequest ? QStringLiteral(" | own")
                                                                  : QString());
            return int(QDialog::Accepted);
        };
    }
    // Makes the device stop answering (it restarts and stays away for the restart time).
    void silenceDevice()
    {
        // The helper waits for the log entry instead of returning right after the set, so later
        // clicks meet a device that has really gone. A failing ASSERT here leaves only this
        // helper, not the calling test.
        ASSERT_TRUE(setDeviceInteger(kSysRestartOid, 1));
        ASSERT_TRUE(QTest::qWaitFor([this] { return logCount("System restarting") == 1; }, 5000));
    }
    // Ends the module and forgets the wait windows seen.
    void endModule()
    {
        // The records are cleared so the next case of a loop compares only its own wait windows.
        PageFixture::endModule();
        m_waits.clear();
    }
    // Holds the recorder's entries in the order the windows opened.
    QStringList m_waits;
};

// One button press with its answer, and the expected result: the user limit text, the counts of
// restart and reset log entries, and the single wait record, or nullptr for none.
struct SystemCase
{
    const char* button;
    QMessageBox::StandardButton answer;
    const char* userLimitAfter;
    int restarts;
    int resets;
    const char* wait;
};

} // namespace

TEST_F(SystemPagesTest, RestartRestoreAndCancelAgainstTheDevice)
{
    // Every case starts with the user limit at 50. A restore therefore shows as the return to 32
    // with one reset, and a restart as 50 kept. Cancel touches nothing and opens no wait window.
    // The restore's wait text differs from the restart's: its caption ends in "!" and its third
    // line gives the address.
    const SystemCase cases[] = {
        {"Button1", QMessageBox::Ok, "50", 1, 0,
         "System is rebooting, please waiting..... | The device is restarting."},
        {"Button2", QMessageBox::Ok, "32", 1, 1,
         "System is rebooting, please waiting.....! | The system IP will be 192.168.0.50 !"},
        {"Button1", QMessageBox::Cancel, "50", 0, 0, nullptr},
        {"Button2", QMessageBox::Cancel, "50", 0, 0, nullptr},
    };
    for (const SystemCase& c : cases) {
        // Labels failures, for example "Button2 Cancel".
        SCOPED_TRACE(std::string(c.button) + (c.answer == QMessageBox::Ok ? " OK" : " Cancel"));
        startModule({QStringLiteral("--set"), QStringLiteral("adUserLimit.0=50")});
        ASSERT_NE(open<TFM_Sytem>(QStringLiteral("tSystem2")), nullptr);
        recordWaits();
        seam().answer = c.answer;
        control<QPushButton>(c.button)->click();

        EXPECT_EQ(messageTexts(), QStringList{kQuestion});
        EXPECT_EQ(seam().messages.value(0).title, QStringLiteral("Warning"));
        EXPECT_EQ(m_waits, c.wait ? QStringList{QString::fromUtf8(c.wait)} : QStringList{});
        // The restart is logged a little later, so the test waits up to 5 s before the exact
        // counts below. Cancel cases skip the wait and check that no entry appears.
        if (c.restarts) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return logCount("System restarting") == 1; }, 5000));
        }
        EXPECT_EQ(logCount("System restarting"), c.restarts);
        EXPECT_EQ(logCount("Factory defaults restored"), c.resets);
        EXPECT_EQ(deviceState(kUserLimit), QString::fromUtf8(c.userLimitAfter));
        endModule();
    }
}

// A Restore leaves "True" in the restore box; the Restart that follows must not reset the
// device again.
TEST_F(SystemPagesTest, RestartAfterRestoreDoesNotResetAgain)
{
    // A restart time of 0.3 s brings the device back quickly. A count of 2 for "System started"
    // means it is up again after the restore: one start at module start, one after the restore.
    startModule({QStringLiteral("--restart-time"), QStringLiteral("0.3")});
    ASSERT_NE(open<TFM_Sytem>(QStringLiteral("tSystem2")), nullptr);
    recordWaits();
    control<QPushButton>("Button2")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return logCount("System started") == 2; }, 10000));
    ASSERT_EQ(logCount("Factory defaults restored"), 1);

    // The user limit goes back to 50 so that the later check proves the restart did not reset it
    // to 32.
    ASSERT_TRUE(setDeviceInteger(kUserLimitOid, 50));
    control<QPushButton>("Button1")->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return logCount("System restarting") == 2; }, 5000));
    EXPECT_EQ(logCount("Factory defaults restored"), 1);
    EXPECT_EQ(deviceState(kUserLimit), QStringLiteral("50"));
    // One wait window for the restore and one for the restart.
    EXPECT_EQ(m_waits.size(), 2);
}

TEST_F(SystemPagesTest, SilentDeviceGivesErrorAndNoWaitWindow)
{
    // A 60 s restart time keeps the silenced device away for the whole test.
    startModule({QStringLiteral("--restart-time"), QStringLiteral("60")});
    ASSERT_NE(open<TFM_Sytem>(QStringLiteral("tSystem2")), nullptr);
    recordWaits();
    silenceDevice();
    control<QPushButton>("Button2")->click();
    EXPECT_EQ(statusText(), QStringLiteral("Setting Error!"));
    // The failed write opens no Please-wait window.
    EXPECT_EQ(seam().modalCount, 0);
    EXPECT_EQ(logCount("Factory defaults restored"), 0);
    // The page is not left locked after the error.
    EXPECT_TRUE(closePage());
}

// One Telnet choice with the timeout text to pick and the device values expected afterwards.
struct ConsoleCase
{
    const char* status;
    const char* timeout; // nullptr: left as read
    bool timeoutEnabled;
    const char* telnetAfter;
    const char* timeoutAfter;
};

// With Telnet off the timeout cannot be changed, and Apply still writes the one shown.
TEST_F(SystemPagesTest, MiscWritesTelnetAndTimeout)
{
    // A device timeout of 2 shows as "3 Mins", and "10 Mins" is written as 4, so the stored value
    // is a code, not the minutes shown. With Telnet disabled the combo stays at "3 Mins" and 2 is
    // written back.
    const ConsoleCase cases[] = {
        {"Enable", "10 Mins", true, "1", "4"},
        {"Disable", nullptr, false, "0", "2"},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(c.status);
        startModule({QStringLiteral("--profile"), QStringLiteral("C"), QStringLiteral("--set"),
                     QStringLiteral("timeout.0=2"), QStringLiteral("--set"),
                     QStringLiteral("telnet.0=1")});
        ASSERT_NE(open<TFM_Misc>(QStringLiteral("tMisc1")), nullptr);
        recordWaits();
        auto* status = control<QComboBox>("CB_Status");
        auto* timeout = control<QComboBox>("CB_Timeout");
        // Confirms the read value before any change, so the written value is known to come from
        // the page.
        ASSERT_EQ(timeout->currentText(), QStringLiteral("3 Mins"));
        status->setCurrentText(QString::fromUtf8(c.status));
        EXPECT_EQ(timeout->isEnabled(), c.timeoutEnabled);
        if (c.timeout)
            timeout->setCurrentText(QString::fromUtf8(c.timeout));
        control<QPushButton>("Bt_Apply")->click();

        EXPECT_EQ(deviceState(QStringLiteral("telnet.0")), QString::fromUtf8(c.telnetAfter));
        EXPECT_EQ(deviceState(QStringLiteral("timeout.0")), QString::fromUtf8(c.timeoutAfter));
        // Both cases announce a device restart flagged as the page's own request, even when only
        // Telnet changed.
        EXPECT_EQ(m_waits,
                  QStringList{QStringLiteral("Please wait | The device is restarting. | own")});
        endModule();
    }
}

TEST_F(SystemPagesTest, MiscFailedWriteShowsErrorAndNoWaitWindow)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("C"), QStringLiteral("--restart-time"),
                 QStringLiteral("60")});
    ASSERT_NE(open<TFM_Misc>(QStringLiteral("tMisc1")), nullptr);
    recordWaits();
    // The device is silenced after the page has read everything, so only the write fails.
    silenceDevice();
    control<QComboBox>("CB_Status")->setCurrentText(QStringLiteral("Disable"));
    control<QPushButton>("Bt_Apply")->click();
    EXPECT_EQ(statusText(), QStringLiteral("Setting Error!"));
    EXPECT_EQ(seam().modalCount, 0);
    // telnet.0 still reads 1, so Disable never reached the device.
    EXPECT_EQ(deviceState(QStringLiteral("telnet.0")), QStringLiteral("1"));
}

// Settings the page could not read are not written, and no restart is announced for them.
TEST_F(SystemPagesTest, MiscAfterFailedReadWritesNothing)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("C"), QStringLiteral("--set"),
                 QStringLiteral("timeout.0=2")});
    // The device is silent only while the page loads, with a 30 s open timeout to outlast its
    // reads. It answers again before Apply, so the refusal comes from the failed reads and not
    // from the device.
    ASSERT_TRUE(m_device.setSilent(true));
    ASSERT_NE(open<TFM_Misc>(QStringLiteral("tMisc1"), 30000), nullptr);
    ASSERT_TRUE(m_device.setSilent(false));
    recordWaits();
    control<QComboBox>("CB_Status")->setCurrentText(QStringLiteral("Disable"));
    control<QPushButton>("Bt_Apply")->click();
    EXPECT_EQ(statusText(), QStringLiteral("Setting Error!"));
    EXPECT_EQ(seam().modalCount, 0);
    EXPECT_EQ(deviceState(QStringLiteral("telnet.0")), QStringLiteral("1"));
    // timeout.0 keeps its start value of 2.
    EXPECT_EQ(deviceState(QStringLiteral("timeout.0")), QStringLiteral("2"));
}
