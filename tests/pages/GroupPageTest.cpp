/*
 * These tests drive the grouping page against a simulated device. Each test starts the module with
 * simulator arguments, opens the page, edits the user limit and presses Apply, then checks the
 * device's values, the messages shown and the status text. The fixture accepts every modal dialog
 * at once. It records the restart delay of each wait window that carries its own restart request,
 * so a test can tell whether a write was followed by a restart wait.
 */
#include "common/PageFixture.h"
#include "pages/TFM_Group.h"
#include "shell/TFM_Waiting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kRefusal = QStringLiteral("Please input a number between 0 and 64.");
const QString kSysRestartOid = QStringLiteral("1.3.6.1.4.1.32473.11.37.4.3.2.1");

class GroupPageTest : public PageFixture
{
protected:
    // Profile A comes first, so a test's own arguments come after it. The modal hook is installed
    // only once the page is open.
    void openGrouping(const QStringList& simArgs)
    {
        startModule(QStringList{QStringLiteral("--profile"), QStringLiteral("A")} + simArgs);
        ASSERT_NE(open<TFM_Group>(QStringLiteral("adGrouping2")), nullptr);
        seam().onModal = [this](QDialog* dialog) {
            auto* waiting = qobject_cast<TFM_Waiting*>(dialog);
            if (waiting && waiting->ownRestartRequest)
                m_restartDelays << waiting->restartDelay;
            return int(QDialog::Accepted);
        };
    }
    void apply() { press("Bt_Apply"); }
    // Filled by the modal hook, one entry per wait window. The looping tests clear it between
    // cases.
    QList<int> m_restartDelays;
};

struct LimitCase
{
    // Each case gives the text typed into the limit edit, the user limit the device must hold
    // after Apply, and whether the page refuses the value.
    const char* text;
    const char* deviceAfter;
    bool refused;
};

} // namespace

TEST_F(GroupPageTest, UserLimitIsCheckedBeforeItIsWritten)
{
    // 64 is the highest value accepted. 65 is refused and the device keeps its 20. Empty text is
    // not refused and writes 0.
    const LimitCase cases[] = {
        {"64", "64", false},
        {"65", "20", true},
        {"", "0", false},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.text);
        openGrouping({QStringLiteral("--set"), QStringLiteral("adUserLimit.0=20"),
                      QStringLiteral("--set"), QStringLiteral("adLoadBalance.0=1")});
        auto* limit = control<QLineEdit>("Ed_UsrL");
        ASSERT_EQ(limit->text(), QStringLiteral("20"));
        limit->setText(QString::fromUtf8(c.text));
        apply();

        EXPECT_EQ(deviceState(QStringLiteral("adUserLimit.0")), QString::fromUtf8(c.deviceAfter));
        if (c.refused) {
            EXPECT_EQ(messageTexts(), QStringList{kRefusal});
            EXPECT_EQ(seam().messages.value(0).title, QStringLiteral("Error"));
            // A refused value is cleared from the edit rather than restored.
            EXPECT_EQ(limit->text(), QString());
            EXPECT_TRUE(m_restartDelays.isEmpty());
        } else {
            EXPECT_EQ(messageTexts(), QStringList{});
            EXPECT_EQ(statusText(), QStringLiteral("Setting OK!"));
            // A successful write shows exactly one wait window, with a delay of 5.
            EXPECT_EQ(m_restartDelays, QList<int>{5});
        }
        // Dropping the page and form and stopping the device lets the next case start a fresh
        // module. Clearing the messages and delays keeps one case's checks from seeing another's.
        m_page.reset();
        m_form.reset();
        m_device.stop();
        seam().messages.clear();
        m_restartDelays.clear();
    }
}

struct RuleCase
{
    const char* apMode;
    const char* loadBalance;
    bool settingsEnabled;
    bool limitReadOnly;
};

// Outside access-point mode load balance and link integrity are locked, and Apply still
// writes what they show together with the user limit.
TEST_F(GroupPageTest, ModeAndLoadBalanceDecideWhatCanBeChanged)
{
    // The cases pair the AP mode with load balance. Mode 1 with load balance on leaves everything
    // editable. Turning load balance off makes the limit read-only. Mode 4 disables both combos.
    // The test's setText bypasses read-only, so Apply writes 7 in every case.
    const RuleCase cases[] = {
        {"1", "1", true, false},
        {"1", "0", true, true},
        {"4", "1", false, false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(std::string(c.apMode) + "/" + c.loadBalance);
        openGrouping({QStringLiteral("--set"), QStringLiteral("adAPMode.1=") + c.apMode,
                      QStringLiteral("--set"), QStringLiteral("adLoadBalance.0=") + c.loadBalance,
                      QStringLiteral("--set"), QStringLiteral("adLinkIntegrate.0=1")});
        EXPECT_EQ(control<QComboBox>("CB_LoadB")->isEnabled(), c.settingsEnabled);
        EXPECT_EQ(control<QComboBox>("CB_LinkInt")->isEnabled(), c.settingsEnabled);
        EXPECT_EQ(control<QLineEdit>("Ed_UsrL")->isReadOnly(), c.limitReadOnly);
        EXPECT_EQ(control<QLineEdit>("Ed_EthLS")->text(), QStringLiteral("Up"));
        control<QLineEdit>("Ed_UsrL")->setText(QStringLiteral("7"));
        apply();
        EXPECT_EQ(statusText(), QStringLiteral("Setting OK!"));
        EXPECT_EQ(deviceState(QStringLiteral("adUserLimit.0")), QStringLiteral("7"));
        EXPECT_EQ(deviceState(QStringLiteral("adLoadBalance.0")), QString::fromUtf8(c.loadBalance));
        EXPECT_EQ(deviceState(QStringLiteral("adLinkIntegrate.0")), QStringLiteral("1"));
        m_page.reset();
        m_form.reset();
        m_device.stop();
    }
}

TEST_F(GroupPageTest, FailedWriteShowsErrorAndNoWaitWindow)
{
    openGrouping({QStringLiteral("--restart-time"), QStringLiteral("60")});
    // The failed write must leave the user limit untouched.
    ASSERT_TRUE(setDeviceInteger(kSysRestartOid, 1)); // the device stops answering
    control<QLineEdit>("Ed_UsrL")->setText(QStringLiteral("9"));
    apply();
    EXPECT_EQ(statusText(), QStringLiteral("Setting Error!"));
    // A modal count of zero means no wait window followed the failure.
    EXPECT_EQ(seam().modalCount, 0);
    // With no --set, profile A starts the limit at 32, and the failed write leaves it there.
    EXPECT_EQ(deviceState(QStringLiteral("adUserLimit.0")), QStringLiteral("32"));
}

// After a failed read the settings the user could not see are not written back; the user
// limit typed is, and the next Refresh reads everything again.
TEST_F(GroupPageTest, SettingsNotReadAreNotWrittenBack)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("A"), QStringLiteral("--set"),
                 QStringLiteral("adLoadBalance.0=1"), QStringLiteral("--set"),
                 QStringLiteral("adLinkIntegrate.0=1")});
    // Silencing the device before opening makes the page's initial read fail. The longer 30000
    // timeout gives that failed read time to end.
    ASSERT_TRUE(m_device.setSilent(true));
    ASSERT_NE(open<TFM_Group>(QStringLiteral("adGrouping2"), 30000), nullptr);
    ASSERT_EQ(control<QComboBox>("CB_LoadB")->currentIndex(), -1);
    EXPECT_FALSE(control<QComboBox>("CB_LoadB")->isEnabled());
    ASSERT_TRUE(m_device.setSilent(false));

    control<QLineEdit>("Ed_UsrL")->setText(QStringLiteral("12"));
    apply();
    EXPECT_EQ(statusText(), QStringLiteral("Setting OK!"));
    EXPECT_EQ(deviceState(QStringLiteral("adUserLimit.0")), QStringLiteral("12"));
    // Load balance and link integrity keep their --set values, so the unread combos were not
    // written back.
    EXPECT_EQ(deviceState(QStringLiteral("adLoadBalance.0")), QStringLiteral("1"));
    EXPECT_EQ(deviceState(QStringLiteral("adLinkIntegrate.0")), QStringLiteral("1"));

    press("Bt_Refresh");
    // After Refresh the combos are read again and enabled.
    EXPECT_EQ(control<QComboBox>("CB_LoadB")->currentText(), QStringLiteral("Enable"));
    EXPECT_TRUE(control<QComboBox>("CB_LoadB")->isEnabled());
}
