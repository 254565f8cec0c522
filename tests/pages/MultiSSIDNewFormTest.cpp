// The multi-SSID table page worked through its window against the simulated device.
#include "common/PageFixture.h"
#include "pages/TFM_MultiSSIDNewForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

namespace {

const QString kMenuItem = QStringLiteral("Ad_MultiSSID");

class MultiSSIDNewForm : public PageFixture
{
protected:
    // Profile A with the multi-SSID function on; the Wireless page's SSID is "Office" (row 1
    // of the table follows it) and Multi-SSID 3 is in use as "Lobby".
    void openPage(const QStringList& extra = {})
    {
        QStringList args{"--profile", "A",
                         "--set",     "adMSSIDState=1",
                         "--set",     "hSSID.1=Office",
                         "--set",     "adMSSIDIdvState.1.4=1",
                         "--set",     "adMSSIDSSID.1.4=Lobby",
                         "--set",     "adMSSIDEncryption.1.3=1"};
        startModule(args + extra);
        ASSERT_FALSE(HasFatalFailure());
        m_form->show();
        ASSERT_NE(open<TFM_MultiSSIDNewForm>(kMenuItem), nullptr);
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(statusText(), QStringLiteral("Get OK!"));
    }

    // Chooses an item as the user does.
    void choose(const char* name, const QString& text)
    {
        auto* box = control<QComboBox>(name);
        ASSERT_NE(box, nullptr) << name;
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << name << ": " << text.toStdString();
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    void type(const char* name, const QString& text)
    {
        auto* edit = control<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
    }
    void click(const char* name) { control<QPushButton>(name)->click(); }

    QStringList userLines() const
    {
        QStringList lines;
        auto* list = control<QTreeWidget>("LV_MultiSSID_User");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells << list->topLevelItem(i)->text(c);
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }

    // Save, closing refused while it runs, then its end.
    void saveAndWait()
    {
        click("SaveButton");
        EXPECT_FALSE(closePage()) << "closing must be refused while the save runs";
        ASSERT_TRUE(waitIdle(30000));
        ASSERT_EQ(statusText(), QStringLiteral("Get OK!"));
    }
};

} // namespace

// One secondary SSID saved with each kind of security: the row on the device, and the list
// of enabled SSIDs read back afterwards.
TEST_F(MultiSSIDNewForm, SavesASecondarySsidWithEachSecurity)
{
    openPage();
    EXPECT_EQ(control<QLineEdit>("Ed_SSID")->text(), QStringLiteral("Office"));
    EXPECT_EQ(userLines(),
              (QStringList{"Primary|Office|OFF|OFF|11g", "Multi-SSID3|Lobby|OFF|OFF|11g"}));

    struct Case
    {
        const char* what;
        std::function<void()> edit;
        QHash<QString, QString> device; // adMSSID<name>.1.3 -> value
        QString userLine;
    };
    const Case cases[] = {
        {"WEP, hex key",
         [&] {
             type("Ed_SSID", "Guest-hex");
             choose("CB_SecShow", "Open System");
             choose("CB_KeyType", "HEX");
             choose("CB_KeySize", "128 Bits");
             type("Ed_KeyValue", "0123456789abcdef0123456789");
             choose("CB_IdxTmp", "Third");
         },
         {{"adMSSIDIdvState", "1"},
          {"adMSSIDSSID", "Guest-hex"},
          {"adMSSIDAuth", "1"},
          {"adMSSIDEncryption", "1"},
          {"adMSSIDKeyIndex", "3"},
          {"adMSSIDKey", "0123456789abcdef0123456789"},
          {"adMSSIDKeyType", "2"},
          {"adVlanTagID", "3"}},
         "Multi-SSID2|Guest-hex|WEP|OFF|11g"},
        {"WEP, ASCII key of five characters",
         [&] {
             type("Ed_SSID", "Guest-ascii");
             choose("CB_SecShow", "Shared Key");
             choose("CB_KeyType", "ASCII");
             choose("CB_KeySize", "64 Bits");
             type("Ed_KeyValue", "AbC:e");
         },
         {{"adMSSIDAuth", "2"},
          {"adMSSIDEncryption", "1"},
          {"adMSSIDKey", "4162433a65"},
          {"adMSSIDKeyType", "1"}},
         "Multi-SSID2|Guest-ascii|WEP|OFF|11g"},
        {"None turns the encryption off",
         [&] {
             type("Ed_SSID", "Guest-open");
             choose("CB_SecShow", "None");
         },
         {{"adMSSIDSSID", "Guest-open"}, {"adMSSIDEncryption", "0"}},
         "Multi-SSID2|Guest-open|OFF|OFF|11g"},
        {"WPA-PSK",
         [&] {
             type("Ed_SSID", "Guest-wpa");
             choose("CB_SecShow", "WPA-PSK");
             choose("CB_CipherType", "AES");
             type("Ed_PassPhrase", "a long pass phrase");
         },
         {{"adMSSIDSSID", "Guest-wpa"},
          {"adMSSIDAuth", "4"},
          {"adMSSIDEncryption", "1"},
          {"adMSSIDCipherType", "2"},
          {"adMSSIDPassPhrase", "a long pass phrase"}},
         "Multi-SSID2|Guest-wpa|WPA-PSK|OFF|11g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        choose("CB_Idx", "Multi-SSID 2");
        c.edit();
        saveAndWait();
        for (auto it = c.device.begin(); it != c.device.end(); ++it)
            EXPECT_EQ(deviceState(it.key() + ".1.3"), it.value()) << it.key().toStdString();
        EXPECT_TRUE(userLines().contains(c.userLine)) << userLines().join(" / ").toStdString();
    }
    // The ASCII key read back is shown as its characters, not as the hex form.
    choose("CB_Idx", "Multi-SSID 2");
    EXPECT_EQ(control<QLineEdit>("Ed_KeyValue")->text(), QStringLiteral("AbC:e"));
    // With Multi-SSID 2 on WPA, another SSID may use only the key slots WPA leaves free.
    choose("CB_Idx", "Multi-SSID 3");
    auto* keySlots = control<QComboBox>("CB_IdxTmp");
    ASSERT_EQ(keySlots->count(), 2);
    EXPECT_EQ(keySlots->itemText(0), QStringLiteral("First"));
    EXPECT_EQ(keySlots->itemText(1), QStringLiteral("Fourth"));
    EXPECT_EQ(deviceState("adMSSIDSSID.1.1"), QStringLiteral("Office")); // primary untouched
    EXPECT_EQ(deviceState("hSSID.1"), QStringLiteral("Office"));
    EXPECT_TRUE(seam().messages.isEmpty()) << messageTexts().join(" / ").toStdString();
}

// Refused saves write nothing and say why, verbatim.
TEST_F(MultiSSIDNewForm, RefusedSavesLeaveTheDeviceUnchanged)
{
    openPage();
    struct Case
    {
        const char* what;
        std::function<void()> edit;
        QString message;
    };
    const Case cases[] = {
        {"empty SSID", [&] { type("Ed_SSID", ""); }, "Please input SSID!"},
        {"leading blank", [&] { type("Ed_SSID", " Guest"); },
         "The first character can't be blank!"},
        {"same as an enabled secondary SSID", [&] { type("Ed_SSID", "Lobby"); },
         "The 11g Multi-SSID 2's SSID is same as Multi-SSID 3"},
        {"same as the primary SSID", [&] { type("Ed_SSID", "Office"); },
         "The 11g Multi-SSID 2's SSID is same as Primary SSID"},
        {"VLAN on without an ID",
         [&] {
             control<QCheckBox>("CB_VLanState")->setChecked(true);
             type("Ed_WLANID", "");
         },
         "Please input VLAN ID!"},
        {"hex key of the wrong length",
         [&] {
             choose("CB_SecShow", "Open System");
             choose("CB_KeyType", "HEX");
             choose("CB_KeySize", "128 Bits");
             type("Ed_KeyValue", "0123456789");
         },
         "The Length of key value must be 26!"},
        {"key that is not hex",
         [&] {
             choose("CB_SecShow", "Open System");
             choose("CB_KeyType", "HEX");
             choose("CB_KeySize", "64 Bits");
             type("Ed_KeyValue", "01234567xy");
         },
         "Please input  Hexadecimal digits!"},
        {"ASCII key outside ASCII",
         [&] {
             choose("CB_SecShow", "Open System");
             choose("CB_KeyType", "ASCII");
             choose("CB_KeySize", "64 Bits");
             type("Ed_KeyValue", QString::fromUtf8("caf\xc3\xa9!"));
         },
         "Please input  Hexadecimal digits!"},
    };
    const auto before = deviceState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control<QCheckBox>("CB_VLanState")->setChecked(false);
        choose("CB_Idx", "Multi-SSID 2");
        type("Ed_SSID", "Guest");
        c.edit();
        seam().messages.clear();
        click("SaveButton");
        ASSERT_TRUE(waitIdle());
        ASSERT_FALSE(seam().messages.isEmpty());
        EXPECT_EQ(seam().messages.back().text, c.message);
        EXPECT_EQ(deviceState(), before);
    }
}

// Values of a row longer than their edits' limits are shown whole, never cut: a Save refuses
// them with the page's message and writes nothing.
TEST_F(MultiSSIDNewForm, LongDeviceValuesAreNeitherCutNorSaved)
{
    struct Case
    {
        QStringList device; // --set arguments for Multi-SSID 3's row
        const char* edit;
        QString shown;
        QString message;
    };
    const QString ssid33(33, QLatin1Char('s'));
    const QString phrase64(64, QLatin1Char('p'));
    const Case cases[] = {
        {{"adMSSIDSSID.1.4=" + ssid33}, "Ed_SSID", ssid33, "The Max Length of SSID is 32!"},
        {{"adMSSIDAuth.1.4=4", "adMSSIDPassPhrase.1.4=" + phrase64},
         "Ed_PassPhrase",
         phrase64,
         "The length of 802.11g PassPhrase is between 8 and 63."},
        {{"adMSSIDAuth.1.4=1", "adMSSIDKey.1.4=0123456789abcdef0123"},
         "Ed_KeyValue",
         "0123456789abcdef0123",
         "The Length of key value must be 10!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        QStringList args{"--set", "adMSSIDEncryption.1.4=1"};
        for (const QString& set : c.device)
            args << "--set" << set;
        openPage(args);
        choose("CB_Idx", "Multi-SSID 3");
        EXPECT_EQ(control<QLineEdit>(c.edit)->text(), c.shown);
        const auto before = deviceState();
        seam().messages.clear();
        click("SaveButton");
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(messageTexts(), QStringList{c.message});
        EXPECT_EQ(deviceState(), before);
        endModule();
    }
}

// Delete disables the chosen secondary SSID and the list read again leaves it out.
TEST_F(MultiSSIDNewForm, DeleteDisablesTheChosenSsid)
{
    openPage();
    auto* list = control<QTreeWidget>("LV_MultiSSID_User");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(1)); // "Multi-SSID3"
    EXPECT_EQ(control<QLineEdit>("Ed_SSID")->text(), QStringLiteral("Lobby"));
    ASSERT_TRUE(control<QPushButton>("DelButton")->isEnabled());
    click("DelButton");
    EXPECT_FALSE(closePage());
    ASSERT_TRUE(waitIdle(30000));
    EXPECT_EQ(deviceState("adMSSIDIdvState.1.4"), QStringLiteral("0"));
    EXPECT_EQ(deviceState("adMSSIDSSID.1.4"), QStringLiteral("Lobby"));
    EXPECT_EQ(userLines(), QStringList{"Primary|Office|OFF|OFF|11g"});
    // The primary SSID cannot be deleted.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_FALSE(control<QPushButton>("DelButton")->isEnabled());
}

// Apply writes the two switches and hands over to the Please-wait window.
TEST_F(MultiSSIDNewForm, ApplyWritesTheSwitchesAndRestarts)
{
    openPage();
    control<QCheckBox>("CB_VLanState")->setChecked(true);
    EXPECT_FALSE(control<QCheckBox>("IfEnabMuSSID")->isEnabled()); // locked on with VLAN
    click("ApplyBtn");
    EXPECT_EQ(deviceState("adVlanState.0"), QStringLiteral("1"));
    EXPECT_EQ(deviceState("adMSSIDState.0"), QStringLiteral("1"));
    EXPECT_EQ(seam().modalCount, 1);
    EXPECT_EQ(statusText(), QStringLiteral("Setting success!"));
    EXPECT_TRUE(closePage());
}

// Save for the primary SSID writes only the two switches and its VLAN ID.
TEST_F(MultiSSIDNewForm, PrimarySaveWritesOnlySwitchesAndVlanId)
{
    openPage();
    choose("CB_Idx", "Primary SSID");
    EXPECT_FALSE(control<QLineEdit>("Ed_SSID")->isEnabled());
    control<QCheckBox>("CB_VLanState")->setChecked(true);
    type("Ed_WLANID", "20");
    const auto before = deviceState();
    saveAndWait();
    auto after = deviceState();
    EXPECT_EQ(after.take("adVlanTagID.1.1"), QStringLiteral("20"));
    EXPECT_EQ(after.take("adVlanState.0"), QStringLiteral("1"));
    auto expected = before;
    expected.remove("adVlanTagID.1.1");
    expected.remove("adVlanState.0");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(userLines().front(), QStringLiteral("Primary|Office|OFF|20|11g"));
}

// The RADIUS methods are offered to a secondary SSID only while the primary SSID (set on the
// Wireless page) uses one.
TEST_F(MultiSSIDNewForm, RadiusMethodsFollowThePrimarySsid)
{
    openPage({"--set", "adSecAuthentication-a.1=7"});
    choose("CB_Idx", "Multi-SSID 2");
    EXPECT_FALSE(control<QComboBox>("CB_Sec")->isHidden());
    EXPECT_TRUE(control<QComboBox>("CB_SecShow")->isHidden());
    choose("CB_Sec", "WPA2-EAP");
    EXPECT_EQ(control<QGroupBox>("GP_PSK")->title(), QStringLiteral("Radius Server Settings"));
    EXPECT_FALSE(control<QLineEdit>("Ed_RiduisServ")->isEnabled());
}

// A primary SSID with both WEP authentications shows "Both", which no list item names.
TEST_F(MultiSSIDNewForm, PrimaryWithBothAuthenticationsShowsBoth)
{
    openPage({"--set", "adSecAuthentication-a.1=3", "--set", "adMSSIDEncryption.1.1=1"});
    auto* shown = control<QComboBox>("CB_SecShow");
    EXPECT_FALSE(shown->isHidden());
    EXPECT_EQ(shown->currentText(), QStringLiteral("Both"));
    EXPECT_EQ(userLines().front(), QStringLiteral("Primary|Office|WEP|OFF|11g"));
}

// Turning Multi-SSID on warns once what it changes; turning it off and on warns again.
TEST_F(MultiSSIDNewForm, EnablingMultiSsidWarnsWhatItChanges)
{
    openPage({"--set", "adMSSIDState=0", "--set", "adSuperMode=2"});
    ASSERT_TRUE(userLines().isEmpty());
    auto* enable = control<QCheckBox>("IfEnabMuSSID");
    const QString warning = QStringLiteral("If you enable Multi-SSID,Super G will be Disabled!");
    enable->setChecked(true);
    EXPECT_EQ(messageTexts(), QStringList{warning});
    EXPECT_EQ(userLines().size(), 2);
    enable->setChecked(false);
    EXPECT_TRUE(userLines().isEmpty());
    enable->setChecked(true);
    EXPECT_EQ(messageTexts(), (QStringList{warning, warning}));
    EXPECT_EQ(seam().messages.front().title, QStringLiteral("Warning"));
}

// A device that stops answering while a write of the table is outstanding never locks the
// page: closing is refused until the write failed, then the failure shows and the page closes.
TEST_F(MultiSSIDNewForm, SilentDeviceDoesNotLockThePage)
{
    openPage();
    auto* list = control<QTreeWidget>("LV_MultiSSID_User");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(1));
    m_device.stop();
    click("DelButton");
    EXPECT_FALSE(closePage());
    ASSERT_TRUE(waitIdle(120000));
    EXPECT_NE(statusText(), QStringLiteral("Get OK!"));
    EXPECT_NE(statusText(), QStringLiteral("Deleting..."));
    EXPECT_TRUE(closePage());
}

// A switch the device did not give shows as off; neither Apply nor Save writes it back.
TEST_F(MultiSSIDNewForm, UnreadSwitchIsNotWritten)
{
    openPage({"--absent", "adVlanState"});
    const auto before = deviceState();
    for (const char* button : {"ApplyBtn", "SaveButton"}) {
        SCOPED_TRACE(button);
        seam().messages.clear();
        click(button);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(seam().messages.size(), 1);
        EXPECT_EQ(seam().modalCount, 0);
        EXPECT_EQ(deviceState(), before);
    }
}

// Writes the device refuses. Apply: "Set error!" and the VLAN switch is not written after a
// refused multi-SSID switch. Save: the switches first ("Set error!" when one is refused, the
// user learnt nothing before), then the SSID (the device's message); a refused step ends the
// save, the steps before it stay written.
TEST_F(MultiSSIDNewForm, RefusedWrites)
{
    struct Case
    {
        const char* refused;
        const char* button;
        const char* status; // nullptr: the device's refusal message
        QList<std::pair<const char*, const char*>> device;
    };
    const Case cases[] = {
        {"adMSSIDState", "ApplyBtn", "Set error!", {{"adVlanState.0", nullptr}}},
        {"adVlanState", "ApplyBtn", "Set error!", {{"adMSSIDState.0", "1"}}},
        {"adMSSIDState",
         "SaveButton",
         "Set error!",
         {{"adVlanState.0", nullptr}, {"adMSSIDSSID.1.3", nullptr}}},
        {"adMSSIDSSID",
         "SaveButton",
         nullptr,
         {{"adVlanState.0", "1"}, {"adMSSIDSSID.1.3", nullptr}, {"adMSSIDIdvState.1.3", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.refused) + " " + c.button);
        openPage({"--refuse-set", c.refused});
        const auto before = deviceState();
        control<QCheckBox>("CB_VLanState")->setChecked(true);
        if (QLatin1String(c.button) == QLatin1String("SaveButton")) {
            choose("CB_Idx", QStringLiteral("Multi-SSID 2"));
            type("Ed_SSID", QStringLiteral("Visitors"));
            type("Ed_WLANID", QStringLiteral("7"));
        }
        click(c.button);
        ASSERT_TRUE(waitIdle(30000));
        if (c.status)
            EXPECT_EQ(statusText(), QLatin1String(c.status));
        else
            EXPECT_TRUE(statusText().contains(QStringLiteral("(SNMP)")))
                << statusText().toStdString();
        EXPECT_EQ(seam().modalCount, 0) << "the device was restarted";
        expectDevice(before, c.device);
        EXPECT_TRUE(closePage());
        endModule();
    }
}
