/*
 * Drives the encryption settings page against a simulated device started with a profile plus
 * optional --set, --absent and --refuse-set arguments, and checks what Apply writes, which message
 * it shows and whether the restart wait appears. Each test opens the page through openPage and
 * changes controls the way a user does with choose and edit. It then presses Apply and compares
 * deviceState taken before and after. seam() collects the shown messages and counts modal dialogs,
 * which here means the restart wait. Looping tests close the page, reset the form and stop the
 * device (or call endModule) between cases, so each case starts from the profile's values.
 */
#include "common/PageFixture.h"
#include "pages/TFM_Encrypt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Object name of WEP key n on the device, e.g. n = 2 gives "adSecKey-80211a.2".
QString keyKey(int n)
{
    return QStringLiteral("adSecKey-80211a.%1").arg(n);
}

// Device keys that differ from anything the page could write by mistake.
QStringList distinctKeys()
{
    // Builds "--set name=value" pairs for keys 1 to 4; for n = 3 the value is "1111111133", so
    // every key ends in its own digit pair and a write to the wrong key shows up.
    QStringList args;
    for (int n = 1; n <= 4; ++n)
        args << QStringLiteral("--set") << keyKey(n) + QStringLiteral("=11111111%1%1").arg(n);
    return args;
}

} // namespace

class EncryptionPage : public PageFixture
{
protected:
    // Starts the simulated device with the profile and extra arguments, then opens the page;
    // returns nullptr when either step failed, so callers must ASSERT_NE on the result.
    TFM_Encrypt* openPage(const char* profile, const QStringList& simArgs = {})
    {
        QStringList args{QStringLiteral("--profile"), QLatin1String(profile)};
        args += simArgs;
        startModule(args);
        // An ASSERT inside startModule only returns from that helper, so the fatal failure has to
        // be checked here before a page is opened.
        if (HasFatalFailure())
            return nullptr;
        auto* page = open<TFM_Encrypt>(QStringLiteral("adEncryption2"));
        EXPECT_NE(page, nullptr);
        return page;
    }
    QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
    // Chooses an entry as the user does (the page reacts to the choice).
    void choose(const char* name, const QString& label)
    {
        // findText needs the exact label, and a missing box or label stops the test with a message
        // naming the box.
        auto* box = control<QComboBox>(name);
        ASSERT_NE(box, nullptr) << name;
        const int index = box->findText(label);
        ASSERT_GE(index, 0) << name << " has no " << label.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted by hand to run the page's reaction to the choice.
        emit box->activated(index);
    }
    void apply() { control<QPushButton>("Bt_Apply")->click(); }
};

// WEP: untouched keys are not written, a typed hex key is, five ASCII characters travel as
// ten lower-case hex digits; the read-only group key and the server fields are left alone.
TEST_F(EncryptionPage, WepWritesOnlyTypedKeys)
{
    // One WEP Apply: which key type is chosen, what is typed into the second key, and what the
    // device must hold afterwards.
    struct Case
    {
        const char* keyType;
        const char* typed; // into the second key
        // Expected value of key 2 after Apply; nullptr means key 2 keeps the device's value.
        const char* stored;
    };
    // The ASCII case stores each character as two hex digits: "abcde" is bytes 0x61 to 0x65,
    // giving "6162636465".
    const Case cases[] = {
        {"HEX", nullptr, nullptr},
        {"HEX", "0A1B2C3D4E", "0A1B2C3D4E"},
        {"ASCII", "abcde", "6162636465"},
    };
    for (const Case& c : cases) {
        // Names the case in failure output, e.g. "HEX untouched".
        SCOPED_TRACE(std::string(c.keyType) + " " + (c.typed ? c.typed : "untouched"));
        // Each case gets a fresh module, so the distinct keys are on the device again.
        auto* page = openPage("C", distinctKeys());
        ASSERT_NE(page, nullptr);
        const auto before = deviceState();
        // The device's keys are never shown; a 64-bit hex key is masked with ten asterisks.
        EXPECT_EQ(edit("Ed_Key1a")->text(), QStringLiteral("**********"));
        choose("CB_SecEncypa", QStringLiteral("Enable"));
        choose("CB_SecValKeya", QStringLiteral("Second"));
        choose("CB_KeyTypeA", QLatin1String(c.keyType));
        // Hex keys are typed into the "a" edit and ASCII keys into the "t" edit of the second key.
        if (c.typed)
            edit(c.keyType == std::string("HEX") ? "Ed_Key2a" : "Ed_Key2t")
                ->setText(QLatin1String(c.typed));
        // Not editable with WEP: neither checked nor written.
        edit("Ed_GKUIa")->setText(QStringLiteral("299"));
        // A RADIUS address typed while WEP is chosen must not reach the device either.
        edit("Ed_RadiusSrv2")->setText(QStringLiteral("10.7.7.7"));
        apply();
        // No message box may appear for any of these inputs.
        EXPECT_EQ(messageTexts(), QStringList());
        const auto after = deviceState();
        EXPECT_EQ(after.value(QStringLiteral("adSecEncryption-a.1")), QStringLiteral("1"));
        // Choosing "Second" as the valid key is written as "2".
        EXPECT_EQ(after.value(QStringLiteral("adSecValidKey-a.1")), QStringLiteral("2"));
        for (int n = 1; n <= 4; ++n) {
            // Only key 2 may change, and only when a key was typed; every other key must keep its
            // distinct value.
            const QString expected =
                n == 2 && c.stored ? QLatin1String(c.stored) : before.value(keyKey(n));
            EXPECT_EQ(after.value(keyKey(n)), expected) << "key " << n;
        }
        EXPECT_EQ(after.value(QStringLiteral("adSecGroupKeyUpdateInterval.1")),
                  before.value(QStringLiteral("adSecGroupKeyUpdateInterval.1")));
        EXPECT_EQ(after.value(QStringLiteral("adSecRADIUSServer.0")),
                  before.value(QStringLiteral("adSecRADIUSServer.0")));
        // Exactly one modal, the restart wait, proves a write was accepted.
        EXPECT_EQ(seam().modalCount, 1) << "the restart wait was not shown";
        // After Apply the typed key is masked again rather than left visible.
        EXPECT_EQ(edit("Ed_Key2a")->text(), QStringLiteral("**********")) << "a key was shown";
        // Teardown before the next case: close the page, drop the form, stop the device, and zero
        // the modal count so the next case counts only its own wait.
        ASSERT_TRUE(closePage());
        m_form.reset();
        m_device.stop();
        seam().modalCount = 0;
    }
}

// Every refused input leaves the device unchanged, with its own message and caption.
TEST_F(EncryptionPage, RefusalsLeaveTheDeviceUnchanged)
{
    // One refused Apply: the method to choose, the texts typed into named edits, and the message
    // box expected.
    struct Case
    {
        const char* method;
        QList<std::pair<const char*, const char*>> typed; // edit, text
        const char* caption;                              // empty: the program's title
        const char* message;
    };
    // A valid RADIUS address, typed in WPA-EAP cases whose refusal lies in another field, so that
    // field's message is the one shown.
    const auto radius = std::pair{"Ed_RadiusSrv2", "10.0.0.5"};
    // Captions and messages must match the page's texts character for character, including their
    // spacing.
    const Case cases[] = {
        {"WPA-PSK",
         {{"Ed_GKUIa", "299"}},
         "Error",
         "Please input a number between 300 and 9999999."},
        {"WPA-EAP",
         {radius, {"Ed_GKUIa", "abc"}},
         "Error",
         "Please input a number between 300 and 9999999."},
        {"WPA-PSK",
         {{"Ed_PassPha", "1234567"}},
         "Error",
         "The length of 802.11g PassPhrase is between 8 and 63."},
        {"WPA-EAP",
         {{"Ed_RadiusSrv2", "300.1.1.1"}},
         "Error",
         "The Radius server's IP is illegal."},
        {"WPA-EAP", {radius, {"Ed_DNSIP", "10.1.1"}}, "Waring", "Please input valid IP Address"},
        {"WPA-EAP",
         {radius, {"Ed_RadiusPort", ""}},
         "Error",
         "Please input a number between 1 and 65535."},
        {"Shared Key", {{"Ed_Key3a", "12345678zz"}}, "", "Please input  Hexadecimal digits!"},
        {"Shared Key",
         {{"Ed_Key1a", "12345"}},
         "Warning",
         "The Length of the 1st key in IEEE802.11g must be 10!"},
    };
    // All cases share one page and one device, since none of them may write anything.
    auto* page = openPage("C");
    ASSERT_NE(page, nullptr);
    // Taken once: because every refusal writes nothing, each case compares against the same state.
    const auto before = deviceState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Reloads the device's values into the page, clearing what the previous case typed.
        page->Bt_RefClick();
        choose("CB_SecAutha", QLatin1String(c.method));
        for (const auto& [name, text] : c.typed)
            edit(name)->setText(QLatin1String(text));
        // Cleared so only the message from this Apply is counted.
        seam().messages.clear();
        apply();
        ASSERT_EQ(seam().messages.size(), 1);
        // An empty caption means the program's title is used, which is not checked here.
        if (*c.caption) {
            EXPECT_EQ(seam().messages[0].title, QLatin1String(c.caption));
        }
        EXPECT_EQ(seam().messages[0].text, QLatin1String(c.message));
        EXPECT_EQ(deviceState(), before);
    }
    // No case may reach the restart wait.
    EXPECT_EQ(seam().modalCount, 0);
}

// An ASCII key typed with a character outside ASCII has no hex form: Apply refuses it with
// the key format message and writes nothing, instead of sending another key.
TEST_F(EncryptionPage, KeyOutsideAsciiIsRefused)
{
    // A key size and a second key containing one character whose code point is above 0x7F.
    struct Case
    {
        const char* size;
        QString typed; // into the second key
    };
    // The 64-bit case is five characters long, the length of a 64-bit ASCII key, so only the
    // non-ASCII character can cause the refusal.
    const Case cases[] = {
        {"64 Bits", QStringLiteral("caf") + QChar(0xE9) + QStringLiteral("!")},
        {"128 Bits", QStringLiteral("key-") + QChar(0x20AC) + QStringLiteral("-12345678")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // A fresh module per case, with the distinct keys, so any wrong write would be visible.
        ASSERT_NE(openPage("C", distinctKeys()), nullptr);
        const auto before = deviceState();
        choose("CB_SecAutha", QStringLiteral("Shared Key"));
        choose("CB_SecValKeya", QStringLiteral("Second"));
        choose("CB_KeyTypeA", QStringLiteral("ASCII"));
        choose("CB_KeySizeA", QLatin1String(c.size));
        edit("Ed_Key2t")->setText(c.typed);
        apply();
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Please input  Hexadecimal digits!")});
        EXPECT_EQ(deviceState(), before);
        EXPECT_EQ(seam().modalCount, 0);
        // Ends the module so the next case starts from the profile's values.
        endModule();
    }
}

// Device values longer than their edits' limits are shown whole, never cut: an Apply after a
// change elsewhere refuses them with the page's message and writes nothing.
TEST_F(EncryptionPage, LongDeviceValuesAreNeitherCutNorWrittenBack)
{
    // Sixty-four characters, one more than the 63 the page allows for a pass phrase.
    const QString phrase64(64, QLatin1Char('p'));
    struct Case
    {
        QString object; // the device's value, longer than the edit's limit
        QString value;
        const char* edit;
        const char* message;
    };
    // "10000000" has eight digits and is one above the largest interval accepted, 9999999.
    const Case cases[] = {
        {QStringLiteral("adSecGroupKeyUpdateInterval.1"), QStringLiteral("10000000"), "Ed_GKUIa",
         "Please input a number between 300 and 9999999."},
        {QStringLiteral("adSecPassPhrase.1"), phrase64, "Ed_PassPha",
         "The length of 802.11g PassPhrase is between 8 and 63."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        auto* page =
            openPage("C", {QStringLiteral("--set"), QStringLiteral("adSecAuthentication-a.1=4"),
                           QStringLiteral("--set"), c.object + QLatin1Char('=') + c.value});
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(control<QComboBox>("CB_SecAutha")->currentText(), QStringLiteral("WPA-PSK"));
        // The edit shows the device's value whole even though it is longer than the edit's limit.
        EXPECT_EQ(edit(c.edit)->text(), c.value);
        const auto before = deviceState();
        // A change elsewhere, so that Apply has a reason to write and runs its checks on the long
        // value.
        choose("CB_CipherTypea", QStringLiteral("AES"));
        apply();
        EXPECT_EQ(messageTexts(), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(deviceState(), before);
        EXPECT_EQ(seam().modalCount, 0);
        endModule();
    }
}

// A WPA-PSK write carries the pass phrase, cipher and group key interval.
TEST_F(EncryptionPage, WpaPskWritesThePassPhrase)
{
    // Profile C's own values, without extra arguments.
    auto* page = openPage("C");
    ASSERT_NE(page, nullptr);
    choose("CB_SecAutha", QStringLiteral("WPA-PSK"));
    edit("Ed_PassPha")->setText(QStringLiteral("a new pass phrase"));
    choose("CB_CipherTypea", QStringLiteral("AES"));
    edit("Ed_GKUIa")->setText(QStringLiteral("300"));
    apply();
    const auto after = deviceState();
    // WPA-PSK is written as authentication value 4.
    EXPECT_EQ(after.value(QStringLiteral("adSecAuthentication-a.1")), QStringLiteral("4"));
    EXPECT_EQ(after.value(QStringLiteral("adSecPassPhrase.1")),
              QStringLiteral("a new pass phrase"));
    // The AES cipher is written as "2".
    EXPECT_EQ(after.value(QStringLiteral("adSecCipherType.1")), QStringLiteral("2"));
    EXPECT_EQ(after.value(QStringLiteral("adSecGroupKeyUpdateInterval.1")), QStringLiteral("300"));
    // The single modal is the restart wait after a successful write.
    EXPECT_EQ(seam().modalCount, 1);
}

// The page shows the RADIUS server the device holds; on a device without DNS settings,
// WPA-EAP writes the RADIUS server and leaves the DNS objects alone.
TEST_F(EncryptionPage, WpaEapOnDnsLessDeviceWritesRadiusOnly)
{
    // Profile D with a RADIUS server and a DNS name already on the device; the test expects the
    // DNS edits hidden on this profile.
    auto* page =
        openPage("D", {QStringLiteral("--set"), QStringLiteral("adSecRADIUSServer.0=10.0.0.9"),
                       QStringLiteral("--set"), QStringLiteral("adSecDNS.0=dns.local")});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(edit("Ed_RadiusSrv2")->text(), QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(edit("Ed_DNSIP")->isHidden());
    EXPECT_TRUE(edit("Ed_DNS")->isHidden());
    const auto before = deviceState();
    choose("CB_SecAutha", QStringLiteral("WPA-EAP"));
    edit("Ed_RadiusSrv2")->setText(QStringLiteral("10.0.0.5"));
    edit("Ed_RadiusPort")->setText(QStringLiteral("1813"));
    // Text typed into the hidden DNS edits must not be written.
    edit("Ed_DNSIP")->setText(QStringLiteral("10.1.1.1"));
    edit("Ed_DNS")->setText(QStringLiteral("other"));
    apply();
    EXPECT_EQ(messageTexts(), QStringList());
    const auto after = deviceState();
    // WPA-EAP is written as authentication value 5.
    EXPECT_EQ(after.value(QStringLiteral("adSecAuthentication-a.1")), QStringLiteral("5"));
    EXPECT_EQ(after.value(QStringLiteral("adSecRADIUSServer.0")), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(after.value(QStringLiteral("adSecRADIUSPort.0")), QStringLiteral("1813"));
    EXPECT_EQ(after.value(QStringLiteral("adSecDNSIPAddress.0")),
              before.value(QStringLiteral("adSecDNSIPAddress.0")));
    // The DNS name keeps the value set at start.
    EXPECT_EQ(after.value(QStringLiteral("adSecDNS.0")), QStringLiteral("dns.local"));
    EXPECT_EQ(seam().modalCount, 1);
}

// The methods offered follow the firmware generation and the radio's mode.
TEST_F(EncryptionPage, MethodsFollowFirmwareAndMode)
{
    struct Case
    {
        const char* profile;
        const char* apMode;
        QStringList methods;
    };
    // Full list of methods, in the order the box must offer them.
    const QStringList all{"Open System", "Shared Key", "Open System / Shared Key", "WPA-PSK",
                          "WPA-EAP"};
    const QStringList wep{"Open System", "Shared Key", "Open System / Shared Key"};
    // Profile D with mode "1" offers every method, while mode "2" on D and mode "3" on C offer
    // only the three non-WPA ones; mode "5" on C offers Open System, Shared Key and WPA-PSK.
    const Case cases[] = {
        {"D", "1", all},
        {"D", "2", wep},
        {"C", "5", {"Open System", "Shared Key", "WPA-PSK"}},
        {"C", "3", wep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " mode " + c.apMode);
        // The radio mode is set on the device before the page reads it.
        auto* page = openPage(
            c.profile, {QStringLiteral("--set"), QStringLiteral("adAPMode.1=%1").arg(c.apMode)});
        ASSERT_NE(page, nullptr);
        auto* box = control<QComboBox>("CB_SecAutha");
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        EXPECT_EQ(shown, c.methods);
        // Whatever the list, the default choice is the first entry, Open System.
        EXPECT_EQ(box->currentText(), QStringLiteral("Open System"));
        // Same teardown as the WEP cases, so the next profile starts fresh.
        ASSERT_TRUE(closePage());
        m_form.reset();
        m_device.stop();
    }
}

// A device that does not answer: the page opens after one time-out, says so, and closes.
TEST_F(EncryptionPage, SilentDevice)
{
    // Started directly rather than through openPage, because the device is silenced before the
    // page opens.
    startModule({QStringLiteral("--profile"), QStringLiteral("C")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_device.setSilent(true));
    // Waits up to 15 seconds for the form's polling to report that the device no longer answers.
    ASSERT_TRUE(waitForPoll(*m_form, false, 15000)) << "the device still answers";
    // A 20-second limit leaves room for the one read time-out before the page appears.
    auto* page = open<TFM_Encrypt>(QStringLiteral("adEncryption2"), 20000);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(statusText().contains(QStringLiteral("timed out"))) << statusText().toStdString();
    // Clears the status so the next check sees the time-out reported by Refresh itself.
    page->ShowStatus(QString());
    control<QPushButton>("Bt_Ref")->click();
    EXPECT_TRUE(statusText().contains(QStringLiteral("timed out"))) << statusText().toStdString();
    apply(); // nothing was read: nothing is written
    // With nothing read, Apply reports the setting error instead of sending values.
    EXPECT_EQ(statusText(), QStringLiteral("Setting error!"));
    EXPECT_EQ(seam().modalCount, 0);
    EXPECT_TRUE(closePage());
}

// Choosing another valid key, key type or key size masks every typed key again.
TEST_F(EncryptionPage, ChangedKeyChoicesMaskTypedKeys)
{
    // All three cases run on one page, so each choice stays in force for the cases after it.
    auto* page = openPage("C");
    ASSERT_NE(page, nullptr);
    // Encryption is enabled so that the key controls take part.
    choose("CB_SecEncypa", QStringLiteral("Enable"));
    struct Case
    {
        const char* box;
        const char* choice;
        const char* key; // the edit shown afterwards
        const char* mask;
    };
    // Masks have one asterisk per key character: 10 for a 64-bit hex key, 26 for a 128-bit hex
    // key, and 13 for a 128-bit ASCII key, since the third case still has 128 bits from the
    // second.
    const Case cases[] = {
        {"CB_SecValKeya", "Third", "Ed_Key1a", "**********"},
        {"CB_KeySizeA", "128 Bits", "Ed_Key1a", "**************************"},
        {"CB_KeyTypeA", "ASCII", "Ed_Key1t", "*************"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Both key edits are typed into before every choice, so the mask must replace fresh text.
        edit("Ed_Key1a")->setText(QStringLiteral("0A1B2C3D4E"));
        edit("Ed_Key1t")->setText(QStringLiteral("abcde"));
        choose(c.box, QLatin1String(c.choice));
        EXPECT_EQ(edit(c.key)->text(), QLatin1String(c.mask));
        EXPECT_FALSE(edit(c.key)->isHidden());
    }
}

// Security server settings the device did not give are shown empty, not as "0.0.0.0", and a
// WPA-EAP Apply then writes nothing (the DNS settings and the secret would be overwritten).
TEST_F(EncryptionPage, UnreadServerIsNeitherShownNorWritten)
{
    // The RADIUS secret is missing on the device and WPA-EAP is chosen; a DNS address is set so
    // the test can check that it is not shown.
    auto* page =
        openPage("C", {QStringLiteral("--absent"), QStringLiteral("adSecRADIUSSecret"),
                       QStringLiteral("--set"), QStringLiteral("adSecAuthentication-a.1=5"),
                       QStringLiteral("--set"), QStringLiteral("adSecDNSIPAddress.0=10.0.0.53")});
    ASSERT_NE(page, nullptr);
    // Although adSecDNSIPAddress.0 holds a value, the edit stays empty because the server settings
    // were not fully given.
    EXPECT_EQ(edit("Ed_DNSIP")->text(), QString());
    EXPECT_EQ(edit("Ed_RadiusSrv2")->text(), QString());
    const auto before = deviceState();
    edit("Ed_RadiusSrv2")->setText(QStringLiteral("10.0.0.5"));
    edit("Ed_RadiusPort")->setText(QStringLiteral("1812"));
    apply();
    // Apply shows one message and writes nothing.
    EXPECT_EQ(seam().messages.size(), 1);
    EXPECT_EQ(deviceState(), before);
    EXPECT_EQ(seam().modalCount, 0);
}

// Writes the device refuses: "Setting error!", no restart, and the chain stops at the first
// refused write: what came before it stays written, nothing after it is sent.
TEST_F(EncryptionPage, RefusedWrites)
{
    // One refused object: the method and texts that make Apply reach it, and the device values
    // expected afterwards.
    struct Case
    {
        const char* refused;
        const char* method;
        QList<std::pair<const char*, const char*>> typed; // edit, text
        ExpectedValues device;                            // afterwards
    };
    const auto radius = std::pair{"Ed_RadiusSrv2", "10.0.0.5"};
    // The expected values reveal the write order: authentication first, then keys or pass phrase,
    // and for WPA-EAP the group key interval before the RADIUS server. A nullptr entry expects the
    // value from before.
    const Case cases[] = {
        {"adSecAuthentication-a", "Shared Key", {}, {{"adSecAuthentication-a.1", nullptr}}},
        {"adSecKey-80211a",
         "Open System",
         {{"Ed_Key1a", "0A1B2C3D4E"}},
         {{"adSecEncryption-a.1", nullptr}, {"adSecKey-80211a.1", nullptr}}},
        {"adSecPassPhrase",
         "WPA-PSK",
         {{"Ed_PassPha", "a new pass phrase"}},
         {{"adSecAuthentication-a.1", "4"}, {"adSecPassPhrase.1", nullptr}}},
        {"adSecGroupKeyUpdateInterval",
         "WPA-EAP",
         {radius, {"Ed_GKUIa", "600"}},
         {{"adSecAuthentication-a.1", "5"},
          {"adSecGroupKeyUpdateInterval.1", nullptr},
          {"adSecRADIUSServer.0", nullptr}}},
        {"adSecRADIUSServer",
         "WPA-EAP",
         {radius, {"Ed_GKUIa", "600"}},
         {{"adSecAuthentication-a.1", "5"},
          {"adSecGroupKeyUpdateInterval.1", "600"},
          {"adSecRADIUSServer.0", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        // The simulated device refuses every write to the named object.
        auto* page = openPage("C", {QStringLiteral("--refuse-set"), QLatin1String(c.refused)});
        ASSERT_NE(page, nullptr);
        const auto before = deviceState();
        choose("CB_SecAutha", QLatin1String(c.method));
        // Keys are written for Open System only when encryption is enabled.
        if (QLatin1String(c.method) == QLatin1String("Open System"))
            choose("CB_SecEncypa", QStringLiteral("Enable"));
        for (const auto& [name, text] : c.typed)
            edit(name)->setText(QLatin1String(text));
        apply();
        // A refused write shows no message box, only the status text.
        EXPECT_EQ(messageTexts(), QStringList());
        EXPECT_EQ(statusText(), QStringLiteral("Setting error!"));
        EXPECT_EQ(seam().modalCount, 0) << "the device was restarted";
        expectDevice(before, c.device);
        EXPECT_TRUE(closePage());
        endModule();
    }
}
