/*
 * Checks the status pages (device information, statistics and the client list) against the
 * simulated device. Each test starts the module with simulator arguments, opens a page by its menu
 * item, and compares the read-only controls with the values the simulator was given. The tests
 * that loop call endModule before the next startModule, so no setting carries over from one case
 * to the next. setDeviceInteger changes a value behind an open page to test Refresh. The last test
 * builds the client page twice through PageRegistry so that it can close one copy while its
 * collection runs.
 */
#include "common/PageFixture.h"
#include "pages/TClientInformation.h"
#include "pages/TFM_DevInfo.h"
#include "pages/TFM_Static.h"
#include "shell/PageRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Object identifiers that are handed only to setDeviceInteger below.
const QString kSysRestartOid = QStringLiteral("1.3.6.1.4.1.32473.11.37.4.3.2.1");
const QString kSuperModeOid = QStringLiteral("1.3.6.1.4.1.32473.11.37.4.2.3.1.11");

class StatusPagesTest : public PageFixture
{
protected:
    // The rows of the client list the user sees, one text per row with " | " between columns.
    QStringList userRows() const
    {
        QStringList rows;
        auto* list = control<QTreeWidget>("User_ListView");
        // A missing list gives no rows instead of a crash. The loop condition checks the pointer
        // before it counts the items.
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            // Hidden columns are left out, which is why profile C's rows below have one column
            // fewer than profile A's.
            for (int c = 0; c < list->columnCount(); ++c)
                if (!list->isColumnHidden(c))
                    cells << list->topLevelItem(i)->text(c);
            rows << cells.join(QStringLiteral(" | "));
        }
        return rows;
    }
};

struct SuperModeCase
{
    QStringList simArgs;
    const char* shown;
};

// Turns literal arguments into the QStringList that startModule takes, so the case table stays
// short.
QStringList sim(std::initializer_list<const char*> args)
{
    QStringList list;
    for (const char* arg : args)
        list << QString::fromLatin1(arg);
    return list;
}

} // namespace

// The super mode is shown in the words that suit the device: its own text with turbo
// support on channel 6, "Super G without Turbo" elsewhere, and only Enabled/Disabled without
// turbo support or for a repeater that has no super mode.
TEST_F(StatusPagesTest, DeviceInfoShowsSuperModeByGenerationModeAndChannel)
{
    const SuperModeCase cases[] = {
        {sim({"--set", "hChannel.1=6", "--set", "adSuperMode.0=2"}), "Super G with Static Turbo"},
        {sim({"--set", "hChannel.1=11", "--set", "adSuperMode.0=2"}), "Super G without Turbo"},
        {sim({"--set", "hChannel.1=11", "--set", "adSuperMode.0=4"}), "Disabled"},
        {sim({"--cap", "turbomodes=0", "--set", "hChannel.1=11", "--set", "adSuperMode.0=1"}),
         "Enabled"},
        {sim({"--cap", "turbomodes=0", "--set", "adSuperMode.0=0"}), "Disabled"},
        {sim({"--cap", "repeaterturbomodessupport=0", "--set", "adAPMode.1=4", "--set",
              "hChannel.1=6", "--set", "adSuperMode.0=2"}),
         "Enabled"},
        {sim({"--cap", "repeaterturbomodessupport=0", "--set", "adAPMode.1=1", "--set",
              "hChannel.1=6", "--set", "adSuperMode.0=2"}),
         "Super G with Static Turbo"},
    };
    // Each case gets a fresh module, so a --cap from one case cannot affect the next.
    for (const SuperModeCase& c : cases) {
        SCOPED_TRACE(c.simArgs.join(QLatin1Char(' ')).toStdString());
        startModule(c.simArgs);
        ASSERT_NE(open<TFM_DevInfo>(QStringLiteral("stDeviceInfo2")), nullptr);
        EXPECT_EQ(control<QLineEdit>("Ed_SupModusa")->text(), QString::fromLatin1(c.shown));
        endModule();
    }
}

// Refresh shows the radio as it is now, also in the shown super mode.
TEST_F(StatusPagesTest, DeviceInfoRefreshFollowsTheSuperMode)
{
    // With no channel given, the page shows channel 6 (see the next test), so a value of 2 shows
    // as the full turbo text.
    startModule({QStringLiteral("--set"), QStringLiteral("adSuperMode.0=2")});
    ASSERT_NE(open<TFM_DevInfo>(QStringLiteral("stDeviceInfo2")), nullptr);
    auto* shown = control<QLineEdit>("Ed_SupModusa");
    ASSERT_EQ(shown->text(), QStringLiteral("Super G with Static Turbo"));
    // The value changes only on the device, so the page shows "Disabled" only after it reads
    // again.
    ASSERT_TRUE(setDeviceInteger(kSuperModeOid, 4));
    control<QPushButton>("Bt_Refa")->click();
    // No waitIdle comes between the click and this check, so the Refresh must have updated the
    // edit by the time click() returns.
    EXPECT_EQ(shown->text(), QStringLiteral("Disabled"));
}

TEST_F(StatusPagesTest, DeviceInfoShowsRadioDeviceAndEthernetValues)
{
    startModule({QStringLiteral("--set"), QStringLiteral("hSSID.1=Lab"), QStringLiteral("--set"),
                 QStringLiteral("hIPAddress.0=10.1.2.3"), QStringLiteral("--set"),
                 QStringLiteral("hSubnetMask.0=255.255.255.0"), QStringLiteral("--cap"),
                 QStringLiteral("stMACAddress=00A0C5123456")});
    ASSERT_NE(open<TFM_DevInfo>(QStringLiteral("stDeviceInfo2")), nullptr);
    // Only the SSID, address and mask are set above. Channel 6, Auto, Open System, 2.40 and Manual
    // are what the simulator reports on its own.
    const QList<std::pair<const char*, QString>> expected{
        {"Ed_SSIDa", QStringLiteral("Lab")},
        {"Ed_Channela", QStringLiteral("6")},
        {"Ed_DatRata", QStringLiteral("Auto")},
        {"Ed_SecLevAutha", QStringLiteral("Open System")},
        {"Ed_Firmware", QStringLiteral("2.40")},
        {"Ed_GetIP", QStringLiteral("Manual")},
        {"Ed_IPaddr", QStringLiteral("10.1.2.3")},
        {"Ed_SubMask", QStringLiteral("255.255.255.0")},
    };
    for (const auto& [name, text] : expected) {
        auto* edit = control<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->text(), text) << name;
        EXPECT_TRUE(edit->isReadOnly()) << name;
    }
    // The MAC address comes from a capability and is expected exactly as given, with no separators
    // added.
    EXPECT_EQ(control<QLineEdit>("Ed_Mac")->text(), QStringLiteral("00A0C5123456"));
}

TEST_F(StatusPagesTest, StatsShowTheDeviceCounters)
{
    const char* const names[] = {
        "TrSuccessRate",        "TrRetryRate",           "RxSuccessRate",
        "RxDuplicateRate",      "RTSSuccessCount",       "RTSFailureCount",
        "TrFrameCount",         "MuticastTrFrameCount",  "TrErrorCount",
        "TrTotalRetryCount",    "TrMutiRetryCount",      "RxFrameCount",
        "MuticastRxFrameCount", "RxFrameFCSErrorCount",  "RxFrameDulicateCount",
        "AckRxFailureCount",    "WEPExcludedFrameCount", "WEPICVErrorCount",
    };
    // Every counter gets its own value, so that a counter shown in the wrong edit is seen.
    QStringList simArgs{QStringLiteral("--fixed-traffic")};
    // Values 1000 to 1017 follow the order of names, so each counter's value shows where it
    // belongs. A swapped pair of edits shows up as a mismatch.
    for (int i = 0; i < 18; ++i)
        simArgs << QStringLiteral("--cap") << QStringLiteral("%1=%2").arg(names[i]).arg(1000 + i);
    startModule(simArgs);
    auto* page = open<TFM_Static>(QStringLiteral("stStats1"));
    ASSERT_NE(page, nullptr);
    // The page exposes its counter edits in the same order as names, and this test depends on that
    // order.
    ASSERT_EQ(page->edits.size(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(page->edits[i]->text(), QString::number(1000 + i)) << names[i];
    // The same counter as edits[8] (TrErrorCount, 1000 + 8), checked through its edit's name.
    EXPECT_EQ(control<QLineEdit>("Ed_TranErrCnta")->text(), QStringLiteral("1008"));
}

struct ClientCase
{
    const char* profile;
    QStringList rows;
};

// Rows of unused entries are left out and the running numbers have no gaps; the SSID column
// exists only on devices that report it.
TEST_F(StatusPagesTest, ClientInfoListsStationsByProfile)
{
    // The simulator's station ending in 03 is missing from both lists, yet the numbers run 1, 2,
    // 3. Only profile A has the seventh, SSID column.
    const ClientCase cases[] = {
        {"A",
         {QStringLiteral("1 | 0013CE0A0B01 | G | Open System | 78  % | Off | Tarvo600"),
          QStringLiteral("2 | 0013CE0A0B02 | B | WPA2-PSK | 55  % | On | Guest1"),
          QStringLiteral("3 | 0013CE0A0B04 | G | WPA-PSK | 91  % | Off | Tarvo600")}},
        {"C",
         {QStringLiteral("1 | 0013CE0A0B01 | G | Open System | 78  % | Off"),
          QStringLiteral("2 | 0013CE0A0B02 | B | WPA2-PSK | 55  % | On"),
          QStringLiteral("3 | 0013CE0A0B04 | G | WPA-PSK | 91  % | Off")}},
    };
    for (const ClientCase& c : cases) {
        SCOPED_TRACE(c.profile);
        startModule({QStringLiteral("--profile"), QString::fromLatin1(c.profile),
                     QStringLiteral("--fixed-traffic")});
        ASSERT_NE(open<TClientInformation>(QStringLiteral("Client1")), nullptr);
        EXPECT_EQ(userRows(), c.rows);
        // NumOfRecord counts the rows shown, not the entries the device holds.
        EXPECT_EQ(control<QLabel>("NumOfRecord")->text(), QStringLiteral("3"));
        endModule();
    }
}

// A device that does not answer ends the collection with the time-out text; the window can
// be closed at any time, also while a collection runs.
TEST_F(StatusPagesTest, ClientInfoWithSilentDeviceTimesOutAndCloses)
{
    startModule({QStringLiteral("--restart-time"), QStringLiteral("120")});
    // From here on the test expects every collection to end in a time-out, and the longer
    // --restart-time is part of that setup.
    ASSERT_TRUE(setDeviceInteger(kSysRestartOid, 1));
    // Two copies of the page in turn. The first is closed while its collection runs, and the
    // second stays open until the time-out.
    for (bool closeDuringCollection : {true, false}) {
        // Created through the registry and shown at once, without the open helper's wait, so the
        // status can be checked while the collection has only just started.
        m_page = PageRegistry::instance().create(QStringLiteral("TClientInformation"), *m_form);
        ASSERT_NE(m_page, nullptr);
        m_page->show();
        EXPECT_EQ(statusText(), QStringLiteral("Detect Client Info..."));
        if (closeDuringCollection) {
            EXPECT_TRUE(closePage());
        }
    }
    // Up to a minute for the remaining collection to give up.
    ASSERT_TRUE(waitIdle(60000));
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("Detect timed out!")))
        << statusText().toStdString();
    // The time-out text must have something after its fixed start, not just the bare phrase.
    EXPECT_GT(statusText().size(), QStringLiteral("Detect timed out!").size());
    EXPECT_EQ(userRows(), QStringList{});
    EXPECT_EQ(control<QLabel>("NumOfRecord")->text(), QStringLiteral("0"));
    // The page still closes normally after the time-out.
    EXPECT_TRUE(closePage());
}
