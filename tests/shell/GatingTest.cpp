/*
 * Checks how TMainForm shows or hides menu items and picks pages from values read off a simulated
 * device. Each case starts the simulator with a profile and overrides, builds a form, and waits
 * for an answered poll and filled cells. It then fires aboutToShow on three menus and compares
 * seven item visibilities, the firmware cell, and the page names chosen for the admin and
 * Multi-SSID items. The form and simulator are torn down on each pass, so every case starts fresh.
 */
#include "common/MainFormFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace {
using GatingTest = MainFormFixture;

// Fields hold, in order, the visibility of Mode, Encryption, Multi-SSID, Grouping, Miscellaneous,
// Client Info and Log.
struct Visibility
{
    bool mode, encryption, multiSsid, grouping, misc, clientInfo, log;
};

// simArgs goes to the simulator, and firmware is the expected Ed_FwVer text. adminPage and
// multiSsidPage are the names pageNameFor should return, where an empty string means no page.
struct ProfileCase
{
    const char* name;
    QStringList simArgs;
    const char* firmware;
    Visibility expected;
    const char* adminPage;
    const char* multiSsidPage;
};

// Fires aboutToShow on all three menus before reading any item, because visibility is set only
// when a menu opens. The braced result must list items in Visibility's field order.
Visibility gate(TMainForm& form)
{
    for (const char* name : {"advanced2", "tools2", "status2"})
        emit MainFormFixture::menu(form, name)->aboutToShow();
    const auto shown = [&form](const char* name) {
        return MainFormFixture::menuItem(form, name)->isVisible();
    };
    return {shown("adMode1"), shown("adEncryption2"), shown("Ad_MultiSSID"), shown("adGrouping2"),
            shown("tMisc1"),  shown("Client1"),       shown("SystemLog")};
}

void expectVisibility(const Visibility& got, const Visibility& want, const char* name)
{
    EXPECT_EQ(got.mode, want.mode) << name << ": Mode";
    EXPECT_EQ(got.encryption, want.encryption) << name << ": Encryption";
    EXPECT_EQ(got.multiSsid, want.multiSsid) << name << ": Multi-SSID";
    EXPECT_EQ(got.grouping, want.grouping) << name << ": Grouping";
    EXPECT_EQ(got.misc, want.misc) << name << ": Miscellaneous";
    EXPECT_EQ(got.clientInfo, want.clientInfo) << name << ": Client Info";
    EXPECT_EQ(got.log, want.log) << name << ": Log";
}

TEST_F(GatingTest, MenusFollowTheSimulatedFirmware)
{
    // The displayed firmware gets a leading v unless it already has one, so an empty cell shows
    // just v. When clientinfosupported is absent, Client Info follows the firmware generation:
    // 2.31 shows it, while 1.5 and an empty value hide it. functionversion=1 hides Multi-SSID, and
    // mssidisolatedsecurity=2 leaves that item with no page.
    const ProfileCase cases[] = {
        {"profile A",
         {"--profile", "A"},
         "v2.40",
         {false, false, true, true, false, true, true},
         "TFM_AdminNew",
         "TFM_MultiSSIDNewForm"},
        {"profile B",
         {"--profile", "B"},
         "v2.40",
         {false, false, true, false, false, true, true},
         "TFM_AdminNew",
         "TFM_MultiSSIDForm"},
        {"profile C",
         {"--profile", "C"},
         "v2.30",
         {true, true, false, false, true, true, true},
         "TFM_Admin",
         "TFM_MultiSSIDForm"},
        {"profile D",
         {"--profile", "D"},
         "v1.5",
         {true, true, false, false, true, false, false},
         "TFM_Admin",
         "TFM_MultiSSIDForm"},
        {"firmware 2.10 without multi-SSID support",
         {"--profile", "C", "--cap", "stFirmwareVersion=2.10"},
         "v2.10",
         {false, false, true, false, true, true, true},
         "TFM_Admin",
         "TFM_MultiSSIDForm"},
        {"firmware text that already begins with v",
         {"--profile", "C", "--cap", "stFirmwareVersion=v2.20"},
         "v2.20",
         {false, false, true, false, true, true, true},
         "TFM_Admin",
         "TFM_MultiSSIDForm"},
        {"reduced function set",
         {"--profile", "A", "--cap", "functionversion=1"},
         "v2.40",
         {false, false, false, true, false, true, true},
         "TFM_AdminNew",
         "TFM_MultiSSIDNewForm"},
        {"client info unreadable, firmware generation 2",
         {"--profile", "C", "--absent", "clientinfosupported", "--cap", "stFirmwareVersion=2.31"},
         "v2.31",
         {true, true, false, false, true, true, true},
         "TFM_Admin",
         "TFM_MultiSSIDForm"},
        {"client info unreadable, firmware generation 1",
         {"--profile", "C", "--absent", "clientinfosupported", "--cap", "stFirmwareVersion=1.5"},
         "v1.5",
         {true, true, false, false, true, false, true},
         "TFM_Admin",
         "TFM_MultiSSIDForm"},
        {"client info unreadable, firmware cell too short",
         {"--profile", "C", "--absent", "clientinfosupported", "--cap", "stFirmwareVersion="},
         "v",
         {true, true, false, false, true, false, true},
         "TFM_Admin",
         "TFM_MultiSSIDForm"},
        {"unknown multi-SSID scheme",
         {"--profile", "A", "--cap", "mssidisolatedsecurity=2"},
         "v2.40",
         {false, false, true, true, false, true, true},
         "TFM_AdminNew",
         ""},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        startDevice(c.simArgs);
        auto form = makeDeviceForm();
        // The form must be running before polling is awaited, otherwise the waits below would only
        // time out.
        ASSERT_EQ(form->outcome(), TMainForm::Outcome::Running);
        ASSERT_TRUE(waitForPoll(*form, true, 5000));
        ASSERT_TRUE(waitForCells(*form));
        EXPECT_EQ(form->cell("Ed_FwVer"), c.firmware);
        expectVisibility(gate(*form), c.expected, c.name);
        EXPECT_EQ(form->pageNameFor("tAdmin2"), c.adminPage);
        EXPECT_EQ(form->pageNameFor("Ad_MultiSSID"), c.multiSsidPage);
        form.reset();
        m_device.stop();
    }
}

// For syslogsupported=2, opening the status menu leaves SystemLog exactly as it was set
// beforehand, whether visible or hidden.
TEST_F(GatingTest, LogKeepsItsVisibilityForOtherSyslogValues)
{
    startDevice({"--profile", "A", "--cap", "syslogsupported=2"});
    auto form = makeDeviceForm();
    ASSERT_TRUE(waitForCells(*form));
    EXPECT_EQ(form->cell("SyslogSupport"), "2");
    for (const bool before : {true, false}) {
        menuItem(*form, "SystemLog")->setVisible(before);
        emit menu(*form, "status2")->aboutToShow();
        EXPECT_EQ(menuItem(*form, "SystemLog")->isVisible(), before);
    }
}

TEST_F(GatingTest, EmptyCellsRightAfterAClearing)
{
    startDevice({"--profile", "A"});
    auto form = makeDeviceForm();
    ASSERT_TRUE(waitForCells(*form));
    // Timer1 is stopped first so the cleared cells stay empty while the menus are checked.
    form->findChild<QTimer*>("Timer1")->stop();
    // Only the first 17 names in CellNames() are cleared.
    for (int i = 0; i < 17; ++i)
        form->cellEdit(TMainForm::CellNames().at(i))->clear();
    // Opening the menu runs its gating.
    emit menu(*form, "advanced2")->aboutToShow();
    EXPECT_TRUE(menuItem(*form, "adMode1")->isVisible());
    EXPECT_TRUE(menuItem(*form, "adEncryption2")->isVisible());
    EXPECT_FALSE(menuItem(*form, "Ad_MultiSSID")->isVisible());
    EXPECT_FALSE(menuItem(*form, "adGrouping2")->isVisible());
    // Misc is hidden by hand so the check proves that opening tools2 shows it again when the cells
    // are empty.
    menuItem(*form, "tMisc1")->setVisible(false);
    emit menu(*form, "tools2")->aboutToShow();
    EXPECT_TRUE(menuItem(*form, "tMisc1")->isVisible());
}
} // namespace
