#include "common/PageFixture.h"
#include "pages/TFM_ModeCFG.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kZero = QStringLiteral("000000000000");
const QString kMacA = QStringLiteral("00A0C5000001");
const QString kMacB = QStringLiteral("00A0C5000002");

QString remoteKey(int n)
{
    return QStringLiteral("adPtPRemoteAPMACAddress.%1").arg(n);
}

} // namespace

class ModePage : public PageFixture
{
protected:
    TFM_ModeCFG* openPage(const char* profile, const QStringList& simArgs = {})
    {
        QStringList args{QStringLiteral("--profile"), QLatin1String(profile)};
        args += simArgs;
        startModule(args);
        if (HasFatalFailure())
            return nullptr;
        auto* page = open<TFM_ModeCFG>(QStringLiteral("adMode1"));
        EXPECT_NE(page, nullptr);
        return page;
    }
    QLineEdit* edit(const QString& name) const { return m_page->findChild<QLineEdit*>(name); }
    // Chooses a mode in the list the page shows, as the user does.
    void chooseMode(const QString& label)
    {
        auto* box = control<QComboBox>("CB_11a_APM");
        if (box->isHidden())
            box = control<QComboBox>("CB_11a_APMTemp");
        const int index = box->findText(label);
        ASSERT_GE(index, 0) << label.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void apply() { control<QPushButton>("Bt_Apply")->click(); }
};

// What each mode writes, and what it leaves alone, on both firmware generations.
TEST_F(ModePage, EachModeWritesItsOwnRows)
{
    struct Case
    {
        const char* profile;
        const char* mode;
        const char* modeValue;
        QList<std::pair<QString, QString>> typed;   // edit -> text
        QList<std::pair<QString, QString>> written; // device key -> value afterwards
        QStringList untouched;                      // device keys that keep their value
    };
    const Case cases[] = {
        {"C",
         "PtP Bridge",
         "2",
         {{"Ed_ReMAddra0", kMacA}, {"Ed_ReMAddra1", kMacB}},
         {{remoteKey(1), kMacA}},
         {remoteKey(2)}},
        // Unset boxes are written as zeros; two zero boxes are no duplicate; letter case is
        // the device's business.
        {"C",
         "PtMP Bridge",
         "3",
         {{"Ed_ReMAddra0", kZero}, {"Ed_ReMAddra1", kZero}, {"Ed_ReMAddra2", "00a0c5000002"}},
         {{remoteKey(1), kZero}, {remoteKey(3), kMacB}, {remoteKey(8), kZero}},
         {}},
        {"C",
         "Universal Repeater",
         "4",
         {{"Ed_RoMAddra0", kMacA}, {"Ed_ReMAddra3", "00A0C5000003"}},
         {{"adAPRRootAPMACAddress.1", kMacA}},
         {remoteKey(4), "adAPCRootAPMACAddress.1"}},
        {"C",
         "Wireless Client",
         "5",
         {{"Ed_SSID", "Lab "}, {"Ed_CRoMAddra0", kMacA}},
         {{"hSSID.1", "Lab "}},
         {"adAPCRootAPMACAddress.1"}},
        {"D",
         "Wireless Client",
         "5",
         {{"Ed_CRoMAddra0", kMacA}, {"Ed_SSID", "Lab"}},
         {{"adAPCRootAPMACAddress.1", kMacA}},
         {"hSSID.1"}},
        {"C",
         "Access Point",
         "1",
         {{"Ed_ReMAddra0", kMacA}, {"Ed_SSID", "Lab"}},
         {},
         {remoteKey(1), "hSSID.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.mode);
        // A mode other than the one chosen, so that the write shows.
        auto* page = openPage(
            c.profile,
            {QStringLiteral("--set"),
             QStringLiteral("adAPMode.1=%1").arg(QLatin1String(c.modeValue) == "1" ? 2 : 1)});
        ASSERT_NE(page, nullptr);
        const auto before = deviceState();
        chooseMode(QLatin1String(c.mode));
        for (const auto& [name, text] : c.typed)
            edit(name)->setText(text);
        apply();
        const auto after = deviceState();
        EXPECT_EQ(after.value(QStringLiteral("adAPMode.1")), QLatin1String(c.modeValue));
        for (const auto& [key, value] : c.written)
            EXPECT_EQ(after.value(key), value) << key.toStdString();
        for (const QString& key : c.untouched)
            EXPECT_EQ(after.value(key), before.value(key)) << key.toStdString();
        EXPECT_EQ(statusText(), QStringLiteral("IEEE802.11g Setting Success!"));
        EXPECT_EQ(seam().modalCount, 1) << "the restart wait was not shown";
        EXPECT_EQ(messageTexts(), QStringList());
        ASSERT_TRUE(closePage());
        m_form.reset();
        m_device.stop();
        seam().modalCount = 0;
        seam().messages.clear();
    }
}

// Every refused input leaves the device unchanged, with its own message.
TEST_F(ModePage, RefusalsLeaveTheDeviceUnchanged)
{
    struct Case
    {
        const char* mode;
        QList<std::pair<QString, QString>> typed;
        const char* caption;
        const char* message;
    };
    const Case cases[] = {
        // Read-only boxes count too; letter case does not make two addresses differ.
        {"Access Point",
         {{"Ed_ReMAddra2", "00A0C50000AB"}, {"Ed_ReMAddra5", "00a0c50000ab"}},
         "Warning",
         "Exist same MAC address."},
        {"PtMP Bridge",
         {{"Ed_ReMAddra2", "00A0C5"}},
         "Error",
         "The length is 12 in IEEE802.11g MAC address."},
        {"PtP Bridge",
         {{"Ed_ReMAddra0", "00A0C50000"}},
         "Error",
         "The length is 12 in IEEE802.11g Root AP MAC Address."},
        {"Universal Repeater",
         {{"Ed_RoMAddra0", "ABC"}},
         "Error",
         "The length is 12 in IEEE802.11g Root AP MAC Address."},
        {"Wireless Client", {{"Ed_SSID", ""}}, "Warning", "Please input the SSID."},
        {"Wireless Client", {{"Ed_SSID", " Lab"}}, "Error", "The first character can't be blank."},
    };
    auto* page = openPage("C");
    ASSERT_NE(page, nullptr);
    const auto before = deviceState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        page->Bt_RefreshClick();
        chooseMode(QLatin1String(c.mode));
        for (const auto& [name, text] : c.typed)
            edit(name)->setText(text);
        seam().messages.clear();
        apply();
        ASSERT_EQ(seam().messages.size(), 1);
        EXPECT_EQ(seam().messages[0].title, QLatin1String(c.caption));
        EXPECT_EQ(seam().messages[0].text, QLatin1String(c.message));
        EXPECT_EQ(deviceState(), before);
    }
    EXPECT_EQ(seam().modalCount, 0);
}

// A device address longer than its edit's limit is shown whole, never cut: an Apply of the
// mode that writes it is refused by the length check instead of writing it back cut.
TEST_F(ModePage, LongDeviceAddressIsNeitherCutNorWrittenBack)
{
    const QString longMac = QStringLiteral("00A0C5000001AA");
    struct Case
    {
        QStringList device; // --set arguments besides the long address
        QString object;     // the long address
        const char* edit;
        const char* mode; // chosen before Apply
        const char* message;
    };
    const Case cases[] = {
        {{},
         remoteKey(1),
         "Ed_ReMAddra0",
         "PtP Bridge",
         "The length is 12 in IEEE802.11g Root AP MAC Address."},
        {{},
         remoteKey(3),
         "Ed_ReMAddra2",
         "PtMP Bridge",
         "The length is 12 in IEEE802.11g MAC address."},
        {{QStringLiteral("--set"), QStringLiteral("adAPMode.1=4")},
         QStringLiteral("adAPRRootAPMACAddress.1"),
         "Ed_RoMAddra0",
         "Universal Repeater",
         "The length is 12 in IEEE802.11g Root AP MAC Address."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_NE(openPage("C", c.device + QStringList{QStringLiteral("--set"),
                                                       c.object + QStringLiteral("=0x") + longMac}),
                  nullptr);
        const auto before = deviceState();
        chooseMode(QLatin1String(c.mode));
        EXPECT_EQ(edit(QLatin1String(c.edit))->text().toUpper(), longMac);
        for (int i = 0; i < 8; ++i) {
            QLineEdit* remote = edit(QStringLiteral("Ed_ReMAddra%1").arg(i));
            if (remote->text().isEmpty())
                remote->setText(QStringLiteral("00A0C50000%1").arg(i + 10));
        }
        apply();
        EXPECT_EQ(messageTexts(), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(deviceState(), before);
        EXPECT_EQ(seam().modalCount, 0);
        endModule();
    }
}

// A refused point-to-multipoint write goes through once the address is corrected, and the
// unset boxes show empty again.
TEST_F(ModePage, CorrectedAddressIsAccepted)
{
    auto* page = openPage("C");
    ASSERT_NE(page, nullptr);
    chooseMode(QStringLiteral("PtMP Bridge"));
    edit(QStringLiteral("Ed_ReMAddra1"))->setText(QStringLiteral("00A0C50000"));
    apply();
    EXPECT_EQ(statusText(), QStringLiteral("IEEE802.11g Setting Error!"));
    EXPECT_EQ(deviceState(QStringLiteral("adAPMode.1")), QStringLiteral("1"));
    edit(QStringLiteral("Ed_ReMAddra1"))->setText(kMacB);
    apply();
    EXPECT_EQ(statusText(), QStringLiteral("IEEE802.11g Setting Success!"));
    EXPECT_EQ(deviceState(QStringLiteral("adAPMode.1")), QStringLiteral("3"));
    EXPECT_EQ(deviceState(remoteKey(2)), kMacB);
    EXPECT_TRUE(edit(QStringLiteral("Ed_ReMAddra0"))->text().isEmpty());
}

// With WPA-EAP only "Access Point" is offered, and Apply writes it whatever the mode was.
TEST_F(ModePage, WpaEapOffersAccessPointOnly)
{
    auto* page =
        openPage("C", {QStringLiteral("--set"), QStringLiteral("adSecAuthentication-a.1=5"),
                       QStringLiteral("--set"), QStringLiteral("adAPMode.1=3")});
    ASSERT_NE(page, nullptr);
    auto* narrowed = control<QComboBox>("CB_11a_APMTemp");
    EXPECT_FALSE(narrowed->isHidden());
    EXPECT_TRUE(control<QComboBox>("CB_11a_APM")->isHidden());
    ASSERT_EQ(narrowed->count(), 1);
    EXPECT_EQ(narrowed->currentText(), QStringLiteral("Access Point"));
    apply();
    EXPECT_EQ(deviceState(QStringLiteral("adAPMode.1")), QStringLiteral("1"));
}

// Without the string variant, "AP Reperter" in the narrowed list selects the repeater mode.
TEST_F(ModePage, NarrowedRepeaterEntrySelectsRepeaterMode)
{
    auto* page =
        openPage("C", {QStringLiteral("--set"), QStringLiteral("adSecAuthentication-a.1=3"),
                       QStringLiteral("--cap"), QStringLiteral("apmodestringchangeSupported=0")});
    ASSERT_NE(page, nullptr);
    chooseMode(QStringLiteral("AP Reperter"));
    EXPECT_EQ(control<QComboBox>("CB_11a_APM")->currentText(),
              QStringLiteral("Universal Repeater"));
    edit(QStringLiteral("Ed_RoMAddra0"))->setText(kMacA);
    apply();
    EXPECT_EQ(deviceState(QStringLiteral("adAPMode.1")), QStringLiteral("4"));
    EXPECT_EQ(deviceState(QStringLiteral("adAPRRootAPMACAddress.1")), kMacA);
}

// Refresh after an Apply shows every row as the device holds it, not only the rows written.
TEST_F(ModePage, RefreshAfterApplyRereadsEveryRow)
{
    auto* page =
        openPage("C", {QStringLiteral("--set"), remoteKey(4) + QStringLiteral("=") + kMacB});
    ASSERT_NE(page, nullptr);
    chooseMode(QStringLiteral("Universal Repeater"));
    edit(QStringLiteral("Ed_RoMAddra0"))->setText(kMacA);
    apply();
    ASSERT_EQ(statusText(), QStringLiteral("IEEE802.11g Setting Success!"));
    edit(QStringLiteral("Ed_ReMAddra3"))->setText(QStringLiteral("stale"));
    control<QPushButton>("Bt_Refresh")->click();
    EXPECT_EQ(edit(QStringLiteral("Ed_ReMAddra3"))->text(), kMacB);
}

// A device that does not answer: the page opens after one time-out, says so, and closes.
TEST_F(ModePage, SilentDevice)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("C")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_device.setSilent(true));
    ASSERT_TRUE(waitForPoll(*m_form, false, 15000)) << "the device still answers";
    auto* page = open<TFM_ModeCFG>(QStringLiteral("adMode1"), 20000);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(statusText().contains(QStringLiteral("timed out"))) << statusText().toStdString();
    page->ShowStatus(QString());
    control<QPushButton>("Bt_Refresh")->click();
    EXPECT_TRUE(statusText().contains(QStringLiteral("timed out"))) << statusText().toStdString();
    const int modals = seam().modalCount;
    apply(); // nothing was read: nothing is written, and the page says why
    EXPECT_TRUE(statusText().contains(QStringLiteral("could not be read")))
        << statusText().toStdString();
    EXPECT_EQ(seam().modalCount, modals);
    EXPECT_TRUE(closePage());
}

// The authentication decides which modes may be chosen: when it could not be read, Apply
// writes nothing (a mode the authentication forbids, remote addresses never read).
TEST_F(ModePage, UnreadAuthenticationWritesNothing)
{
    auto* page = openPage("C", {QStringLiteral("--absent"), QStringLiteral("adSecAuthentication-a"),
                                QStringLiteral("--set"), QStringLiteral("adAPMode.1=1")});
    ASSERT_NE(page, nullptr);
    const auto before = deviceState();
    chooseMode(QStringLiteral("PtMP Bridge"));
    edit(QStringLiteral("Ed_ReMAddra0"))->setText(QStringLiteral("00A0C5000001"));
    apply();
    EXPECT_EQ(seam().messages.size(), 1);
    EXPECT_EQ(seam().modalCount, 0);
    EXPECT_EQ(deviceState(), before);
}
