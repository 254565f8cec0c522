/*
 * Drives the DHCP server page TFM_DHCP, opened as "adDHCPServer2", against a simulated profile-B
 * device on its factory network. Tests cover the dynamic pool tab, static entries added, changed
 * and deleted through the TFM_StaticIP dialog, the lists of handed-out addresses, closing a failed
 * or busy page, and refusals when values could not be read. Modal windows are answered through
 * seam().onModal, and each button click is followed by waitIdle so writes and re-reads are done
 * before checks. Device results go through differences, which names only the objects that
 * disagree, against kFactoryPool, kFactoryEntries or a case's own values; m_network lets a case
 * make an address answer on the network.
 */
#include "common/PageFixture.h"
#include "pages/FakeEchoNetwork.h"
#include "pages/TFM_DHCP.h"
#include "pages/TFM_StaticIP.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>

namespace {

// Entries 1 and 2 of the static pool as the device holds them at the factory.
const QHash<QString, QString> kFactoryEntries{
    {QStringLiteral("adStaticIP.1"), QStringLiteral("192.168.0.100")},
    {QStringLiteral("adStaticMAC.1"), QStringLiteral("00A0C5112233")},
    {QStringLiteral("adStaticMask.1"), QStringLiteral("255.255.255.0")},
    {QStringLiteral("adStaticGateway.1"), QStringLiteral("192.168.0.1")},
    {QStringLiteral("adStaticDNS.1"), QStringLiteral("192.168.0.1")},
    {QStringLiteral("adStaticWins.1"), QStringLiteral("0.0.0.0")},
    {QStringLiteral("adStaticDomain.1"), QStringLiteral("office.local")},
    {QStringLiteral("adStaticStatus.1"), QStringLiteral("1")},
    {QStringLiteral("adStaticIP.2"), QStringLiteral("0.0.0.0")},
    {QStringLiteral("adStaticMAC.2"), QStringLiteral("000000000000")},
};

const QHash<QString, QString> kFactoryPool{
    {QStringLiteral("adDynamicIPFunction.0"), QStringLiteral("0")},
    {QStringLiteral("adDynamicIPStart.0"), QStringLiteral("192.168.0.110")},
    {QStringLiteral("adDynamicRange.0"), QStringLiteral("50")},
    {QStringLiteral("adDynamicMask.0"), QStringLiteral("255.255.255.0")},
    {QStringLiteral("adDynamicLease.0"), QStringLiteral("86400")},
};

// Fixture adding the factory network to every start, page and control lookups, and an echo script
// per test.
class DhcpPage : public PageFixture
{
protected:
    // The device on its factory network; a test's own --set comes later and wins.
    void startModule(const QStringList& simArgs)
    {
        PageFixture::startModule(factoryLan() + simArgs);
    }
    // EXPECT rather than ASSERT: gtest's ASSERT macros need a void function, and this one returns
    // the page.
    TFM_DHCP* openDhcp()
    {
        auto* page = open<TFM_DHCP>(QStringLiteral("adDHCPServer2"));
        EXPECT_NE(page, nullptr);
        return page;
    }
    QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
    // Waits for the page to finish the work the click started, so reads of the device see its
    // writes.
    void click(const char* button)
    {
        control<QPushButton>(button)->click();
        waitIdle();
    }
    // Chooses line `row` of the list of used static entries.
    void chooseUser(int row)
    {
        auto* users = control<QTreeWidget>("User_ListView");
        // Stops the test if the list has no such row, instead of choosing a null item.
        ASSERT_GT(users->topLevelItemCount(), row);
        users->setCurrentItem(users->topLevelItem(row));
    }
    // The device's values that differ from the expected ones, as "key=device value" lines.
    std::string differences(const QHash<QString, QString>& expected) const
    {
        const QHash<QString, QString> state = deviceState();
        QStringList out;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (state.value(it.key()) != it.value())
                out << it.key() + QLatin1Char('=') + state.value(it.key());
        out.sort();
        return out.join(QLatin1Char(' ')).toStdString();
    }

    // Answers the entry dialog with an address for a new MAC and applies it; other windows
    // are accepted.
    static std::function<int(QDialog*)> addingEntry(const QString& ip)
    {
        // ip is captured by value, so the handler can run after the caller's string is gone.
        return [ip](QDialog* dialog) {
            auto* entry = qobject_cast<TFM_StaticIP*>(dialog);
            if (!entry)
                return int(QDialog::Accepted);
            entry->Ed_AsgIP->setText(ip);
            entry->Ed_AsgMac->setText(QStringLiteral("00A0C5AABBCC"));
            entry->Apply->click();
            return int(QDialog::Accepted);
        };
    }

    // Lives as long as the test; StaticPool fills its answered map to make an address reply on the
    // network.
    ScopedEchoScript m_network;
};

// --- the dynamic pool ---

TEST_F(DhcpPage, PoolRefusalsWriteNothing)
{
    // One module for all cases: a refusal writes nothing, so kFactoryPool stays the expectation.
    startModule({QStringLiteral("--profile"), QStringLiteral("B")});
    struct Case
    {
        const char* edit;
        const char* text;
        const char* caption;
        const char* message;
        bool cleared;
    };
    // Start .40 with a range of 20 reaches .59, past the system address .50 (see the SystemIp
    // entry case); start .90 with 20 reaches .109, past the static entry .100. cleared marks the
    // refusals expected to empty the offending box.
    const Case cases[] = {
        {"Ed_IPAF", "192.168.0.40", "Warning",
         "Reject: The DHCP dynamic IP pool will cover system IP.", false},
        {"Ed_IPAF", "192.168.0.90", "Warning",
         "Reject: The DHCP dynamic IP pool will cover Static IP.", false},
        {"Ed_IPAF", "", "Warning", "Please input valid IP address", false},
        {"Ed_PoolRan", "0", "Error", "Please input a number between 1 and 255.", true},
        {"Ed_PoolRan", "256", "Error", "Please input a number between 1 and 255.", true},
        {"Ed_Lease", "59", "Error", "Please input a number between 60 and 31536000.", true},
        {"Ed_SubMask", "255.0.255.0", "Waring", "Please input valid SubMask.", true},
        {"Ed_DNS", "192.168.0.255", "Waring", "Please input valid DNS.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        openDhcp();
        seam().messages.clear();
        // Server enabled so the pool fields are checked at all.
        control<QComboBox>("CB_Fuction1")->setCurrentIndex(1);
        // A valid range, so only the case's field is wrong; the range cases overwrite it next.
        edit("Ed_PoolRan")->setText(QStringLiteral("20"));
        edit(c.edit)->setText(QString::fromLatin1(c.text));
        click("Bt_Apply");
        ASSERT_EQ(seam().messages.size(), 1);
        EXPECT_EQ(seam().messages[0].title, QString::fromLatin1(c.caption));
        EXPECT_EQ(seam().messages[0].text, QString::fromLatin1(c.message));
        // Boxes the case expects cleared must be empty; the others keep the typed text, which for
        // an empty text is empty anyway.
        EXPECT_EQ(edit(c.edit)->text().isEmpty(), c.cleared || !*c.text);
        // No modal window, so no restart wait either.
        EXPECT_EQ(seam().modalCount, 0);
        EXPECT_EQ(differences(kFactoryPool), "");
    }
}

TEST_F(DhcpPage, ValidPoolIsWrittenWithEmptyAddressesAsZero)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B")});
    openDhcp();
    control<QComboBox>("CB_Fuction1")->setCurrentIndex(1);
    // CB_Fuction2 follows the change made on CB_Fuction1.
    EXPECT_EQ(control<QComboBox>("CB_Fuction2")->currentIndex(), 1);
    edit("Ed_IPAF")->setText(QStringLiteral("192.168.0.200"));
    edit("Ed_PoolRan")->setText(QStringLiteral("20"));
    for (const char* name : {"Ed_SubMask", "Ed_Gateway", "Ed_Wins", "Ed_DNS"})
        edit(name)->clear();
    click("Bt_Apply");
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(seam().modalCount, 1); // the restart wait
    EXPECT_EQ(differences({{QStringLiteral("adDynamicIPFunction.0"), QStringLiteral("1")},
                           {QStringLiteral("adDynamicIPStart.0"), QStringLiteral("192.168.0.200")},
                           {QStringLiteral("adDynamicRange.0"), QStringLiteral("20")},
                           {QStringLiteral("adDynamicMask.0"), QStringLiteral("0.0.0.0")},
                           {QStringLiteral("adDynamicGateway.0"), QStringLiteral("0.0.0.0")},
                           {QStringLiteral("adDynamicWins.0"), QStringLiteral("0.0.0.0")},
                           {QStringLiteral("adDynamicDns.0"), QStringLiteral("0.0.0.0")}}),
              "");
}

TEST_F(DhcpPage, ServerOffWritesOnlyTheSwitch)
{
    // The server starts on, so turning it off is a change to write.
    startModule({QStringLiteral("--profile"), QStringLiteral("B"), QStringLiteral("--set"),
                 QStringLiteral("adDynamicIPFunction.0=1")});
    openDhcp();
    auto* function = control<QComboBox>("CB_Fuction1");
    EXPECT_EQ(function->currentText(), QStringLiteral("Enable"));
    function->setCurrentIndex(0);
    // The pool fields are disabled while the server is off; the text typed below must not be
    // written.
    EXPECT_FALSE(edit("Ed_IPAF")->isEnabled());
    edit("Ed_IPAF")->setText(QStringLiteral("192.168.0.200"));
    click("Bt_Apply");
    // One modal window: the restart wait after the switch is written.
    EXPECT_EQ(seam().modalCount, 1);
    EXPECT_EQ(deviceState(QStringLiteral("adDynamicIPFunction.0")), QStringLiteral("0"));
    // The start address keeps its factory value despite the typed text.
    EXPECT_EQ(deviceState(QStringLiteral("adDynamicIPStart.0")), QStringLiteral("192.168.0.110"));
}

// The lists of handed-out addresses leave out unused rows and number their lines from 1, also
// after a refresh.
TEST_F(DhcpPage, MappingListsAreNumberedFromOne)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B")});
    openDhcp();
    // The page opens on TabSheet2.
    EXPECT_EQ(control<QTabWidget>("PageControl1")->currentWidget()->objectName(),
              QStringLiteral("TabSheet2"));
    auto* leases = control<QTreeWidget>("LV_DynPool");
    // Checked twice, the second time after Bt_RefreshDynamicPool, so a refresh neither appends
    // rows nor changes the numbering.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(leases->topLevelItemCount(), 2);
        EXPECT_EQ(leases->topLevelItem(0)->text(0), QStringLiteral("1"));
        EXPECT_EQ(leases->topLevelItem(1)->text(0), QStringLiteral("2"));
        EXPECT_EQ(leases->topLevelItem(1)->text(2), QStringLiteral("192.168.0.121"));
        click("Bt_RefreshDynamicPool");
    }
    EXPECT_EQ(control<QTreeWidget>("LV_StaticPool")->topLevelItemCount(), 1);
}

// --- closing ---

// A page whose reads or writes failed because the device went away can still be closed.
TEST_F(DhcpPage, ClosesAfterFailuresOnAnAbsentDevice)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B")});
    openDhcp();
    // A row is chosen while the device still answers, then the device stops so the delete's write
    // fails.
    chooseUser(0);
    m_device.stop();
    click("Bt_Del");
    EXPECT_TRUE(waitIdle());
    EXPECT_TRUE(closePage());

    // Reopened with the device still stopped.
    openDhcp(); // the first read fails
    EXPECT_TRUE(waitIdle());
    // Apply stays disabled after a failed first read.
    EXPECT_FALSE(control<QPushButton>("Bt_Apply")->isEnabled());
    EXPECT_TRUE(closePage());
}

// While the static pool is being read the page closes at once, by its Cancel button too.
TEST_F(DhcpPage, ClosesAtOnceWhileTheStaticPoolIsRead)
{
    // --delay 20 slows the device's answers so the page is still busy when the close is tried.
    startModule({QStringLiteral("--profile"), QStringLiteral("B"), QStringLiteral("--delay"),
                 QStringLiteral("20")});
    for (bool byCancel : {false, true}) {
        SCOPED_TRACE(byCancel);
        auto* page = open<TFM_DHCP>(QStringLiteral("adDHCPServer2"), 0);
        ASSERT_NE(page, nullptr);
        // Waits up to 15 s for the static-pool read to begin.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->IsBusy(); }, 15000));
        if (byCancel) {
            press("Bt_Cancel");
            EXPECT_FALSE(page->isVisible());
            // Cancel hides the page without closePage, so the fixture's page is released here
            // before the next round.
            m_page.reset();
        } else {
            EXPECT_TRUE(closePage());
        }
    }
}

// --- the static pool ---

enum class Button
{
    Add,
    Set,
    Del,
};

// One static-entry action: the button, the dialog's edits, a network answer, the expected refusal,
// and the device objects expected afterwards laid over kFactoryEntries.
struct EntryCase
{
    const char* name;
    Button button;
    QHash<QString, QString> typed;  // dialog edit -> text
    QString answering;              // an address the network answers on
    QString message;                // the refusal, verbatim ("" for none)
    QHash<QString, QString> device; // what the device holds afterwards (beside the factory)
};

// DhcpPage run once per EntryCase.
class StaticPool : public DhcpPage, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(StaticPool, EntryActionsReachTheDeviceExactly)
{
    const EntryCase& c = GetParam();
    // Server on with the factory pool of fifty addresses from .110, so an entry at .120 falls
    // inside it.
    startModule({QStringLiteral("--profile"), QStringLiteral("B"), QStringLiteral("--set"),
                 QStringLiteral("adDynamicIPFunction.0=1")});
    // Makes the case's address answer on the network before the page opens.
    if (!c.answering.isEmpty())
        m_network->answered[c.answering] = {1, 2, 3};
    TFM_DHCP* page = openDhcp();
    ASSERT_NE(page, nullptr);
    QHash<QString, QString> opened;
    // Records each edit's text as the dialog opened, types the case's values and applies inside
    // the dialog; any other window is rejected.
    seam().onModal = [&](QDialog* dialog) {
        auto* entry = qobject_cast<TFM_StaticIP*>(dialog);
        if (!entry)
            return int(QDialog::Rejected);
        for (QLineEdit* field : entry->findChildren<QLineEdit*>())
            opened.insert(field->objectName(), field->text());
        for (auto it = c.typed.begin(); it != c.typed.end(); ++it)
            entry->findChild<QLineEdit*>(it.key())->setText(it.value());
        entry->Apply->click();
        return int(QDialog::Accepted);
    };
    if (c.button != Button::Add)
        chooseUser(0);
    click(c.button == Button::Add ? "Bt_Add" : c.button == Button::Set ? "Bt_Set" : "Bt_Del");
    EXPECT_TRUE(waitIdle());

    EXPECT_EQ(messageTexts().join(QLatin1Char('|')).toStdString(), c.message.toStdString());
    // Factory entries with the case's changes laid over them, so an unexpected write to any listed
    // object shows.
    QHash<QString, QString> expected = kFactoryEntries;
    expected.insert(c.device);
    EXPECT_EQ(differences(expected), "");
    if (c.button == Button::Set) {
        // Set opens the dialog on the chosen entry.
        EXPECT_EQ(opened.value(QStringLiteral("Ed_AsgIP")), QStringLiteral("192.168.0.100"));
    }
    // After this refusal the dialog's MAC box holds the entry's MAC again, not the typed one.
    if (c.message.startsWith(QStringLiteral("Reject: DHCPS"))) { // the opening values are back
        EXPECT_EQ(page->entryDialog()->Ed_AsgMac->text(), QStringLiteral("00A0C5112233"));
    }
    // The re-read after the action has finished.
    EXPECT_FALSE(page->isStale());
    EXPECT_TRUE(closePage());
}

const QString kIp = QStringLiteral("Ed_AsgIP");
const QString kMac = QStringLiteral("Ed_AsgMac");
const QString kDns = QStringLiteral("Ed_DNS");

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticPool,
    ::testing::Values(
        EntryCase{"AddIntoAFreeEntry",
                  Button::Add,
                  {{kIp, QStringLiteral("192.168.0.30")},
                   {kMac, QStringLiteral("00a0c5aabbcc")},
                   {kDns, QString()}},
                  {},
                  {},
                  {{QStringLiteral("adStaticIP.2"), QStringLiteral("192.168.0.30")},
                   {QStringLiteral("adStaticMAC.2"), QStringLiteral("00A0C5AABBCC")},
                   {QStringLiteral("adStaticDNS.2"), QStringLiteral("0.0.0.0")}}},
        EntryCase{"AddWithAnExistingMacRewritesItsEntry",
                  Button::Add,
                  {{kIp, QStringLiteral("192.168.0.31")}, {kMac, QStringLiteral("00a0c5112233")}},
                  {},
                  {},
                  {{QStringLiteral("adStaticIP.1"), QStringLiteral("192.168.0.31")},
                   {QStringLiteral("adStaticMask.1"), QStringLiteral("0.0.0.0")},
                   {QStringLiteral("adStaticGateway.1"), QStringLiteral("0.0.0.0")},
                   {QStringLiteral("adStaticDNS.1"), QStringLiteral("0.0.0.0")},
                   {QStringLiteral("adStaticDomain.1"), QString()},
                   {QStringLiteral("adStaticStatus.1"), QStringLiteral("0")}}},
        EntryCase{"SetOnlyTheDnsOfAnOnlineClient",
                  Button::Set,
                  {{kDns, QStringLiteral("192.168.0.2")}},
                  QStringLiteral("192.168.0.100"),
                  {},
                  {{QStringLiteral("adStaticDNS.1"), QStringLiteral("192.168.0.2")}}},
        EntryCase{"DelWritesAFreeEntry",
                  Button::Del,
                  {},
                  {},
                  {},
                  {{QStringLiteral("adStaticIP.1"), QStringLiteral("0.0.0.0")},
                   {QStringLiteral("adStaticMAC.1"), QStringLiteral("000000000000")},
                   {QStringLiteral("adStaticMask.1"), QStringLiteral("0.0.0.0")},
                   {QStringLiteral("adStaticGateway.1"), QStringLiteral("0.0.0.0")},
                   {QStringLiteral("adStaticDNS.1"), QStringLiteral("0.0.0.0")},
                   {QStringLiteral("adStaticDomain.1"), QString()},
                   {QStringLiteral("adStaticStatus.1"), QStringLiteral("0")}}},
        EntryCase{"DuplicateIp",
                  Button::Add,
                  {{kIp, QStringLiteral("192.168.0.100")}, {kMac, QStringLiteral("00A0C5AABBCC")}},
                  {},
                  QStringLiteral("Reject: The IP has already existed. "),
                  {}},
        EntryCase{"IpInTheDynamicPool",
                  Button::Add,
                  {{kIp, QStringLiteral("192.168.0.120")}, {kMac, QStringLiteral("00A0C5AABBCC")}},
                  {},
                  QStringLiteral("Reject: The IP has already existed in IP Dynamic pool."),
                  {}},
        EntryCase{"SystemIp",
                  Button::Add,
                  {{kIp, QStringLiteral("192.168.0.50")}, {kMac, QStringLiteral("00A0C5AABBCC")}},
                  {},
                  QStringLiteral("Reject: The IP is the system IP."),
                  {}},
        EntryCase{"NewIpAnsweredOnTheNetwork",
                  Button::Set,
                  {{kIp, QStringLiteral("192.168.0.40")}},
                  QStringLiteral("192.168.0.40"),
                  QStringLiteral("Reject: The IP already has been used."),
                  {}},
        EntryCase{"SameIpWithANewMac",
                  Button::Set,
                  {{kMac, QStringLiteral("00A0C5999999")}},
                  {},
                  QStringLiteral("Reject: DHCPS static IP already exists in static DHCP server!"),
                  {}}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// After a write of the static pool its list is read again; an Apply of the dynamic pool
// meanwhile waits for the list, so that the check against the static entries has them.
TEST_F(DhcpPage, PoolCheckWaitsForTheStaticListAfterAWrite)
{
    // --delay 100 stretches the re-read after the add, so the Apply below happens during it.
    startModule({QStringLiteral("--profile"), QStringLiteral("B"), QStringLiteral("--set"),
                 QStringLiteral("adDynamicIPFunction.0=1"), QStringLiteral("--delay"),
                 QStringLiteral("100")});
    TFM_DHCP* page = openDhcp();
    ASSERT_NE(page, nullptr);
    // The add targets 192.168.0.30.
    seam().onModal = addingEntry(QStringLiteral("192.168.0.30"));
    control<QPushButton>("Bt_Add")->click();
    auto* entries = control<QTreeWidget>("LV_StaticPoolSet");
    // The write went out and the list is being read again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->isStale() && entries->topLevelItemCount() == 0; }, 15000));
    seam().messages.clear();
    // Start .20 with a range of 20 spans .20 to .39 and so covers the .30 being added; the refusal
    // comes only if the check waits for the re-read list.
    edit("Ed_IPAF")->setText(QStringLiteral("192.168.0.20"));
    edit("Ed_PoolRan")->setText(QStringLiteral("20"));
    control<QPushButton>("Bt_Apply")->click();
    EXPECT_EQ(messageTexts().join(QLatin1Char('|')).toStdString(),
              "Reject: The DHCP dynamic IP pool will cover Static IP.");
    EXPECT_TRUE(waitIdle());
    // The add landed, and the pool kept its factory start and range.
    EXPECT_EQ(deviceState(QStringLiteral("adStaticIP.2")), QStringLiteral("192.168.0.30"));
    EXPECT_EQ(differences({{QStringLiteral("adDynamicIPStart.0"), QStringLiteral("192.168.0.110")},
                           {QStringLiteral("adDynamicRange.0"), QStringLiteral("50")}}),
              "");
}

// What the page could not read is neither shown as the device's nor judged as known: an
// unread switch shows no choice and Apply refuses; an unread device address refuses the
// checks that need it, on the pool tab and in the entry dialog.
TEST_F(DhcpPage, UnreadValuesRefuseTheWrite)
{
    struct Case
    {
        const char* name;
        const char* absent; // the object the device does not have
        const char* button; // pressed on the page
        const char* message;
    };
    const Case cases[] = {
        {"switch, pool tab", "adDynamicIPFunction", "Bt_Apply",
         "Nothing was written: some settings could not be read from the device. Press Refresh "
         "when the device answers again."},
        {"switch, static tab", "adDynamicIPFunction", "StaticApply",
         "Nothing was written: some settings could not be read from the device. Press Refresh "
         "when the device answers again."},
        {"device address, pool", "hIPAddress", "Bt_Apply",
         "The device's own address could not be read, so the pool cannot be checked. Nothing "
         "was written."},
        {"device address, static entry", "hIPAddress", "Bt_Add",
         "The device's own address could not be read, so the IP cannot be checked. Nothing was "
         "written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the device's address some capability cells stay empty: the module is
        // started without waiting for them all.
        startDevice(factoryLan() + QStringList{QStringLiteral("--profile"), QStringLiteral("B"),
                                               QStringLiteral("--absent"),
                                               QLatin1String(c.absent)});
        m_form = makeDeviceForm();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_form->cell(QStringLiteral("Ed_FwVer")).startsWith(QLatin1Char('v')); },
            8000));
        // Snapshot of every object, so "Nothing was written" is checked in full.
        const QHash<QString, QString> before = deviceState();
        ASSERT_NE(openDhcp(), nullptr);
        // An unread switch leaves both function combos with no choice; otherwise the server is
        // turned on so the pool checks run.
        if (QLatin1String(c.absent) == QLatin1String("adDynamicIPFunction")) {
            EXPECT_EQ(control<QComboBox>("CB_Fuction1")->currentText(), QString());
            EXPECT_EQ(control<QComboBox>("CB_Fuction2")->currentText(), QString());
        } else {
            control<QComboBox>("CB_Fuction1")->setCurrentIndex(1);
        }
        edit("Ed_IPAF")->setText(QStringLiteral("192.168.0.200"));
        edit("Ed_PoolRan")->setText(QStringLiteral("20"));
        // Fills the entry dialog should Bt_Add open it; the case expects the refusal with nothing
        // written.
        seam().onModal = addingEntry(QStringLiteral("192.168.0.30"));
        click(c.button);
        EXPECT_EQ(messageTexts().join(QLatin1Char('|')), QLatin1String(c.message));
        EXPECT_EQ(deviceState(), before);
        // A fresh device per case, each with its own absent object.
        endModule();
    }
}

TEST_F(DhcpPage, FullPoolOpensNoDialog)
{
    // adStaticIP is set without an index here; with it the page is expected to treat the static
    // pool as full.
    startModule({QStringLiteral("--profile"), QStringLiteral("B"), QStringLiteral("--set"),
                 QStringLiteral("adStaticIP=192.168.0.5"), QStringLiteral("--set"),
                 QStringLiteral("adDynamicIPFunction.0=1")});
    openDhcp();
    click("Bt_Add");
    EXPECT_EQ(messageTexts().join(QLatin1Char('|')).toStdString(), "The static pool is full!");
    // No entry dialog is opened.
    EXPECT_EQ(seam().modalCount, 0);
}

} // namespace
