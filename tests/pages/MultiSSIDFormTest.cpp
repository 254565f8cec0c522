// The fixed guest SSID page worked through its window against the simulated device.
#include "common/PageFixture.h"
#include "pages/TFM_MultiSSIDForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

class MultiSSIDForm : public PageFixture
{
protected:
    // Profile B (the fixed guest SSIDs); the Wireless page's SSID is "Office", the device in
    // a bridge mode with Super G on.
    void openPage(const QStringList& extra = {})
    {
        startModule(QStringList{"--profile", "B", "--set", "hSSID.1=Office", "--set", "adAPMode=3",
                                "--set", "adSuperMode=2"} +
                    extra);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(open<TFM_MultiSSIDForm>(QStringLiteral("Ad_MultiSSID")), nullptr);
    }
    QString guestName(const char* stem, int guest) const
    {
        return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(guest);
    }
    template <class W> W* guestControl(const char* stem, int guest) const
    {
        return m_page->findChild<W*>(guestName(stem, guest));
    }
    void check(int guest)
    {
        m_page->findChild<QCheckBox*>(QStringLiteral("Guest%1CheckBox").arg(guest))
            ->setChecked(true);
    }
    // Chooses an item as the user does.
    void choose(const char* stem, int guest, const QString& text)
    {
        auto* box = guestControl<QComboBox>(stem, guest);
        ASSERT_NE(box, nullptr) << stem << guest;
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << stem << guest << ": " << text.toStdString();
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    void type(const char* stem, int guest, const QString& text)
    {
        auto* edit = guestControl<QLineEdit>(stem, guest);
        ASSERT_NE(edit, nullptr) << stem << guest;
        edit->setText(text);
    }
    // A guest with WEP: its security, key type, size, index and key.
    void wep(int guest, const char* security, const char* keyType, const char* size,
             const char* index, const QString& key)
    {
        check(guest);
        choose("TempComboBox", guest, security);
        choose("GuestKeyType", guest, keyType);
        choose("GuestKeySize", guest, size);
        choose("GuestKey", guest, index);
        type("GuestKeyvalueEdit", guest, key);
    }
    void apply() { control<QPushButton>("Bt_Apply")->click(); }
};

} // namespace

// Enabling a guest writes its row with its security and key, puts the device into Access
// Point mode with Super G off, and restarts it; with the VLAN function off the VLAN IDs stay.
TEST_F(MultiSSIDForm, EnablingAGuestWritesItsRowAndTheMode)
{
    openPage();
    EXPECT_EQ(control<QLineEdit>("MasterSSIDEdit")->text(), QStringLiteral("Office"));
    check(2);
    type("GuestSSIDEdit", 2, "Visitors");
    wep(2, "Shared Key", "ASCII", "64 Bits", "third", "AbC:e");
    type("GuestGroupID", 2, "77");
    apply();
    EXPECT_TRUE(seam().messages.isEmpty()) << messageTexts().join(" / ").toStdString();
    EXPECT_EQ(seam().modalCount, 1); // the Please-wait window
    EXPECT_EQ(statusText(), QStringLiteral("Set Success!"));
    const QHash<QString, QString> expected{
        {"adMSSIDIdvState.1.3", "1"}, {"adMSSIDSSID.1.3", "Visitors"},
        {"adMSSIDAuth.1.3", "2"},     {"adMSSIDEncryption.1.3", "1"},
        {"adMSSIDKeyIndex.1.3", "3"}, {"adMSSIDKey.1.3", "4162433a65"},
        {"adVlanTagID.1.3", "3"},     {"adAPMode.1", "1"},
        {"adSuperMode.0", "4"},       {"adVlanState.0", "0"},
        {"adMSSIDIdvState.1.2", "0"}, {"adMSSIDSSID.1.1", "Office"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(deviceState(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(guestControl<QComboBox>("GuestKeyType", 2)->currentText(), QStringLiteral("HEX"));
}

// With the VLAN function on, the master's and the guests' VLAN IDs are written.
TEST_F(MultiSSIDForm, VlanOnWritesTheVlanIds)
{
    openPage();
    control<QCheckBox>("CheckBox1")->setChecked(true);
    control<QLineEdit>("GroupIDBox")->setText("10");
    type("GuestGroupID", 3, "4095");
    apply();
    EXPECT_EQ(statusText(), QStringLiteral("Set Success!"));
    EXPECT_EQ(deviceState("adVlanState.0"), QStringLiteral("1"));
    EXPECT_EQ(deviceState("adVlanTagID.1.1"), QStringLiteral("10"));
    EXPECT_EQ(deviceState("adVlanTagID.1.4"), QStringLiteral("4095"));
    EXPECT_EQ(deviceState("adAPMode.1"), QStringLiteral("1"));
}

// Refused applies write nothing and say why, verbatim.
TEST_F(MultiSSIDForm, RefusedAppliesLeaveTheDeviceUnchanged)
{
    openPage();
    struct Case
    {
        const char* what;
        std::function<void()> edit;
        QString message;
    };
    const Case cases[] = {
        {"empty SSID on an enabled guest",
         [&] {
             check(1);
             type("GuestSSIDEdit", 1, "");
         },
         "Please Input SSID in Guest SSID1."},
        {"leading blank", [&] { type("GuestSSIDEdit", 3, " Guest"); },
         "The first character can't be blank in Guest SSID3."},
        {"empty VLAN ID", [&] { type("GuestGroupID", 3, ""); },
         "The 11g guest SSID3's ID is invalid.The range of ID is 1 to 4095."},
        {"VLAN ID 0", [&] { control<QLineEdit>("GroupIDBox")->setText("0"); },
         "The 11g master SSID's ID is invalid.The range of ID is 1 to 4095."},
        {"guest SSID equal to the master's",
         [&] {
             check(2);
             type("GuestSSIDEdit", 2, "Office");
         },
         "The 11g Guest SSID2's SSID is same as master SSID"},
        {"equal key indexes",
         [&] {
             wep(2, "Open System", "HEX", "64 Bits", "second", "0123456789");
             wep(3, "Open System", "HEX", "64 Bits", "second", "0123456789");
         },
         "The 11g Guest SSID2's key index is same as Guest SSID3"},
        {"wrong key length", [&] { wep(1, "Open System", "HEX", "64 Bits", "third", "12345"); },
         "The Length of Guest SSID1's key in IEEE802.11g must be 10!"},
        {"key that is not hex",
         [&] { wep(1, "Open System", "HEX", "64 Bits", "third", "012345678g"); },
         "Please input  Hexadecimal digits!"},
        {"ASCII key outside ASCII",
         [&] {
             wep(1, "Open System", "ASCII", "64 Bits", "third", QString::fromUtf8("caf\xc3\xa9!"));
         },
         "Please input  Hexadecimal digits!"},
    };
    const auto before = deviceState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control<QPushButton>("Bt_Refresh")->click();
        c.edit();
        seam().messages.clear();
        apply();
        ASSERT_FALSE(seam().messages.isEmpty());
        EXPECT_EQ(seam().messages.back().text, c.message);
        EXPECT_EQ(seam().modalCount, 0);
        EXPECT_EQ(deviceState(), before);
    }
}

// Device values longer than their edits' limits are shown whole, never cut: an Apply after a
// change elsewhere refuses them with the page's message and writes nothing.
TEST_F(MultiSSIDForm, LongDeviceValuesAreNeitherCutNorWrittenBack)
{
    const QString ssid33(33, QLatin1Char('s'));
    struct Case
    {
        QString object; // the device's value, longer than the edit's limit
        QString value;
        const char* edit;
        QString message;
    };
    const Case cases[] = {
        {"adMSSIDSSID.1.3", ssid33, "GuestSSIDEdit2",
         "The Max Length of Guest SSID2's SSID is 32.!"},
        {"adVlanTagID.1.1", "40950", "GroupIDBox",
         "The 11g master SSID's ID is invalid.The range of ID is 1 to 4095."},
        {"adVlanTagID.1.3", "10000", "GuestGroupID2",
         "The 11g guest SSID2's ID is invalid.The range of ID is 1 to 4095."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        openPage({"--set", "adVlanState=1", "--set", c.object + QLatin1Char('=') + c.value});
        EXPECT_EQ(control<QLineEdit>(c.edit)->text(), c.value);
        const auto before = deviceState();
        type("GuestSSIDEdit", 1, "Visitors");
        apply();
        EXPECT_EQ(messageTexts(), QStringList{c.message});
        EXPECT_EQ(seam().modalCount, 0);
        EXPECT_EQ(deviceState(), before);
        endModule();
    }
}

// Leaving a guest's VLAN ID edit runs that guest's SSID check.
TEST_F(MultiSSIDForm, LeavingTheVlanIdChecksTheGuestsSsid)
{
    openPage();
    check(1);
    check(2);
    type("GuestSSIDEdit", 2, "Guest1");
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(guestControl<QLineEdit>("GuestGroupID", 2), &leave);
    EXPECT_EQ(messageTexts(), QStringList{"The 11g Guest SSID2's SSID is same as SSID1's SSID"});
}

// The master's authentication decides whether the guests may choose a security: not with
// WPA-PSK or WPA-EAP (set on the Wireless page, which row 1 follows), with WPA2-PSK.
TEST_F(MultiSSIDForm, MasterWpaLocksTheGuestSecurity)
{
    for (const auto& [auth, locked] :
         {std::pair{"4", true}, std::pair{"5", true}, std::pair{"6", false}}) {
        SCOPED_TRACE(auth);
        openPage({"--set", QStringLiteral("adSecAuthentication-a.1=%1").arg(auth)});
        check(3);
        EXPECT_EQ(guestControl<QComboBox>("TempComboBox", 3)->isEnabled(), !locked);
        EXPECT_TRUE(closePage());
        m_form.reset();
        m_device.stop();
    }
}

// A VLAN switch the device did not give shows as off, but Apply does not write it back.
TEST_F(MultiSSIDForm, UnreadVlanSwitchIsNotWritten)
{
    openPage({"--absent", "adVlanState"});
    const auto before = deviceState();
    check(2);
    apply();
    EXPECT_EQ(seam().messages.size(), 1);
    EXPECT_EQ(seam().modalCount, 0);
    EXPECT_EQ(deviceState(), before);
}

// Writes the device refuses: "Set Error.", no restart, and the writes stop at the first
// refused one (the mode, the VLAN switch, the master SSID, then the guests in order): what
// came before it stays written.
TEST_F(MultiSSIDForm, RefusedWrites)
{
    struct Case
    {
        const char* refused;
        ExpectedValues device; // afterwards
    };
    const Case cases[] = {
        {"adAPMode", {{"adAPMode.1", nullptr}, {"adMSSIDIdvState.1.3", nullptr}}},
        {"adVlanState",
         {{"adAPMode.1", "1"}, {"adSuperMode.0", "4"}, {"adMSSIDIdvState.1.3", nullptr}}},
        {"adMSSIDIdvState",
         {{"adAPMode.1", "1"}, {"adMSSIDIdvState.1.3", nullptr}, {"adMSSIDSSID.1.3", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        openPage({"--refuse-set", c.refused});
        const auto before = deviceState();
        check(2);
        type("GuestSSIDEdit", 2, "Visitors");
        apply();
        EXPECT_EQ(messageTexts(), QStringList());
        EXPECT_EQ(statusText(), QStringLiteral("Set Error."));
        EXPECT_EQ(seam().modalCount, 0) << "the device was restarted";
        expectDevice(before, c.device);
        EXPECT_TRUE(closePage());
        endModule();
    }
}
