/*
 * Tests the MAC filter page and its MAC list window against a simulated device. Page tests set
 * combo boxes, press Apply, and check the device objects, the status text and whether the restart
 * wait ran. The MAC list window is a modal dialog that the fixture catches in seam().onModal. The
 * fixture shows it, waits until both lists are read, and runs the test's work inside; entry
 * dialogs opened from there are answered by the entry function. Looping cases call endModule, so
 * each begins from the profile's values.
 */
#include "common/PageFixture.h"
#include "pages/PageForm.h"
#include "pages/TFM_Filter.h"
#include "pages/TFM_FilterMAC.h"
#include "pages/TFM_MACAddr.h"
#include "shell/TFM_Waiting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

namespace {

// Device object for the wireless access control choice, checked by several tests.
const QString kAccessControl = QStringLiteral("adAccSettingWirelessAccessControl.1");

// Turns a brace list of C strings into module arguments.
QStringList args(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out << QLatin1String(a);
    return out;
}

} // namespace

class FilterPage : public PageFixture
{
protected:
    // Opens the MAC list window from the filter page and runs work in it once both lists
    // arrived; the entry dialog is answered by entry (Rejected when none is set).
    void withMacList(const std::function<void(TFM_FilterMAC&)>& work)
    {
        bool ran = false;
        // Every modal dialog passes through this hook. Entry dialogs opened from the window are
        // checked first and answered by entry, and any other dialog is refused.
        seam().onModal = [&](QDialog* dialog) {
            if (auto* entryDialog = qobject_cast<TFM_MACAddr*>(dialog))
                return entry ? entry(*entryDialog) : int(QDialog::Rejected);
            auto* window = qobject_cast<TFM_FilterMAC*>(dialog);
            if (!window)
                return int(QDialog::Rejected);
            window->show();
            EXPECT_TRUE(waitListed(*window));
            work(*window);
            ran = true;
            // Waits again so reads started by work finish before the window is dismissed with
            // Rejected.
            EXPECT_TRUE(waitListed(*window));
            return int(QDialog::Rejected);
        };
        QPushButton* open = control<QPushButton>("Bt_MacTaba");
        // The button is only enabled for filter choices that use the MAC list.
        ASSERT_TRUE(open && open->isEnabled());
        open->click();
        EXPECT_TRUE(ran) << "the MAC list window was not shown";
    }
    static bool waitListed(TFM_FilterMAC& window)
    {
        // Polls for up to 15 seconds until the window reports that it is idle.
        return QTest::qWaitFor([&window] { return window.IsIdle(); }, 15000);
    }
    // Types text into the entry dialog and applies it.
    std::function<int(TFM_MACAddr&)> typing(const QString& text)
    {
        // Returns whatever result the dialog set after Apply, so a refused MAC leaves the dialog's
        // own result.
        return [text](TFM_MACAddr& dialog) {
            dialog.Ed_MACAddr->setText(text);
            dialog.Bt_Apply->click();
            return dialog.result();
        };
    }
    // Each line becomes "number MAC", e.g. "1 001122334455", from columns 0 and 1 of the user
    // list.
    static QStringList shownMacs(TFM_FilterMAC& window)
    {
        QStringList macs;
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("User_ListView"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            macs << list->topLevelItem(i)->text(0) + QLatin1Char(' ') +
                        list->topLevelItem(i)->text(1);
        return macs;
    }
    static void selectUserLine(TFM_FilterMAC& window, int line)
    {
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("User_ListView"));
        list->setCurrentItem(list->topLevelItem(line));
    }
    static void press(TFM_FilterMAC& window, const char* name)
    {
        auto* button = window.findChild<QPushButton*>(QLatin1String(name));
        // Asserts that the button is enabled first, because clicking a disabled Qt button does
        // nothing and would hide the fault.
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }

    // Answers entry dialogs; when empty they are treated as Rejected.
    std::function<int(TFM_MACAddr&)> entry;
};

// The page shows the device's settings and writes the user's choice, then waits for the
// restart; "Disable" offers no MAC list.
TEST_F(FilterPage, AppliesChoicesAndWaitsForTheRestart)
{
    // Internal station connection 0 makes that box start on "Disable".
    startModule(args({"--profile", "B", "--set", "adInternalStationConnection.1=0"}));
    ASSERT_NE(open<TFM_Filter>(QStringLiteral("adFilters2")), nullptr);
    auto* access = control<QComboBox>("CB_ACa");
    auto* station = control<QComboBox>("CB_InSCa");
    auto* ethernet = control<QComboBox>("CB_E2WAa");
    EXPECT_EQ(access->currentText(), QStringLiteral("Disable"));
    EXPECT_EQ(station->currentText(), QStringLiteral("Disable"));
    EXPECT_EQ(ethernet->currentText(), QStringLiteral("Enable"));
    EXPECT_FALSE(control<QPushButton>("Bt_MacTaba")->isEnabled());
    EXPECT_FALSE(control<QComboBox>("CB_InSCBa")->isVisibleTo(m_page.get()));

    // Choosing "Reject" enables the MAC list button.
    access->setCurrentIndex(access->findText(QStringLiteral("Reject")));
    EXPECT_TRUE(control<QPushButton>("Bt_MacTaba")->isEnabled());
    station->setCurrentIndex(station->findText(QStringLiteral("Enable")));
    ethernet->setCurrentIndex(ethernet->findText(QStringLiteral("Disable")));
    QString waited;
    // Records the title of the restart-wait dialog and accepts every dialog.
    seam().onModal = [&waited](QDialog* dialog) {
        if (qobject_cast<TFM_Waiting*>(dialog))
            waited = dialog->windowTitle();
        return int(QDialog::Accepted);
    };
    control<QPushButton>("Bt_Apply")->click();

    // Reject is written as "2", Enable as "1" and Disable as "0".
    EXPECT_EQ(deviceState(kAccessControl), QStringLiteral("2"));
    EXPECT_EQ(deviceState(QStringLiteral("adInternalStationConnection.1")), QStringLiteral("1"));
    EXPECT_EQ(deviceState(QStringLiteral("adEthernet2WLANAccess.1")), QStringLiteral("0"));
    EXPECT_EQ(waited, QStringLiteral("Please wait"));
}

// A write the device never answers is reported, and no restart is awaited.
TEST_F(FilterPage, FailedWriteShowsErrorWithoutWaiting)
{
    startModule(args({"--profile", "B"}));
    ASSERT_NE(open<TFM_Filter>(QStringLiteral("adFilters2")), nullptr);
    auto* access = control<QComboBox>("CB_ACa");
    access->setCurrentIndex(access->findText(QStringLiteral("Accept")));
    // The device stops before Apply, so the write gets no answer.
    m_device.stop();
    control<QPushButton>("Bt_Apply")->click();
    EXPECT_EQ(statusText(), QStringLiteral("Setting Error!"));
    EXPECT_EQ(seam().modalCount, 0);
    // The stored value stays the profile's "3".
    EXPECT_EQ(deviceState(kAccessControl), QStringLiteral("3"));
}

// Settings the device never gave are not written back: Apply is not offered, and the
// failure is shown.
TEST_F(FilterPage, UnreadSettingsOfferNoApply)
{
    startModule(args({"--profile", "B"}));
    // Stopped before the page opens, so its first read times out; the 30-second limit allows for
    // that.
    m_device.stop();
    ASSERT_NE(open<TFM_Filter>(QStringLiteral("adFilters2"), 30000), nullptr);
    EXPECT_FALSE(control<QPushButton>("Bt_Apply")->isEnabled());
    EXPECT_TRUE(statusText().contains(QStringLiteral("timed out"))) << statusText().toStdString();
}

// Add, Set and Del through the entry dialog, against the MAC list the device holds.
TEST_F(FilterPage, MacListEdits)
{
    struct Case
    {
        const char* name;
        const char* button;
        int line; // user line selected first (-1: none)
        const char* typed;
        QStringList device; // entries 1 to 3 afterwards
        QString message;
    };
    // a and b fill entries 1 and 2, and zero marks a free entry.
    const QString a = QStringLiteral("001122334455");
    const QString b = QStringLiteral("00A0C5BBCC02");
    const QString zero = QStringLiteral("000000000000");
    // MACs are compared without regard to case and stored in upper case; a MAC equal to the free
    // filler or shorter than 12 characters is refused. The expected messages match the page's
    // texts, trailing space included.
    const Case cases[] = {
        {"add fills the first free entry",
         "Bt_Add",
         -1,
         "00a0c5ddee03",
         {a, b, "00A0C5DDEE03"},
         {}},
        {"add of a held MAC in lower case",
         "Bt_Add",
         -1,
         "00a0c5bbcc02",
         {a, b, zero},
         "Reject: The MAC already exists "},
        {"add of a short MAC",
         "Bt_Add",
         -1,
         "00A0C5",
         {a, b, zero},
         "The length is 12 in MAC Address."},
        {"add of the free filler",
         "Bt_Add",
         -1,
         "000000000000",
         {a, b, zero},
         "Please input a valid MAC Address."},
        {"set changes the chosen entry",
         "Bt_Set",
         1,
         "00A0C5FFFF09",
         {a, "00A0C5FFFF09", zero},
         {}},
        {"set to its own MAC", "Bt_Set", 1, "00a0c5bbcc02", {a, b, zero}, {}},
        {"set to another entry's MAC",
         "Bt_Set",
         1,
         "001122334455",
         {a, b, zero},
         "Reject: The MAC already exists "},
        {"del frees the chosen entry", "Bt_Del", 0, "", {zero, b, zero}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Access control is set to 1 and entry 2 holds b, so entry 3 is the first free one.
        startModule(args({"--profile", "B", "--set", "adAccSettingWirelessAccessControl.1=1",
                          "--set", "adAccMACAddress.2=00A0C5BBCC02"}));
        ASSERT_NE(open<TFM_Filter>(QStringLiteral("adFilters2")), nullptr);
        entry = typing(QString::fromLatin1(c.typed));
        QStringList shown;
        withMacList([&](TFM_FilterMAC& window) {
            EXPECT_EQ(shownMacs(window).join(", "), "1 " + a + ", 2 " + b);
            if (c.line >= 0)
                selectUserLine(window, c.line);
            press(window, c.button);
            EXPECT_TRUE(waitListed(window));
            shown = shownMacs(window);
        });
        QStringList device;
        // Entries 1 to 3 as the device holds them after the window closed.
        for (int i = 1; i <= 3; ++i)
            device << deviceState(QStringLiteral("adAccMACAddress.%1").arg(i));
        EXPECT_EQ(device.join(", "), c.device.join(", "));
        EXPECT_EQ(messageTexts().join("|"), c.message);
        // The window lists what the device holds now, numbered without gaps.
        QStringList expected;
        // Zero entries are skipped and the rest numbered in order, e.g. device {zero, b, zero}
        // gives "1 00A0C5BBCC02".
        for (const QString& mac : device)
            if (mac != zero)
                expected << QString::number(expected.size() + 1) + QLatin1Char(' ') + mac;
        EXPECT_EQ(shown.join(", "), expected.join(", "));
        endModule(); // the next case starts from factory values
    }
}

// With every entry used there is nothing to add; a selected line can still be changed.
TEST_F(FilterPage, FullListOffersNoAdd)
{
    // Setting adAccMACAddress without an index is expected to fill the list, which then shows 16
    // lines.
    startModule(args({"--profile", "B", "--set", "adAccSettingWirelessAccessControl.1=2", "--set",
                      "adAccMACAddress=00A0C5000001"}));
    ASSERT_NE(open<TFM_Filter>(QStringLiteral("adFilters2")), nullptr);
    withMacList([&](TFM_FilterMAC& window) {
        auto* add = window.findChild<QPushButton*>(QStringLiteral("Bt_Add"));
        EXPECT_EQ(shownMacs(window).size(), 16);
        EXPECT_FALSE(add->isEnabled());
        selectUserLine(window, 15);
        EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("Bt_Set"))->isEnabled());
        // After Refresh rereads the full list, Add must stay disabled.
        press(window, "Bt_Rfrsh");
        EXPECT_TRUE(waitListed(window));
        EXPECT_FALSE(add->isEnabled());
    });
}

// The window can always be closed: after a cancelled Add, while the list is being read, and
// after a read the device never answered (only Refresh is offered then).
TEST_F(FilterPage, MacListWindowCanBeClosed)
{
    startModule(args({"--profile", "B", "--set", "adAccSettingWirelessAccessControl.1=1"}));
    ASSERT_NE(open<TFM_Filter>(QStringLiteral("adFilters2")), nullptr);
    withMacList([&](TFM_FilterMAC& window) {
        // With entry unset the dialog is Rejected, so entry 2 stays free.
        press(window, "Bt_Add");
        EXPECT_EQ(deviceState(QStringLiteral("adAccMACAddress.2")), QStringLiteral("000000000000"));
        window.close();
        EXPECT_FALSE(window.isVisible());
    });
    withMacList([&](TFM_FilterMAC& window) {
        press(window, "Bt_Rfrsh");
        // Closed while the Refresh read is still running.
        ASSERT_TRUE(window.IsBusy());
        window.close();
        EXPECT_FALSE(window.isVisible());
    });

    // With the device stopped, the third window's reads go unanswered.
    m_device.stop();
    withMacList([&](TFM_FilterMAC& window) {
        for (const char* name : {"Bt_Add", "Bt_Set", "Bt_Del"})
            EXPECT_FALSE(window.findChild<QPushButton*>(QLatin1String(name))->isEnabled()) << name;
        EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("Bt_Rfrsh"))->isEnabled());
        EXPECT_FALSE(window.IsBusy());
        window.close();
        EXPECT_FALSE(window.isVisible());
    });
}
