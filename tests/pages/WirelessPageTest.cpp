/*
 * Exercises the TFM_Wirless page against the simulated device: its full and reduced layouts, AP
 * modes, security settings, site survey, multi-SSID rules, Super G and turbo channel lists, and
 * its handling of unread or refused objects. The WirelessPage fixture starts the module with
 * simulator arguments (--profile, --set, --cap, --absent, --refuse-set and others) and opens the
 * page. It records every Please-wait countdown and provides helpers that act as a user would and
 * then wait for the page to go idle. Tests compare the device state before and after Apply, the
 * messages, the status text and the countdowns, so a refusal shows as an unchanged device and an
 * empty countdown list.
 */
#include "common/PageFixture.h"
#include "pages/TFM_Wirless.h"
#include "shell/TFM_Waiting.h"
#include "snmp/DeRAVARequest.h"
#include "snmp/SnmpVarDesc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads literals as UTF-8, so a multi-byte sequence such as the one in the non-ASCII key case
// becomes a single character.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Returns every entry in order, so tests compare whole lists and a failure can print what the page
// offered.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class WirelessPage : public PageFixture
{
public:
    // The modal handler is installed only after the page has opened, so m_countdowns holds only
    // windows opened by later actions. EXPECT_NE reports a missing page, and the caller's
    // ASSERT_NE stops the test on the returned null.
    TFM_Wirless* openWireless(const QStringList& simArgs)
    {
        startModule(simArgs);
        auto* page = open<TFM_Wirless>(S("hWirelessBand1"));
        EXPECT_NE(page, nullptr);
        // The Please-wait window is answered at once and its countdown remembered.
        seam().onModal = [this](QDialog* dialog) {
            if (auto* waiting = qobject_cast<TFM_Waiting*>(dialog))
                m_countdowns << waiting->countdown;
            return int(QDialog::Accepted);
        };
        return page;
    }
    QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
    QComboBox* combo(const char* name) const { return control<QComboBox>(name); }
    void choose(const char* comboName, const QString& text)
    {
        QComboBox* box = combo(comboName);
        // A failing ASSERT leaves only this helper, and its message lists the entries the combo
        // offers.
        ASSERT_NE(box, nullptr) << comboName;
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString() << " not in " << comboName << ": "
                         << itemsOf(box).join(S(", ")).toStdString();
        // As the user chooses: the index changes, then the choice is reported.
        box->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted here to reach handlers connected to it.
        emit box->activated(at);
    }
    void click(const char* name)
    {
        control<QPushButton>(name)->click();
        // Every click waits until the page is idle, so checks that follow see the finished reads
        // and writes.
        ASSERT_TRUE(waitIdle());
    }
    void apply() { click("Bt_Apply"); }
    // Changes one INTEGER object instance on the device behind the page's back.
    bool setOnDevice(const char* oid, int value)
    {
        // A one-object table closed by the {nullptr} row. The object is set on the simulator's
        // port on localhost, skipping the page entirely.
        const SnmpVarDesc table[] = {{oid, "x", 2, SnmpAccess::ReadWrite}, {nullptr}};
        DeRAVARequest request;
        request.Device.Port = m_device.port();
        request.Device.Address = S("127.0.0.1");
        request.Security.Version = 0;
        request.Security.ReadCommunity = S("kestra");
        request.Security.WriteCommunity = S("morelle");
        request.VarList.Assign(DeRAVAVarList(table, SnmpListKind::Instances, 0));
        request.VarList.Item(0).Value = QString::number(value);
        // ok is handed to Set, and the value it holds afterwards is returned as the outcome of the
        // write.
        bool ok = true;
        request.Set(ok);
        return ok;
    }

    // Countdowns of the wait windows since the last clear. An empty list means no restart wait was
    // started.
    QList<int> m_countdowns;
};

} // namespace

// The full layout shows the device's basics; a changed SSID and channel reach the device, the
// Please-wait window covers the restart and the page reads everything again.
TEST_F(WirelessPage, FullLayoutWritesSsidAndChannel)
{
    ASSERT_NE(openWireless({S("--profile"), S("A")}), nullptr);
    EXPECT_EQ(edit("Ed_SSIDa")->text(), S("Tarvo600"));
    EXPECT_EQ(combo("CB_Chana")->currentText(), S("6"));
    EXPECT_EQ(combo("ED_APModeTempComboBox")->currentText(), S("Access Point"));
    EXPECT_EQ(itemsOf(combo("ED_APModeTempComboBox")),
              (QStringList{S("Access Point"), S("WDS with AP"), S("WDS"), S("Universal Repeater"),
                           S("Wireless Client")}));
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();

    edit("Ed_SSIDa")->setText(S("Lab-AP"));
    choose("CB_Chana", S("11"));
    apply();
    EXPECT_EQ(deviceState(S("hSSID.1")), S("Lab-AP"));
    EXPECT_EQ(deviceState(S("hChannel.1")), S("11"));
    // A plain Access Point change waits 25 s. Both WDS modes wait 45 s, as the next test shows.
    EXPECT_EQ(m_countdowns, QList<int>{25});
    EXPECT_EQ(statusText(), S("Setting Success!"));
    // The page reads everything again after the restart, so the combo shows what the device now
    // holds.
    EXPECT_EQ(combo("CB_Chana")->currentText(), S("11"));
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();
}

// Each entry of the mode list writes its device mode with the addresses that mode needs.
TEST_F(WirelessPage, ApModesWriteModeAndAddresses)
{
    struct Case
    {
        const char* entry;
        const char* apMode;
        int countdown;
    };
    // Mode codes as written to adAPMode.1: WDS 7, WDS with AP 3, Universal Repeater 4, Wireless
    // Client 5, Access Point 1. The two WDS modes wait 45 s, the others 25 s.
    const Case cases[] = {
        {"WDS", "7", 45},
        {"WDS with AP", "3", 45},
        {"Universal Repeater", "4", 25},
        {"Wireless Client", "5", 25},
        {"Access Point", "1", 25},
    };
    // All cases share one page, so each mode is entered from the previous case's mode, ending back
    // at Access Point.
    ASSERT_NE(openWireless({S("--profile"), S("A")}), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Cleared per case so each compares only its own wait window.
        m_countdowns.clear();
        choose("ED_APModeTempComboBox", S(c.entry));
        const QString mode = S(c.entry);
        // Each mode fills the one address or SSID it needs, so Apply passes the page's checks.
        if (mode.startsWith(S("WDS"))) {
            EXPECT_FALSE(edit("Ed_ReMAddra0")->isReadOnly());
            // isVisibleTo checks visibility relative to the page even though the page itself is
            // never shown.
            EXPECT_TRUE(control<QGroupBox>("GroupBox1")->isVisibleTo(m_page.get()));
            edit("Ed_ReMAddra0")->setText(S("00112233AABB"));
        } else if (mode.contains(S("Repeater"))) {
            edit("Ed_RoMAddra0")->setText(S("001A2B3C4D5E"));
        } else if (mode.contains(S("Client"))) {
            edit("Ed_SSID")->setText(S("Upstream"));
        }
        apply();
        const auto state = deviceState();
        EXPECT_EQ(state.value(S("adAPMode.1")), S(c.apMode));
        EXPECT_EQ(m_countdowns, QList<int>{c.countdown});
        EXPECT_EQ(statusText(), S("Setting Success!"));
        if (mode.startsWith(S("WDS"))) {
            // One remote address: the others go out as zeros and show empty again.
            EXPECT_EQ(state.value(S("adPtPRemoteAPMACAddress.1")), S("00112233AABB"));
            // Edit Ed_ReMAddraN maps to device slot N+1, so Ed_ReMAddra0 is slot 1. Slots 2 to 8
            // are written as twelve zeros, and after the re-read edits 1, 4 and 7 (slots 2, 5 and
            // 8) show them as empty.
            for (int i = 2; i <= 8; ++i)
                EXPECT_EQ(state.value(S("adPtPRemoteAPMACAddress.%1").arg(i)), S("000000000000"));
            for (const char* name : {"Ed_ReMAddra1", "Ed_ReMAddra4", "Ed_ReMAddra7"})
                EXPECT_TRUE(edit(name)->text().isEmpty()) << name;
        } else if (mode.contains(S("Repeater"))) {
            EXPECT_EQ(state.value(S("adAPCRootAPMACAddress.1")), S("001A2B3C4D5E"));
        } else if (mode.contains(S("Client"))) {
            EXPECT_EQ(state.value(S("hSSID.1")), S("Upstream"));
            // The Client mode's upstream SSID is written to hSSID.1, so after the re-read it also
            // shows in the primary SSID edit.
            EXPECT_EQ(edit("Ed_SSIDa")->text(), S("Upstream"));
        }
        // The mode combo keeps the chosen entry after the page reads everything again.
        EXPECT_EQ(combo("ED_APModeTempComboBox")->currentText(), mode);
    }
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();
}

// Faulty input is refused with its message and the device keeps what it had.
TEST_F(WirelessPage, RefusalsLeaveTheDeviceUnchanged)
{
    struct Case
    {
        const char* name;
        QString ssid;
        const char* mode;
        QStringList macs;
        const char* message;
    };
    // The MAC pair differs only in letter case and still counts as the same address. A 0xE9
    // character lies outside ASCII. "WDS with AP" with no MAC shows that the first slot must be
    // filled.
    const Case cases[] = {
        {"empty SSID", S(""), "Access Point", {}, "Please Input SSID."},
        {"leading blank", S(" Lab"), "Access Point", {}, "The first character can't be blank."},
        {"wide character",
         S("Lab") + QChar(0xE9),
         "Access Point",
         {},
         "Don't support chinese character !"},
        {"same MAC in other case",
         S("Lab"),
         "WDS",
         {S("00a0c5112233"), S("00A0C5112233")},
         "Exist same MAC address."},
        {"short MAC",
         S("Lab"),
         "WDS",
         {S("00A0C511")},
         "The length is 12 in IEEE802.11g MAC address."},
        {"no first MAC",
         S("Lab"),
         "WDS with AP",
         {},
         "Please input MAC address in first blank space!"},
    };
    ASSERT_NE(openWireless({S("--profile"), S("A")}), nullptr);
    // Every case is refused, so the device must equal this one snapshot after each of them.
    const auto before = deviceState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are cleared per case, so each comparison expects exactly one new message.
        seam().messages.clear();
        choose("ED_APModeTempComboBox", S(c.mode));
        edit("Ed_SSIDa")->setText(c.ssid);
        // All eight edits are set each time. QStringList::value returns an empty string past the
        // end, which clears the slots a case does not list.
        for (int i = 0; i < 8; ++i)
            edit(QByteArray("Ed_ReMAddra" + QByteArray::number(i)).constData())
                ->setText(c.macs.value(i));
        apply();
        EXPECT_EQ(messageTexts(), QStringList{S(c.message)});
        EXPECT_EQ(deviceState(), before);
        EXPECT_TRUE(m_countdowns.isEmpty());
    }
}

// Device values longer than their edits' limits (the basics' and the security part's) are
// shown whole, never cut: an Apply after a change elsewhere refuses them with the page's
// message and writes nothing.
TEST_F(WirelessPage, LongDeviceValuesAreNeitherCutNorWrittenBack)
{
    struct Case
    {
        QStringList device; // --set arguments
        const char* edit;
        QString shown;
        const char* message;
    };
    // 33 is one past the SSID limit of 32 in the message, and 65 is above the pass-phrase range of
    // 8 to 63.
    const QString ssid33(33, QChar('s'));
    const QString phrase65(65, QChar('p'));
    // The group key interval 10000000 is one past 9999999. The MAC values are given with a 0x
    // prefix and shown without it as 14 digits, two more than the 12 allowed.
    const Case cases[] = {
        {{S("hSSID.1=") + ssid33}, "Ed_SSIDa", ssid33, "The Max Length of SSID is 32.!"},
        {{S("adSecAuthentication-a.1=4"), S("adSecGroupKeyUpdateInterval.1=10000000")},
         "GroupKeyPSKEdit",
         S("10000000"),
         "Please input a number between 300 and 9999999."},
        {{S("adSecAuthentication-a.1=4"), S("adSecPassPhrase.1=") + phrase65},
         "PassPhrasePSKEdit",
         phrase65,
         "The length of 802.11g PassPhrase is between 8 and 63."},
        {{S("adAPMode.1=7"), S("adPtPRemoteAPMACAddress.1=0x00A0C5000001AA")},
         "Ed_ReMAddra0",
         S("00A0C5000001AA"),
         "The length is 12 in IEEE802.11g MAC address."},
        {{S("adAPMode.1=4"), S("adAPCRootAPMACAddress.1=0x00A0C5000001AA")},
         "Ed_RoMAddra0",
         S("00A0C5000001AA"),
         "The length is 12 in IEEE802.11g Root AP MAC Address."},
    };
    // Each case needs different device values, so each gets a fresh module, ended at the bottom of
    // the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        QStringList args{S("--profile"), S("A")};
        for (const QString& set : c.device)
            args << S("--set") << set;
        ASSERT_NE(openWireless(args), nullptr);
        EXPECT_EQ(edit(c.edit)->text(), c.shown);
        const auto before = deviceState();
        // Changing the channel gives Apply something to write, so the refusal comes from the long
        // value left untouched.
        choose("CB_Chana", S("11"));
        apply();
        EXPECT_EQ(messageTexts(), QStringList{S(c.message)});
        EXPECT_EQ(deviceState(), before);
        EXPECT_TRUE(m_countdowns.isEmpty());
        endModule();
    }
}

// A scan locks the page until the device's survey is listed; a row fills the root AP.
TEST_F(WirelessPage, SiteSurveyListsRowsAndFillsRootAp)
{
    ASSERT_NE(openWireless({S("--profile"), S("A")}), nullptr);
    choose("ED_APModeTempComboBox", S("Universal Repeater"));
    // The survey list and root AP edits are those of Universal Repeater mode, chosen above.
    auto* list = control<QTreeWidget>("SiteServeyListView");
    control<QPushButton>("SiteScan")->click();
    // While the scan runs, Close is disabled and closePage returns false.
    EXPECT_FALSE(control<QPushButton>("Bt_Close")->isEnabled());
    EXPECT_FALSE(closePage());
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(control<QPushButton>("Bt_Close")->isEnabled());
    ASSERT_GE(list->topLevelItemCount(), 3);
    const auto state = deviceState();
    const QString ssid = state.value(S("adSurveySSID.2"));
    const QString bssid = state.value(S("adSurveyBSSID.2"));
    ASSERT_FALSE(ssid.isEmpty());
    // Row 1 of the list holds device survey entry 2, so rows count from 0 and survey indices from
    // 1.
    QTreeWidgetItem* row = list->topLevelItem(1);
    list->setCurrentItem(row);
    // setCurrentItem does not emit itemClicked, so it is emitted here as a user click would.
    emit list->itemClicked(row, 1);
    EXPECT_EQ(edit("Ed_RoMAddra0")->text(), bssid);
    EXPECT_EQ(edit("Ed_SSID")->text(), ssid);
    EXPECT_TRUE(closePage());
}

// A survey that the device never answers gives the page back: it can be closed in the end.
TEST_F(WirelessPage, SurveyOnVanishedDeviceUnlocksThePage)
{
    ASSERT_NE(openWireless({S("--profile"), S("A")}), nullptr);
    // The device stops entirely, so the survey never gets an answer.
    m_device.stop();
    control<QPushButton>("SiteScan")->click();
    EXPECT_FALSE(closePage());
    // Allows up to 60 s for the page to give up on the survey and unlock.
    ASSERT_TRUE(waitIdle(60000));
    EXPECT_TRUE(control<QPushButton>("Bt_Close")->isEnabled());
    EXPECT_TRUE(closePage());
}

// WEP keys, pass phrases and the RADIUS server: what is accepted reaches the device, what is
// refused leaves it unchanged with the verbatim message.
TEST_F(WirelessPage, SecuritySettingsReachTheDevice)
{
    struct Case
    {
        const char* name;
        const char* auth;
        std::function<void(WirelessPage&)> fill;
        const char* message; // nullptr: accepted
        const char* key;     // device object expected after an accepted apply
        const char* value;
    };
    // All cases share one page. A refused case clicks Refresh afterwards, so the next case starts
    // from the device's values and not from refused input. The pass-phrase cases sit on the
    // bounds: 8 and 63 are accepted, 7 and 64 refused. A RADIUS address with an octet of 300 is
    // refused.
    const Case cases[] = {
        {"hex WEP key", "Open System",
         [](WirelessPage& t) {
             t.choose("Ed_SecEncypa", S("Enable"));
             t.choose("Ed_KeyType", S("HEX"));
             t.choose("Ed_SecValKeya", S("Second"));
             t.edit("Ed_Key2a")->setText(S("0A1B2C3D4E"));
         },
         nullptr, "adSecKey-80211a.2", "0A1B2C3D4E"},
        {"ASCII WEP key", "Shared Key",
         [](WirelessPage& t) {
             t.choose("Ed_KeyType", S("ASCII"));
             t.choose("Ed_SecValKeya", S("Third"));
             t.choose("Ed_KeySize", S("128 Bits"));
             // 13 characters fit a 128-bit ASCII key. They reach key slot 3 (Third) as 26 hex
             // digits, two per character.
             t.edit("Ed_Key3a")->setText(S("Tarvo-600-key"));
         },
         nullptr, "adSecKey-80211a.3", "546172766f2d3630302d6b6579"},
        {"ASCII key too short", "Shared Key",
         [](WirelessPage& t) {
             t.choose("Ed_KeyType", S("ASCII"));
             t.choose("Ed_SecValKeya", S("Second"));
             t.choose("Ed_KeySize", S("128 Bits"));
             // 12 characters for a 128-bit ASCII key, one short of the 13 the message asks for.
             t.edit("Ed_Key2a")->setText(S("Tarvo-600-ke"));
         },
         "The Length of the 2nd key in IEEE802.11g must be 13!", nullptr, nullptr},
        {"ASCII key outside ASCII", "Shared Key",
         [](WirelessPage& t) {
             t.choose("Ed_KeyType", S("ASCII"));
             t.choose("Ed_SecValKeya", S("Second"));
             t.choose("Ed_KeySize", S("64 Bits"));
             // A non-ASCII character in an ASCII key is refused with the hexadecimal-digits
             // message.
             t.edit("Ed_Key2a")->setText(S("caf\xc3\xa9!"));
         },
         "Please input  Hexadecimal digits!", nullptr, nullptr},
        {"pass phrase of 8", "WPA-PSK",
         [](WirelessPage& t) { t.edit("PassPhrasePSKEdit")->setText(S("12345678")); }, nullptr,
         "adSecPassPhrase.1", "12345678"},
        {"pass phrase of 63", "WPA2-PSK",
         [](WirelessPage& t) { t.edit("PassPhrasePSKEdit")->setText(QString(63, QChar('p'))); },
         nullptr, "adSecAuthentication-a.1", "6"},
        {"pass phrase of 7", "WPA-PSK",
         [](WirelessPage& t) { t.edit("PassPhrasePSKEdit")->setText(S("1234567")); },
         "The length of 802.11g PassPhrase is between 8 and 63.", nullptr, nullptr},
        {"pass phrase of 64", "WPA-PSK",
         [](WirelessPage& t) { t.edit("PassPhrasePSKEdit")->setText(QString(64, QChar('p'))); },
         "The length of 802.11g PassPhrase is between 8 and 63.", nullptr, nullptr},
        {"group key not a number", "WPA-PSK",
         [](WirelessPage& t) { t.edit("GroupKeyPSKEdit")->setText(S("12a")); },
         "Please input a number between 300 and 9999999.", nullptr, nullptr},
        {"RADIUS address ending in 300", "WPA-EAP",
         [](WirelessPage& t) { t.edit("RadiusServerEdit")->setText(S("192.168.0.300")); },
         "The Radius server's IP is illegal.", nullptr, nullptr},
        {"RADIUS server", "WPA2-EAP",
         [](WirelessPage& t) { t.edit("RadiusServerEdit")->setText(S("192.168.0.30")); }, nullptr,
         "adSecRADIUSServer.0", "192.168.0.30"},
    };
    ASSERT_NE(openWireless({S("--profile"), S("A")}), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seam().messages.clear();
        choose("Ed_SecAuthaTemp", S(c.auth));
        c.fill(*this);
        // The snapshot is taken after filling, so only Apply can change the device.
        const auto before = deviceState();
        apply();
        if (c.message) {
            EXPECT_EQ(messageTexts(), QStringList{S(c.message)});
            EXPECT_EQ(deviceState(), before);
            click("Bt_Refresh");
        } else {
            EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();
            EXPECT_EQ(deviceState(S(c.key)), S(c.value));
            EXPECT_EQ(statusText(), S("Setting Success!"));
        }
    }
}

// Keys the page did not change are never rewritten: a masked key passes untouched, and an
// ASCII key shown decoded goes back as the device's hex digits.
TEST_F(WirelessPage, UntouchedApplyKeepsTheKeys)
{
    ASSERT_NE(
        openWireless({S("--profile"), S("A"), S("--set"), S("adSecEncryption-a.1=1"), S("--set"),
                      S("adSecKeyType.0=1"), S("--set"), S("adSecKey-80211a.1=**********"),
                      S("--set"), S("adSecKey-80211a.2=546172766f2d3630302d6b6579"), S("--set"),
                      S("adSecValidKey-a.1=1")}),
        nullptr);
    // A masked key is shown as the device holds it and is sent back unchanged.
    EXPECT_EQ(edit("Ed_Key1a")->text(), S("**********"));
    // Key 2, held as hex digits on the device, is shown as its 13 ASCII characters.
    EXPECT_EQ(edit("Ed_Key2a")->text(), S("Tarvo-600-key"));
    const auto before = deviceState();
    apply();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();
    EXPECT_EQ(statusText(), S("Setting Success!"));
    // None of the five key and security objects changes after an untouched Apply.
    for (const char* key : {"adSecKey-80211a.1", "adSecKey-80211a.2", "adSecKeyType.0",
                            "adSecEncryption-a.1", "adSecAuthentication-a.1"})
        EXPECT_EQ(deviceState(S(key)), before.value(S(key))) << key;

    // Choosing the second key as the valid one keeps its text.
    choose("Ed_SecValKeya", S("Second"));
    // The chosen valid key becomes editable.
    EXPECT_FALSE(edit("Ed_Key2a")->isReadOnly());
    apply();
    // Key 2 is still written as the device's hex digits, and the valid key index is now 2.
    EXPECT_EQ(deviceState(S("adSecKey-80211a.2")), S("546172766f2d3630302d6b6579"));
    EXPECT_EQ(deviceState(S("adSecValidKey-a.1")), S("2"));
}

// A secondary SSID with WPA takes the key slots 2 and 3: only First and Fourth are offered,
// and the device's "Fourth" survives Apply and Refresh.
TEST_F(WirelessPage, SecondarySsidWithWpaNarrowsTheValidKey)
{
    ASSERT_NE(openWireless({S("--profile"), S("A"), S("--set"), S("adMSSIDState.0=1"), S("--set"),
                            S("adMSSIDIdvState.1.2=1"), S("--set"), S("adMSSIDEncryption.1.2=1"),
                            S("--set"), S("adMSSIDAuth.1.2=4"), S("--set"),
                            S("adSecEncryption-a.1=1"), S("--set"), S("adSecValidKey-a.1=4")}),
              nullptr);
    // Key slots 2 and 3 belong to the WPA secondary SSID, so only First and Fourth are offered.
    EXPECT_EQ(itemsOf(combo("Ed_SecValKeya")), (QStringList{S("First"), S("Fourth")}));
    EXPECT_EQ(combo("Ed_SecValKeya")->currentText(), S("Fourth"));
    // Only the valid key's edit is editable.
    EXPECT_FALSE(edit("Ed_Key4a")->isReadOnly());
    EXPECT_TRUE(edit("Ed_Key1a")->isReadOnly());
    apply();
    EXPECT_EQ(deviceState(S("adSecValidKey-a.1")), S("4"));
    // Refresh reads everything again, and Fourth is still chosen.
    click("Bt_Refresh");
    EXPECT_EQ(combo("Ed_SecValKeya")->currentText(), S("Fourth"));
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();
}

// Without per-SSID security the WPA methods show as one entry per group; an untouched Apply
// keeps the device's own method.
class WirelessWpaGroup : public WirelessPage, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(WirelessWpaGroup, UntouchedApplyKeepsTheDeviceMethod)
{
    // Codes 4 and 6 are both shown as WPA-Personal and 9 as WPA-Enterprise, so the entry alone
    // cannot tell which code to write back.
    const QString method = S(GetParam());
    const QString entry = method == S("9") ? S("WPA-Enterprise") : S("WPA-Personal");
    ASSERT_NE(
        openWireless({S("--profile"), S("B"), S("--set"), S("adSecAuthentication-a.1=") + method}),
        nullptr);
    EXPECT_EQ(combo("Ed_SecAuthaTemp")->currentText(), entry);
    if (method == S("9"))
        edit("RadiusServerEdit")->setText(S("10.0.0.2"));
    apply();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();
    // Apply keeps the exact code the device had, so 6 stays 6 and is not replaced by 4.
    EXPECT_EQ(deviceState(S("adSecAuthentication-a.1")), method);
    EXPECT_EQ(combo("Ed_SecAuthaTemp")->currentText(), entry);
}

// Two Personal codes and one Enterprise code.
INSTANTIATE_TEST_SUITE_P(Methods, WirelessWpaGroup, ::testing::Values("4", "6", "9"));

// Older firmware gets the reduced layout; a channel list with runs of blanks still gives
// plain channel numbers, and Apply writes.
TEST_F(WirelessPage, ReducedLayoutWrites)
{
    // The channel list has runs of blanks and a trailing blank, yet it gives exactly the three
    // channels 1, 6 and 11.
    ASSERT_NE(openWireless({S("--profile"), S("D"), S("--set"), S("hChannelList.1=1  6   11 "),
                            S("--set"), S("hChannel.1=11")}),
              nullptr);
    // m_page holds the base pointer, and IsFullLayout is a TFM_Wirless member.
    auto* page = static_cast<TFM_Wirless*>(m_page.get());
    EXPECT_FALSE(page->IsFullLayout());
    // In the reduced layout the group and the mode combo stay hidden relative to the page.
    EXPECT_FALSE(control<QGroupBox>("GroupBox4")->isVisibleTo(page));
    EXPECT_FALSE(combo("ED_APModeTempComboBox")->isVisibleTo(page));
    EXPECT_EQ(itemsOf(combo("CB_Chana")), (QStringList{S("1"), S("6"), S("11")}));
    EXPECT_EQ(combo("CB_Chana")->currentText(), S("11"));
    edit("Ed_SSIDa")->setText(S("Old-AP"));
    choose("CB_Chana", S("6"));
    apply();
    EXPECT_EQ(deviceState(S("hSSID.1")), S("Old-AP"));
    EXPECT_EQ(deviceState(S("hChannel.1")), S("6"));
    EXPECT_EQ(m_countdowns, QList<int>{25});
    EXPECT_EQ(combo("CB_Chana")->currentText(), S("6"));

    // Refresh shows the channel the device has now, and the next Apply keeps it.
    ASSERT_TRUE(setOnDevice("1.3.6.1.4.1.32473.11.37.4.1.1.1.3.1", 1));
    click("Bt_Refresh");
    EXPECT_EQ(combo("CB_Chana")->currentText(), S("1"));
    apply();
    // Apply writes the refreshed channel 1 and not the 6 chosen earlier.
    EXPECT_EQ(deviceState(S("hChannel.1")), S("1"));
}

// A secondary SSID with WPA-EAP loses its security when the primary SSID leaves the EAP
// methods, before the radio settings are written; the primary SSID may not repeat a
// secondary one.
TEST_F(WirelessPage, MultiSsidChecksOnApply)
{
    ASSERT_NE(openWireless({S("--profile"), S("A"), S("--set"), S("adMSSIDState.0=1"), S("--set"),
                            S("adMSSIDIdvState.1.2=1"), S("--set"), S("adMSSIDEncryption.1.2=1"),
                            S("--set"), S("adMSSIDAuth.1.2=7"), S("--set"),
                            S("adSecAuthentication-a.1=5"), S("--set"),
                            S("adSecRADIUSServer.0=10.0.0.2")}),
              nullptr);
    EXPECT_EQ(combo("Ed_SecAuthaTemp")->currentText(), S("WPA-EAP"));
    const auto before = deviceState();
    // Guest1 is the name the message reports as that of Multi-SSID 1.
    edit("Ed_SSIDa")->setText(S("Guest1"));
    apply();
    EXPECT_EQ(messageTexts(), QStringList{S("The Primary SSID's SSID is same as Multi-SSID 1")});
    // The clash is refused before anything is written.
    EXPECT_EQ(deviceState(), before);

    seam().messages.clear();
    edit("Ed_SSIDa")->setText(S("Primary"));
    // Leaving the EAP methods triggers the secondary SSID notice, but Apply still goes on.
    choose("Ed_SecAuthaTemp", S("WPA-PSK"));
    apply();
    EXPECT_EQ(messageTexts(), QStringList{S("To change authentication type of Primary SSID will "
                                            "change WPA-EAP of Secondary SSID to non security.")});
    const auto state = deviceState();
    // Secondary SSID 1.2 loses its encryption and falls to auth 1. Entry 1.3 also reads 1, and the
    // primary's WPA-PSK is written as code 4.
    EXPECT_EQ(state.value(S("adMSSIDEncryption.1.2")), S("0"));
    EXPECT_EQ(state.value(S("adMSSIDAuth.1.2")), S("1"));
    EXPECT_EQ(state.value(S("adMSSIDAuth.1.3")), S("1"));
    EXPECT_EQ(state.value(S("adSecAuthentication-a.1")), S("4"));
    EXPECT_EQ(state.value(S("hSSID.1")), S("Primary"));
}

// Firmware 2.30 gets the full layout; with its Super G list (no static turbo) "Disable" is the
// third entry, and an Apply with Super G off leaves the guest SSIDs as they are.
TEST_F(WirelessPage, SuperGOffKeepsGuestSsids)
{
    ASSERT_NE(
        openWireless({S("--profile"), S("C"), S("--set"), S("adMSSIDIdvState.1.2=1"), S("--set"),
                      S("adMSSIDEncryption.1.2=1"), S("--set"), S("adVlanState.0=1")}),
        nullptr);
    EXPECT_TRUE(static_cast<TFM_Wirless*>(m_page.get())->IsFullLayout());
    // This list has no static turbo, so Disable is entry 2 of three.
    EXPECT_EQ(
        itemsOf(combo("AD_SuperMode")),
        (QStringList{S("Super G without Turbo"), S("Super G with Dynamic Turbo"), S("Disable")}));
    EXPECT_EQ(combo("AD_SuperMode")->currentText(), S("Disable"));
    edit("Ed_SSIDa")->setText(S("Office"));
    apply();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();
    const auto state = deviceState();
    EXPECT_EQ(state.value(S("hSSID.1")), S("Office"));
    // The guest SSID and VLAN objects keep their start value of 1 after an Apply with Super G off.
    EXPECT_EQ(state.value(S("adMSSIDIdvState.1.2")), S("1"));
    EXPECT_EQ(state.value(S("adMSSIDEncryption.1.2")), S("1"));
    EXPECT_EQ(state.value(S("adVlanState.0")), S("1"));
}

// Older multi-SSID firmware: the primary SSID's WEP key may not be an encrypted guest
// SSID's key.
TEST_F(WirelessPage, GuestKeyClashIsRefused)
{
    ASSERT_NE(openWireless({S("--profile"), S("B"), S("--set"), S("adMSSIDIdvState.1.3=1"),
                            S("--set"), S("adMSSIDEncryption.1.3=1"), S("--set"),
                            S("adMSSIDKeyIndex.1.3=3"), S("--set"), S("adSecEncryption-a.1=1")}),
              nullptr);
    const auto before = deviceState();
    // The guest on object 1.3 uses key index 3 and is reported as "Guest SSID2". Choosing Third is
    // refused at once, and Apply below repeats the same message.
    choose("Ed_SecValKeya", S("Third"));
    EXPECT_EQ(messageTexts(),
              QStringList{S("The 11g master SSID's key index is same as Guest SSID2")});
    seam().messages.clear();
    apply();
    EXPECT_EQ(messageTexts(),
              QStringList{S("The 11g master SSID's key index is same as Guest SSID2")});
    EXPECT_EQ(deviceState(), before);
    seam().messages.clear();
    // Fourth is free, so Apply writes index 4 and leaves the guest SSID on.
    choose("Ed_SecValKeya", S("Fourth"));
    apply();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();
    EXPECT_EQ(deviceState(S("adSecValidKey-a.1")), S("4"));
    EXPECT_EQ(deviceState(S("adMSSIDIdvState.1.3")), S("1"));
}

// Rules the page applies while the user chooses: a shared key needs encryption, and Super G
// with dynamic turbo offers the device's dynamic-turbo channels.
TEST_F(WirelessPage, ChoicesFollowTheirRules)
{
    ASSERT_NE(openWireless({S("--profile"), S("A"), S("--cap"), S("turbomodes=2"), S("--set"),
                            S("adDynamicChannelList.0=2 10")}),
              nullptr);
    QComboBox* encryption = combo("Ed_SecEncypa");
    // Shared Key forces encryption to Enable and locks that combo, and key 1 becomes editable.
    choose("Ed_SecAuthaTemp", S("Shared Key"));
    EXPECT_EQ(encryption->currentText(), S("Enable"));
    EXPECT_FALSE(encryption->isEnabled());
    EXPECT_FALSE(edit("Ed_Key1a")->isReadOnly());
    choose("Ed_SecAuthaTemp", S("Open System"));
    // Open System unlocks the encryption combo again.
    EXPECT_TRUE(encryption->isEnabled());

    choose("AD_SuperMode", S("Super G with Dynamic Turbo"));
    // Dynamic turbo offers only the device's dynamic channel list "2 10".
    EXPECT_EQ(itemsOf(combo("CB_Chana")), (QStringList{S("2"), S("10")}));
    choose("AD_SuperMode", S("Disable"));
    // Disable brings back the radio's 11 channels and reselects 6.
    EXPECT_EQ(combo("CB_Chana")->currentText(), S("6"));
    EXPECT_EQ(combo("CB_Chana")->count(), 11);
}

// Changing the AP mode turns Super G off: "Disable" is found by its label, wherever the
// device's list of Super G modes has it, and Apply writes what the page shows.
struct SuperGCase
{
    const char* turbo;   // the device's turbo capability
    const char* on;      // its Super G mode before
    const char* onLabel; // how the page shows that mode
    QStringList entries; // the page's list of Super G modes
    const char* off;     // the device's value for "Disable"
};

// gtest uses this to print a parameter in failure output. Only the turbo capability is printed.
void PrintTo(const SuperGCase& c, std::ostream* out)
{
    *out << "turbo capability " << c.turbo;
}

class WirelessSuperG : public WirelessPage, public ::testing::WithParamInterface<SuperGCase>
{
};

TEST_P(WirelessSuperG, ApModeChangeTurnsSuperGOffAsShown)
{
    const SuperGCase& c = GetParam();
    ASSERT_NE(
        openWireless({S("--profile"), S("A"), S("--strict-supermode"), S("--cap"),
                      S("turbomodes=") + S(c.turbo), S("--set"), S("adSuperMode.0=") + S(c.on)}),
        nullptr);
    EXPECT_EQ(itemsOf(combo("AD_SuperMode")), c.entries);
    EXPECT_EQ(combo("AD_SuperMode")->currentText(), S(c.onLabel));

    choose("ED_APModeTempComboBox", S("WDS with AP"));
    // Choosing a different AP mode switches Super G to Disable before Apply.
    EXPECT_EQ(combo("AD_SuperMode")->currentText(), S("Disable"));
    edit("Ed_ReMAddra0")->setText(S("00112233AABB"));
    apply();
    EXPECT_EQ(statusText(), S("Setting Success!"));
    // Disable is written as c.off, not as its list position.
    EXPECT_EQ(deviceState(S("adSuperMode.0")), S(c.off));
    EXPECT_EQ(deviceState(S("adAPMode.1")), S("3"));
    EXPECT_EQ(combo("AD_SuperMode")->currentText(), S("Disable"));
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();
}

// Disable is at index 3 in the first list, 2 in the second and 0 in the third. The device value is
// still 4, 4 and 0, so the page finds the value by label and not by index.
INSTANTIATE_TEST_SUITE_P(
    TurboLists, WirelessSuperG,
    ::testing::Values(SuperGCase{"1", "3", "Super G with Dynamic Turbo",
                                 QStringList{S("Super G without Turbo"),
                                             S("Super G with Static Turbo"),
                                             S("Super G with Dynamic Turbo"), S("Disable")},
                                 "4"},
                      SuperGCase{"2", "1", "Super G without Turbo",
                                 QStringList{S("Super G without Turbo"),
                                             S("Super G with Dynamic Turbo"), S("Disable")},
                                 "4"},
                      SuperGCase{"0", "1", "Enable", QStringList{S("Disable"), S("Enable")}, "0"}));

// Each turbo mode offers its own channels, whichever place it has in the device's list of
// Super G modes; the other modes offer the radio's channel list.
class WirelessTurboChannels
    : public WirelessPage,
      public ::testing::WithParamInterface<std::pair<const char*, const char*>>
{
};

TEST_P(WirelessTurboChannels, TurboModesOfferTheirChannels)
{
    // The profile chooses the device generation and turbo the --cap turbomodes value.
    const auto [profile, turbo] = GetParam();
    ASSERT_NE(openWireless({S("--profile"), S(profile), S("--cap"), S("turbomodes=") + S(turbo),
                            S("--set"), S("adStaticChannelList.0=1 5 9"), S("--set"),
                            S("adDynamicChannelList.0=2 10")}),
              nullptr);
    const QStringList entries = itemsOf(combo("AD_SuperMode"));
    // At least three entries, so a Super G list with turbo modes is in use.
    ASSERT_GE(entries.size(), 3);
    for (const QString& entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        choose("AD_SuperMode", entry);
        const QStringList channels = itemsOf(combo("CB_Chana"));
        if (entry == S("Super G with Static Turbo"))
            EXPECT_EQ(channels, (QStringList{S("1"), S("5"), S("9")}));
        else if (entry == S("Super G with Dynamic Turbo"))
            EXPECT_EQ(channels, (QStringList{S("2"), S("10")}));
        else
            EXPECT_EQ(channels.size(), 11);
    }
}

// Profile A has the per-SSID security of newer firmware, B the guest SSIDs of older firmware.
INSTANTIATE_TEST_SUITE_P(Devices, WirelessTurboChannels,
                         ::testing::Values(std::make_pair("A", "1"), std::make_pair("A", "2"),
                                           std::make_pair("B", "1"), std::make_pair("B", "2")));

// A setting the device does not answer (its object is missing) is shown empty, never as a
// default, and Apply writes nothing while one of the settings it would write is unread.
TEST_F(WirelessPage, UnreadSettingsAreNeitherShownNorWritten)
{
    struct Case
    {
        const char* absent;
        QStringList simArgs;
        const char* emptyCombo; // shown without a choice
    };
    const Case cases[] = {
        {"adRadioWave", {}, "CbxRadio"},
        {"adSuperMode", {}, "AD_SuperMode"},
        {"adSecRADIUSServer",
         {S("--set"), S("adSecAuthentication-a.1=4"), S("--set"), S("adSecCipherType.1=3")},
         "CipherforPSKBox"},
        {"adMSSIDState", {}, "CB_MultEnable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.absent);
        ASSERT_NE(openWireless(QStringList{S("--profile"), S("A"), S("--absent"), S(c.absent)} +
                               c.simArgs),
                  nullptr);
        // -1 means no entry is selected, instead of a default.
        EXPECT_EQ(combo(c.emptyCombo)->currentIndex(), -1);
        const auto before = deviceState();
        edit("Ed_SSIDa")->setText(S("Changed"));
        apply();
        // Exactly one message, whatever its wording.
        EXPECT_EQ(messageTexts().size(), 1) << messageTexts().join(S("|")).toStdString();
        EXPECT_EQ(deviceState(), before);
        EXPECT_TRUE(m_countdowns.isEmpty());
        EXPECT_TRUE(closePage());
        endModule();
        // Messages are cleared so the next case starts with none.
        seam().messages.clear();
    }
}

// Writes the device refuses: the page says what failed and the device keeps what it had for
// the refused object. In the full layout every write of the radio runs even after one failed
// (the others reach the device); the multi-SSID writes and the reduced layout's chain stop at
// the first failure.
TEST_F(WirelessPage, RefusedWrites)
{
    struct Case
    {
        const char* name;
        QStringList simArgs;
        std::function<void(WirelessPage&)> change;
        QStringList messages;
        ExpectedValues device; // afterwards
    };
    // Shared by the cases whose only change is the SSID.
    const auto ssid = [](WirelessPage& t) { t.edit("Ed_SSIDa")->setText(S("Lab-AP")); };
    const QStringList a{S("--profile"), S("A")};
    // --refuse-set takes an object name with an optional ":reason" suffix. Entries with nullptr
    // are the refused objects, compared with before. In the full layout the SSID still reaches the
    // device when a later radio write fails. The refused secondary SSID write stops everything,
    // SSID included. In the reduced layout a refused Super G still lets the SSID through, while a
    // refused SSID keeps Super G from being written.
    const Case cases[] = {
        {"AP mode",
         a + QStringList{S("--refuse-set"), S("adAPMode")},
         ssid,
         {S("req2ApMode set faild.")},
         {{"hSSID.1", "Lab-AP"}, {"adAPMode.1", nullptr}}},
        {"SSID",
         a + QStringList{S("--refuse-set"), S("hSSID:notWritable")},
         ssid,
         {},
         {{"hSSID.1", nullptr}}},
        {"authentication",
         a + QStringList{S("--refuse-set"), S("adSecAuthentication-a")},
         [](WirelessPage& t) {
             t.edit("Ed_SSIDa")->setText(S("Lab-AP"));
             t.choose("Ed_SecAuthaTemp", S("Shared Key"));
         },
         {S("SelectToset set faild.")},
         {{"hSSID.1", "Lab-AP"}, {"adSecAuthentication-a.1", nullptr}}},
        {"pass phrase",
         a + QStringList{S("--refuse-set"), S("adSecPassPhrase:commitFailed")},
         [](WirelessPage& t) {
             t.choose("Ed_SecAuthaTemp", S("WPA-PSK"));
             t.edit("PassPhrasePSKEdit")->setText(S("another-phrase"));
         },
         {S("SelectToset set faild.")},
         {{"adSecAuthentication-a.1", "4"}, {"adSecPassPhrase.1", nullptr}}},
        {"channel scan",
         a + QStringList{S("--refuse-set"), S("adAutoChannelScan")},
         ssid,
         {},
         {{"hSSID.1", "Lab-AP"}, {"adAutoChannelScan.1", nullptr}}},
        {"key type",
         a + QStringList{S("--refuse-set"), S("adSecKeyType:genErr")},
         ssid,
         {},
         {{"hSSID.1", "Lab-AP"}, {"adSecKeyType.0", nullptr}}},
        {"secondary SSID security",
         a + QStringList{S("--refuse-set"), S("adMSSIDEncryption"), S("--set"),
                         S("adMSSIDState.0=1"), S("--set"), S("adMSSIDIdvState.1.2=1"), S("--set"),
                         S("adMSSIDEncryption.1.2=1"), S("--set"), S("adMSSIDAuth.1.2=7"),
                         S("--set"), S("adSecAuthentication-a.1=5"), S("--set"),
                         S("adSecRADIUSServer.0=10.0.0.2")},
         [](WirelessPage& t) {
             t.edit("Ed_SSIDa")->setText(S("Lab-AP"));
             t.choose("Ed_SecAuthaTemp", S("WPA-PSK"));
         },
         {S("To change authentication type of Primary SSID will change WPA-EAP of Secondary "
            "SSID to non security.")},
         {{"hSSID.1", nullptr},
          {"adMSSIDEncryption.1.2", nullptr},
          {"adMSSIDAuth.1.2", nullptr},
          {"adSecAuthentication-a.1", nullptr}}},
        {"reduced layout: Super G",
         {S("--profile"), S("D"), S("--refuse-set"), S("adSuperMode")},
         ssid,
         {},
         {{"hSSID.1", "Lab-AP"}, {"adSuperMode.0", nullptr}}},
        {"reduced layout: SSID",
         {S("--profile"), S("D"), S("--refuse-set"), S("hSSID"), S("--set"), S("adSuperMode.0=1")},
         [](WirelessPage& t) {
             t.edit("Ed_SSIDa")->setText(S("Lab-AP"));
             // The device starts at Super G mode 1, so choosing Disable gives the chain a second
             // write that the refused SSID stops.
             t.choose("AD_SuperMode", S("Disable"));
         },
         {},
         {{"hSSID.1", nullptr}, {"adSuperMode.0", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openWireless(c.simArgs), nullptr);
        // No message may come from loading, so the comparison below sees only Apply's messages.
        ASSERT_TRUE(messageTexts().isEmpty()) << messageTexts().join(S("|")).toStdString();
        const auto before = deviceState();
        c.change(*this);
        apply();
        EXPECT_EQ(messageTexts(), c.messages);
        // This status has a lower-case "error", unlike the system pages' "Setting Error!".
        EXPECT_EQ(statusText(), S("Setting error!"));
        // A refused write must not start the restart wait.
        EXPECT_TRUE(m_countdowns.isEmpty()) << "the device was restarted";
        expectDevice(before, c.device);
        EXPECT_TRUE(closePage());
        endModule();
        seam().messages.clear();
    }
}
