// Bound requests against the simulated device: what the controls show after a refresh and
// what the device holds after an apply.
#include "binding/DeRAVARequest2Edits.h"
#include "binding/New_req2Edit.h"
#include "common/RecordingSeam.h"
#include "common/SessionSupport.h"
#include "common/SilentPort.h"
#include "common/SimDevice.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAException.h"
#include "snmp/SnmpSession.h"
#include "snmp/SnmpVarDesc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Each option array closes with a {0, nullptr} entry. The labels are what the controls show for
// the device's numbers: the device's Get IP From of 1 shows as "Static (Manual)". Choosing the
// combo's second entry, "Dynamic (DHCP)", makes the apply write 2.
const CvOptionDesc kIpFrom[] = {{1, "Static (Manual)"}, {2, "Dynamic (DHCP)"}, {0, nullptr}};
const CvOptionDesc kOnOff[] = {{0, "Disable"}, {1, "Enable"}, {0, nullptr}};
CvOptionList IpFromOptions(kIpFrom);
CvOptionList OnOffOptions(kOnOff);

// PRIV is pasted onto literal suffixes by string-literal concatenation. Scalars are then read and
// written at their ".0" instance, as the deviceValue calls below show.
#define PRIV "1.3.6.1.4.1.32473.11.37.4"

// Positions in kLan. Bind calls and VarList.Item take these numbers as row positions, so the
// enumerators must stay in the same order as the descriptor rows.
enum Lan
{
    GetIpFrom,
    IpAddress,
    DhcpServer,
    UserLimit,
    Firmware,
    LoadBalance
};
// Each row gives an OID, a label, a ValueText syntax code (2 Integer, 64 IpAddress, 76
// DisplayString), an access value and an optional option list. The tests treat Firmware as never
// sent and Load Balance as switched off; only their access values differ from the writable rows.
const SnmpVarDesc kLan[] = {
    {PRIV ".1.2.1", "Get IP From", 2, 0x06, &IpFromOptions},
    {PRIV ".1.2.2", "IP Address", 64, 0x06},
    {PRIV ".2.7.1", "DHCP Server", 2, 0x06, &OnOffOptions},
    {PRIV ".2.6.2", "User Limit", 2, 0x06},
    {PRIV ".4.1.1.1", "Firmware", 76, 0x02},
    {PRIV ".2.6.1", "Load Balance", 2, 0x20, &OnOffOptions},
    {nullptr},
};

// Positions in kPool. The list view shows them as columns 0 to 4 in this order.
enum Pool
{
    PoolIndex,
    PoolIp,
    PoolMac,
    PoolDomain,
    PoolStatus
};
// The first descriptor has no OID and shows the row number in column 0, where the first row shows
// "1". The other four are columns of one table, which the simulated device fills with 16 rows.
const SnmpVarDesc kPool[] = {
    {"", "No.", 2, 0x01},
    {PRIV ".2.7.3.1.1", "IP Address", 64, 0x06},
    {PRIV ".2.7.3.1.2", "MAC Address", 73, 0x06},
    {PRIV ".2.7.3.1.7", "Domain", 76, 0x06},
    {PRIV ".2.7.3.1.8", "Status", 2, 0x06, &OnOffOptions},
    {nullptr},
};

// A single-column table. NumberedRowsLeaveOutTheFiller fills some of its 16 rows and leaves the
// others at the filler value.
const SnmpVarDesc kMacFilter[] = {
    {"", "No.", 2, 0x01},
    {PRIV ".2.4.2.1.2.1", "MAC Address", 73, 0x06},
    {nullptr},
};

// Each test gets a fresh simulated device. DefaultDevice is shared global state: SetUp points it
// at the device, so every request made without its own device talks to sim. Tests that change its
// address or port are undone by the next test's SetUp.
class BindingDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureSnmpSession();
        // An assertion in SetUp ends the test before its body runs, and the device's own error
        // text is printed.
        ASSERT_TRUE(sim.start()) << sim.error().toStdString();
        // Tests that restart sim with other options set DefaultDevice.Port again afterwards, since
        // the restarted device's port is read anew.
        DefaultDevice = DeRAVADevice{sim.address(), sim.port()};
    }

    SimDevice sim;
};

// A scalar page. form is declared first, so it exists before req and the controls take it as
// parent, and it is destroyed after req. The controls are its children and go with it.
struct LanPage
{
    QWidget form;
    DeRAVARequest2Edits req{&form};
    QComboBox* ipFrom = new QComboBox(&form);
    QLineEdit* address = new QLineEdit(&form);
    QCheckBox* dhcp = new QCheckBox(&form);
    QLineEdit* userLimit = new QLineEdit(&form);
    QLabel* firmware = new QLabel(&form);
    QCheckBox* loadBalance = new QCheckBox(&form);
    QStatusBar* status = new QStatusBar(&form);
    // One copy of each DeRAVAError handed to OnStatus. The tests count on exactly one entry per
    // finished operation.
    std::vector<DeRAVAError> reports;

    // async 0 runs Refresh and Apply synchronously. The tests pass 1 to have calls queued and
    // finished through OnGetDone and OnSetDone.
    explicit LanPage(quint8 async = 0)
    {
        req.Async = async;
        req.Request.VarList.Assign(DeRAVAVarList(kLan, 0, 0));
        // Captures this. LanPage holds a QWidget by value and is never copied or moved, so the
        // pointer stays valid for the request's life.
        req.Request.OnStatus = [this](DeRAVAError* e) { reports.push_back(*e); };
        req.BindOptionControl(GetIpFrom, ipFrom);
        req.BindFormat(IpAddress, "%s", address);
        req.BindControl(DhcpServer, dhcp);
        // The braces in this format add the input check that
        // RefusedTextFallsBackToTheShownDeviceValue relies on: 65 and above are refused with a
        // message, 20 is accepted.
        req.BindFormat(UserLimit, "%u{n0x64}", userLimit);
        req.BindControl(Firmware, firmware);
        req.BindControl(LoadBalance, loadBalance);
        // Status lines from ShowStatus go to this bar, as the silent-device test reads back with
        // currentMessage.
        req.SetStatusTarget(status);
    }
};

// Matches the clock part of a status line, so the test can swap the current time for a fixed one
// before comparing the whole line.
const QRegularExpression kTime(QStringLiteral("\\d\\d:\\d\\d:\\d\\d (AM|PM)"));

} // namespace

TEST_F(BindingDevice, SynchronousRefreshShowsAndApplyWritesTheDevice)
{
    LanPage page;
    // The box is checked before the refresh while the device holds 0 for Load Balance (read at the
    // end). A box that is still checked afterwards shows the refresh left it alone.
    page.loadBalance->setChecked(true);
    int afterRefresh = 0;
    page.req.AfterRefresh = [&] { ++afterRefresh; };
    ASSERT_TRUE(page.req.Refresh());
    EXPECT_EQ(afterRefresh, 1);
    EXPECT_EQ(page.ipFrom->currentText(), "Static (Manual)");
    EXPECT_EQ(page.address->text(), "127.0.0.1");
    EXPECT_FALSE(page.dhcp->isChecked());
    EXPECT_EQ(page.userLimit->text(), "32");
    EXPECT_EQ(page.firmware->text(), "2.40");
    EXPECT_TRUE(page.loadBalance->isChecked()); // switched off: untouched
    // One report for the whole refresh: code 0, the library's Ok text and an ErrorNumber with
    // every bit set.
    ASSERT_EQ(page.reports.size(), 1u);
    EXPECT_EQ(page.reports[0].Code, 0);
    EXPECT_EQ(page.reports[0].Message, "(DeRAVA++) Ok!");
    EXPECT_EQ(page.reports[0].ErrorNumber, ~quint64(0));
    // A scalar list counts as one row.
    EXPECT_EQ(page.req.RowsShown, 1);

    // Index 1 is "Dynamic (DHCP)", whose number 2 is what the device must hold afterwards.
    page.ipFrom->setCurrentIndex(1);
    page.address->setText("192.168.0.77");
    page.dhcp->setChecked(true);
    page.userLimit->setText("10");
    page.firmware->setText("9.99"); // read-only: never read back, never sent
    int afterApply = 0;
    page.req.AfterApply = [&] { ++afterApply; };
    ASSERT_TRUE(page.req.Apply());
    EXPECT_EQ(afterApply, 1);
    // Busy is back to 0 once a synchronous apply returns.
    EXPECT_EQ(page.req.Busy, 0);

    // deviceValue reads the device directly by OID and syntax code and gives the value as text,
    // independent of the page's request.
    EXPECT_EQ(deviceValue(PRIV ".1.2.1.0", 2), "2");
    EXPECT_EQ(deviceValue(PRIV ".1.2.2.0", 64), "192.168.0.77");
    EXPECT_EQ(deviceValue(PRIV ".2.7.1.0", 2), "1");
    EXPECT_EQ(deviceValue(PRIV ".2.6.2.0", 2), "10");
    EXPECT_EQ(deviceValue(PRIV ".2.6.1.0", 2), "0"); // switched off: not sent
    // dumpState lists the device's variables under the simulator's own names. Finding the new
    // values there shows the set landed on the variables the OIDs name.
    const QString state = sim.dumpState();
    EXPECT_TRUE(state.contains("hGetIPFrom.0 = 2")) << state.toStdString();
    EXPECT_TRUE(state.contains("adDynamicIPFunction.0 = 1"));
}

TEST_F(BindingDevice, SynchronousRefreshOfASilentDeviceShowsNullAndTheTimeoutLine)
{
    SilentPort silent;
    // Nothing answers on this port, so every request ends in the timeout code -405.
    DefaultDevice.Port = silent.port();
    LanPage page;
    // A short timeout and no retries keep the failing wait brief.
    page.req.Request.Timeout = 20;
    page.req.Request.Retries = 0;
    // Preset text shows that a failed synchronous refresh overwrites the controls with "(NULL)".
    // The asynchronous timeout test below instead keeps the old text.
    page.userLimit->setText("32");
    bool afterRefresh = false;
    page.req.AfterRefresh = [&] { afterRefresh = true; };
    EXPECT_FALSE(page.req.Refresh());
    // A failed synchronous refresh still runs AfterRefresh. The asynchronous one below does not.
    EXPECT_TRUE(afterRefresh);
    EXPECT_EQ(page.req.Busy, 0);
    ASSERT_EQ(page.reports.size(), 1u);
    EXPECT_EQ(page.reports[0].Code, -405);
    EXPECT_EQ(page.reports[0].Message, "(SNMPClass) SNMP request timed out!");
    EXPECT_EQ(page.userLimit->text(), "(NULL)");
    EXPECT_EQ(page.address->text(), "(NULL)");

    // ShowStatus builds "Get: <message>. Receive at <clock>." from the last operation and the
    // current time.
    page.req.ShowStatus(page.reports[0].Message);
    QString line = page.status->currentMessage();
    EXPECT_TRUE(kTime.match(line).hasMatch()) << line.toStdString();
    // Swapping the clock for a fixed one makes the comparison independent of when the test runs.
    line.replace(kTime, "02:05:09 PM");
    EXPECT_EQ(line, "Get: (SNMPClass) SNMP request timed out!. Receive at 02:05:09 PM.");
}

// A widget that counts how often it was painted.
class PaintCounter : public QWidget
{
public:
    using QWidget::QWidget;
    // Incremented once per paint event.
    int paints = 0;

protected:
    // Draws nothing. Only the count matters to the test.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// While a synchronous refresh waits for a silent device, timers run and windows repaint;
// user input does not reach the window meanwhile.
TEST_F(BindingDevice, SynchronousWaitHandlesTimersAndPaintingButNoInput)
{
    SilentPort silent;
    DefaultDevice.Port = silent.port();
    LanPage page;
    // A child of the form, so it is painted whenever the shown form repaints.
    auto* canvas = new PaintCounter(&page.form);
    canvas->resize(40, 40);
    page.form.resize(200, 100);
    page.form.show();
    // Until the window is exposed, Qt delivers no paint events, and canvas->paints could not grow.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.form));
    page.req.Request.Timeout = 50;
    page.req.Request.Retries = 0;
    int ticks = 0;
    int keysReached = 0;
    QTimer ticker;
    ticker.setInterval(10);
    // canvas is the context object, so the connection ends when canvas is destroyed. Each tick
    // asks for a repaint and sends one key to the address edit.
    QObject::connect(&ticker, &QTimer::timeout, canvas, [&] {
        ++ticks;
        canvas->update();
        QTest::keyClick(page.address, Qt::Key_A); // dropped while the refresh waits
    });
    // textEdited fires only for edits made as typing, so this counts keys that actually reached
    // the edit; the test expects none.
    QObject::connect(page.address, &QLineEdit::textEdited, canvas, [&] { ++keysReached; });
    ticker.start();
    const int paintsBefore = canvas->paints;
    EXPECT_FALSE(page.req.Refresh());
    ticker.stop();
    // At least ten 10 ms ticks ran, which shows timers kept running during the synchronous wait.
    EXPECT_GE(ticks, 10);
    EXPECT_GT(canvas->paints, paintsBefore);
    EXPECT_EQ(keysReached, 0);
    ASSERT_EQ(page.reports.size(), 1u);
    EXPECT_EQ(page.reports[0].Code, -405);
    // drain() is expected to give 1, matching one attempt with Retries at 0.
    EXPECT_EQ(silent.drain(), 1);
}

TEST_F(BindingDevice, AsynchronousCallsWhileBusyAreQueuedInOrder)
{
    LanPage page(1);
    // These three vectors are filled side by side, one entry per completion event.
    std::vector<char> events; // 'g' refresh done, 's' apply done, in the order they fired
    std::vector<int> codes;
    std::vector<quint8> busyAtEvent;
    page.req.OnGetDone = [&](DeRAVARequest2Controls* sender, DeRAVAError* e) {
        // The request passes itself as sender.
        EXPECT_EQ(sender, &page.req);
        events.push_back('g');
        codes.push_back(e->Code);
        busyAtEvent.push_back(page.req.Busy);
    };
    page.req.OnSetDone = [&](DeRAVARequest2Controls*, DeRAVAError* e) {
        events.push_back('s');
        codes.push_back(e->Code);
        busyAtEvent.push_back(page.req.Busy);
    };
    ASSERT_TRUE(page.req.Refresh());
    // An asynchronous refresh returns at once and leaves Busy at 1 until its answer is handled.
    EXPECT_EQ(page.req.Busy, 1);
    // Asked for while the refresh runs: each is carried out after it, with its own event, and
    // the apply writes what the control held when it was asked for.
    page.userLimit->setText("12");
    // Returns true because the apply is queued behind the running refresh, not because it has run.
    EXPECT_TRUE(page.req.Apply());
    page.userLimit->setText("77"); // typed later: not part of the queued apply
    EXPECT_TRUE(page.req.Refresh());
    // kDeviceWaitMs bounds every wait for asynchronous completions in these tests.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 3; }, kDeviceWaitMs));
    EXPECT_EQ(events, (std::vector<char>{'g', 's', 'g'}));
    EXPECT_EQ(codes, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(busyAtEvent, (std::vector<quint8>{1, 1, 0})); // busy until the last has ended
    EXPECT_EQ(page.req.Busy, 0);
    // 12 reached the device although the edit held 77 when the queue ran, so the queued apply kept
    // the value of its call time.
    EXPECT_EQ(deviceValue(PRIV ".2.6.2.0", 2), "12");
    EXPECT_EQ(page.userLimit->text(), "12"); // the last refresh shows the device's value
    EXPECT_EQ(page.address->text(), "127.0.0.1");
}

TEST_F(BindingDevice, SynchronousCallWaitsForTheRunningAsynchronousOne)
{
    // Restarted with answers delayed by 20, so the refresh is still running when the synchronous
    // apply is made.
    sim.stop();
    ASSERT_TRUE(sim.start({"--delay", "20"}));
    DefaultDevice.Port = sim.port();
    LanPage page(1);
    int refreshes = 0;
    page.req.OnGetDone = [&](DeRAVARequest2Controls*, DeRAVAError*) { ++refreshes; };
    ASSERT_TRUE(page.req.Refresh());
    ASSERT_EQ(page.req.Busy, 1);
    // Clearing Async while busy makes only the next call synchronous. The refresh already sent
    // stays asynchronous.
    page.req.Async = 0;
    page.userLimit->setText("33");
    EXPECT_TRUE(page.req.Apply()); // waits for the refresh, then writes and reports success
    // OnGetDone ran once before Apply returned, so the apply waited for the refresh to end before
    // writing.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(page.req.Busy, 0);
    EXPECT_EQ(deviceValue(PRIV ".2.6.2.0", 2), "33");
}

// Twelve asynchronous applies of a table row in one loop, the row changing between them:
// every row reaches the device.
TEST_F(BindingDevice, TwelveQueuedRowAppliesAllReachTheDevice)
{
    // Static, so the option list and descriptors outlive the request that holds pointers to them.
    static const CvOptionDesc kRateStatus[] = {
        {0, "Disable"}, {1, "Enable"}, {2, "Basic"}, {0, nullptr}};
    static CvOptionList rateStatus(kRateStatus);
    static const SnmpVarDesc kRates[] = {
        {PRIV ".2.13.1.1.1", "Index", 2, 0x01},
        {PRIV ".2.13.1.2.1", "Status", 2, 0x06, &rateStatus},
        {nullptr},
    };
    QWidget form;
    DeRAVARequest2Edits req(&form);
    req.Request.VarList.Assign(DeRAVAVarList(kRates, 2, 1));
    auto* list = new QTreeWidget(&form);
    req.BindListView(list);
    // The first refresh is synchronous, so all 12 rows are in the list before the loop starts.
    req.Async = 0;
    ASSERT_TRUE(req.Refresh());
    ASSERT_EQ(list->topLevelItemCount(), 12);

    req.Async = 1;
    int done = 0;
    int failed = 0;
    req.OnSetDone = [&](DeRAVARequest2Controls*, DeRAVAError* e) {
        ++done;
        failed += e->Code != 0;
    };
    const QStringList wanted{"Basic",  "Basic",   "Disable", "Basic", "Enable",  "Disable",
                             "Enable", "Disable", "Basic",   "Basic", "Disable", "Enable"};
    // Each pass selects a row, changes its Status cell and queues an apply. The next pass changes
    // the selection before any answer arrives, so each queued apply must carry its own row.
    for (int row = 0; row < 12; ++row) {
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setText(1, wanted[row]);
        EXPECT_TRUE(req.Apply(false, true));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 12; }, kDeviceWaitMs));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(req.Busy, 0);
    // Labels back to the numbers of kRateStatus. For example, wanted[2] is "Disable", so OID
    // suffix ".3" (row + 1) must hold "0".
    static const QHash<QString, QString> kNumber{{"Disable", "0"}, {"Enable", "1"}, {"Basic", "2"}};
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(deviceValue(QStringLiteral(PRIV ".2.13.1.2.1.%1").arg(row + 1), 2),
                  kNumber.value(wanted[row]))
            << "row " << row + 1;
}

TEST_F(BindingDevice, AsynchronousRefreshOfASilentDeviceReportsTheTimeout)
{
    SilentPort silent;
    DefaultDevice.Port = silent.port();
    LanPage page(1);
    page.req.Request.Timeout = 20;
    page.req.Request.Retries = 0;
    page.address->setText("before");
    bool afterRefresh = false;
    page.req.AfterRefresh = [&] { afterRefresh = true; };
    std::optional<DeRAVAError> done;
    page.req.OnGetDone = [&](DeRAVARequest2Controls*, DeRAVAError* e) { done = *e; };
    ASSERT_TRUE(page.req.Refresh());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, kDeviceWaitMs));
    EXPECT_EQ(done->Code, -405);
    EXPECT_EQ(page.req.Busy, 0);
    // A failed asynchronous refresh keeps the controls' text, unlike the synchronous case.
    EXPECT_EQ(page.address->text(), "before");
    EXPECT_FALSE(afterRefresh);
    // The failure reaches only OnGetDone: OnStatus is not called and AfterRefresh is not run.
    EXPECT_TRUE(page.reports.empty());
}

TEST_F(BindingDevice, AsynchronousFailuresStillEndTheOperation)
{
    // Catches the messages the binding would show, so the test can read their titles and texts.
    ScopedRecordingSeam seam;
    // Showing fails: a plain check box cannot show an INTEGER without options.
    {
        LanPage page(1);
        // With no status bar, the display failure ends up as exactly one recorded message titled
        // with the executable's file name.
        page.req.SetStatusTarget(nullptr);
        page.req.Unbind(UserLimit);
        // A plain check box on an INTEGER without options cannot show the value, which gives -517
        // after the answer arrives.
        page.req.BindControl(UserLimit, new QCheckBox(&page.form));
        std::optional<DeRAVAError> done;
        page.req.OnGetDone = [&](DeRAVARequest2Controls*, DeRAVAError* e) { done = *e; };
        ASSERT_TRUE(page.req.Refresh());
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, kDeviceWaitMs));
        EXPECT_EQ(done->Code, -517);
        EXPECT_EQ(page.req.Busy, 0);
        ASSERT_EQ(seam->messages.size(), 1);
        EXPECT_EQ(seam->messages[0].title,
                  QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        EXPECT_EQ(seam->messages[0].text, done->Message);
    }
    // Nothing can be sent: a list of an unknown kind is refused before sending.
    {
        LanPage page(1);
        // 7 is not a known list kind: both operations end with -515 through their completion
        // callbacks, and Busy returns to 0.
        page.req.Request.VarList.ListKind = 7;
        std::optional<DeRAVAError> getDone, setDone;
        page.req.OnGetDone = [&](DeRAVARequest2Controls*, DeRAVAError* e) { getDone = *e; };
        page.req.OnSetDone = [&](DeRAVARequest2Controls*, DeRAVAError* e) { setDone = *e; };
        ASSERT_TRUE(page.req.Refresh());
        ASSERT_TRUE(QTest::qWaitFor([&] { return getDone.has_value(); }, kDeviceWaitMs));
        EXPECT_EQ(getDone->Code, -515);
        EXPECT_EQ(page.req.Busy, 0);
        // Still true: the refusal is reported through OnSetDone, not through the return value.
        ASSERT_TRUE(page.req.Apply());
        ASSERT_TRUE(QTest::qWaitFor([&] { return setDone.has_value(); }, kDeviceWaitMs));
        EXPECT_EQ(setDone->Code, -515);
        EXPECT_EQ(page.req.Busy, 0);
    }
    // A bad address is an exception to the caller, and the request is not left busy.
    {
        DefaultDevice.Address = "300.1.2.3"; // refused before anything is looked up or sent
        LanPage page(1);
        // The address error is thrown from Refresh even in asynchronous mode, and Busy is back to
        // 0 afterwards.
        EXPECT_THROW(page.req.Refresh(), DeRAVAException);
        EXPECT_EQ(page.req.Busy, 0);
        page.req.Async = 0;
        EXPECT_THROW(page.req.Refresh(), DeRAVAException);
        EXPECT_EQ(page.req.Busy, 0);
    }
}

// With Enabled at 0, both calls return false, no report is made and the device keeps its address.
TEST_F(BindingDevice, EnabledClearedSendsNothing)
{
    LanPage page;
    page.req.Request.Enabled = 0;
    page.address->setText("keep");
    EXPECT_FALSE(page.req.Refresh());
    EXPECT_FALSE(page.req.Apply());
    EXPECT_TRUE(page.reports.empty());
    EXPECT_EQ(deviceValue(PRIV ".1.2.2.0", 64), "127.0.0.1");
}

// An apply with every variable left out writes nothing: it succeeds without sending a PDU
// (the device is silent, so any PDU would time out), synchronously and asynchronously alike,
// with its hooks, its success report and, asynchronously, OnSetDone.
TEST_F(BindingDevice, ApplyWithEveryVariableLeftOutSucceedsWithoutTraffic)
{
    // Two ways to leave every variable out of an apply.
    enum class LeftOut
    {
        SwitchedOff,
        NoValues
    };
    struct Case
    {
        const char* name;
        quint8 async;
        LeftOut how;
    } cases[] = {
        {"synchronous, switched off", 0, LeftOut::SwitchedOff},
        {"synchronous, no values", 0, LeftOut::NoValues},
        {"asynchronous, switched off", 1, LeftOut::SwitchedOff},
        {"asynchronous, no values", 1, LeftOut::NoValues},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanPage page(c.async);
        page.req.Request.Timeout = 20;
        page.req.Request.Retries = 0;
        page.address->setText("10.1.2.3");
        page.userLimit->setText("12");
        DeRAVAVarList& list = page.req.Request.VarList;
        // Either every descriptor gets the Off access bit, or every value becomes "(NULL)", which
        // ValueText never counts as sendable.
        for (int i = 0; i < list.Count(); ++i) {
            if (c.how == LeftOut::SwitchedOff)
                list.Item(i).Access |= SnmpAccess::Off;
            else
                list.Item(i).Value = "(NULL)";
        }
        int afterApply = 0;
        page.req.AfterApply = [&] { ++afterApply; };
        std::optional<DeRAVAError> done;
        page.req.OnSetDone = [&](DeRAVARequest2Controls*, DeRAVAError* e) { done = *e; };
        // A silent device makes any PDU time out with code -405, so a success code proves that
        // nothing was sent.
        ASSERT_TRUE(sim.setSilent(true));

        EXPECT_TRUE(page.req.Apply(true, c.how == LeftOut::SwitchedOff));
        if (c.async) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, kDeviceWaitMs));
            EXPECT_EQ(done->Code, 0);
            EXPECT_EQ(done->Message, "(DeRAVA++) Ok!");
        } else {
            // A synchronous apply never calls OnSetDone; only AfterApply and the report show its
            // result.
            EXPECT_FALSE(done.has_value());
        }
        EXPECT_EQ(afterApply, 1);
        EXPECT_EQ(page.req.Busy, 0);
        ASSERT_EQ(page.reports.size(), 1u);
        EXPECT_EQ(page.reports[0].Code, 0);

        ASSERT_TRUE(sim.setSilent(false));
        EXPECT_EQ(deviceValue(PRIV ".1.2.2.0", 64), "127.0.0.1");
        EXPECT_EQ(deviceValue(PRIV ".2.6.2.0", 2), "32");
    }
}

// One typo does not erase the device's value from an edit: a refused text falls back to the
// value the refresh showed, or to the user's last accepted text when that came later.
TEST_F(BindingDevice, RefusedTextFallsBackToTheShownDeviceValue)
{
    ScopedRecordingSeam seam;
    LanPage page;
    // Selects all, types the text and sends a focus-out, which is when the edit's check runs.
    const auto typeAndLeave = [&](const char* text) {
        page.userLimit->selectAll();
        QTest::keyClicks(page.userLimit, text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(page.userLimit, &out);
    };
    ASSERT_TRUE(page.req.Refresh());
    ASSERT_EQ(page.userLimit->text(), "32");
    // 500 is refused with one message, and the edit falls back to 32, the value the refresh
    // showed.
    typeAndLeave("500");
    ASSERT_EQ(seam->messages.size(), 1);
    EXPECT_EQ(seam->messages[0].text, "(RiRiroda) Please enter a number between 0 and 64!");
    EXPECT_EQ(page.userLimit->text(), "32");

    typeAndLeave("20");
    // 20 is accepted first, so the refused 65 falls back to 20, the later accepted text.
    typeAndLeave("65");
    EXPECT_EQ(page.userLimit->text(), "20");

    // The new refresh shows the device's 32 again, so the refused 700 falls back to 32. The three
    // messages are for 500, 65 and 700.
    ASSERT_TRUE(page.req.Refresh());
    typeAndLeave("700");
    EXPECT_EQ(page.userLimit->text(), "32");
    EXPECT_EQ(seam->messages.size(), 3);
    // Nothing of it reached the device.
    EXPECT_EQ(deviceValue(PRIV ".2.6.2.0", 2), "32");
}

// A synchronous table page. Choosing a line in the list view fills the edits and the check box
// with that row's values.
struct PoolPage
{
    QWidget form;
    DeRAVARequest2Edits req{&form};
    QTreeWidget* list = new QTreeWidget(&form);
    QLineEdit* ip = new QLineEdit(&form);
    QLineEdit* domain = new QLineEdit(&form);
    QCheckBox* status = new QCheckBox(&form);

    PoolPage()
    {
        req.Async = 0;
        req.Request.VarList.Assign(DeRAVAVarList(kPool, SnmpListKind::Table, 1));
        req.BindListView(list, true);
        req.BindFormat(PoolIp, "%s", ip);
        req.BindFormat(PoolDomain, "%s{l63}", domain);
        req.BindControl(PoolStatus, status);
    }
    // Making a line current is what triggers the row's values being loaded into the bound
    // controls.
    void select(int row) { list->setCurrentItem(list->topLevelItem(row)); }
};

TEST_F(BindingDevice, TableListViewSelectEditAndApplyTheRow)
{
    PoolPage page;
    // Binding alone creates one column per kPool descriptor with its label, before any refresh.
    ASSERT_EQ(page.list->columnCount(), 5);
    EXPECT_EQ(page.list->headerItem()->text(1), "IP Address");
    ASSERT_TRUE(page.req.Refresh());
    ASSERT_EQ(page.list->topLevelItemCount(), 16);
    EXPECT_EQ(page.req.RowsShown, 16);
    QTreeWidgetItem* first = page.list->topLevelItem(0);
    EXPECT_EQ(first->text(0), "1");
    EXPECT_EQ(first->text(1), "192.168.0.100");
    EXPECT_EQ(first->text(2), "00A0C5112233");
    EXPECT_EQ(first->text(3), "office.local");
    EXPECT_EQ(first->text(4), "Enable");
    EXPECT_FALSE(page.ip->isEnabled()); // nothing to edit until a line is chosen

    std::vector<std::pair<QTreeWidgetItem*, bool>> pageHandler;
    page.req.SavedSelectHandler = [&](QTreeWidget*, QTreeWidgetItem* item, bool selected) {
        pageHandler.emplace_back(item, selected);
    };
    page.select(0);
    EXPECT_TRUE(page.ip->isEnabled());
    EXPECT_EQ(page.ip->text(), "192.168.0.100");
    EXPECT_TRUE(page.status->isChecked());
    page.select(2);
    // The device's row 3 holds 0.0.0.0.
    EXPECT_EQ(page.ip->text(), "0.0.0.0");
    ASSERT_EQ(pageHandler.size(), 3u); // select 0, deselect 0, select 2
    EXPECT_FALSE(pageHandler[1].second);
    EXPECT_EQ(pageHandler[1].first, page.list->topLevelItem(0));

    page.ip->setText("192.168.0.33");
    page.domain->setText("lab");
    page.status->setChecked(true);
    // Writes only the selected row, whose index 3 appears as the ".3" suffix in the dumped names.
    ASSERT_TRUE(page.req.Apply());
    const QString state = sim.dumpState();
    EXPECT_TRUE(state.contains("adStaticIP.3 = 192.168.0.33")) << state.toStdString();
    EXPECT_TRUE(state.contains("adStaticDomain.3 = \"lab\"") ||
                state.contains("adStaticDomain.3 = lab"));
    EXPECT_TRUE(state.contains("adStaticStatus.3 = 1"));
    EXPECT_TRUE(state.contains("adStaticIP.1 = 192.168.0.100")); // other rows untouched

    // The apply walked the table again: the new values are in the list, controls disabled.
    ASSERT_EQ(page.list->topLevelItemCount(), 16);
    EXPECT_EQ(page.list->topLevelItem(2)->text(1), "192.168.0.33");
    // The apply refreshed the list, which clears the choice and disables the edits again.
    EXPECT_FALSE(page.ip->isEnabled());
}

// Header labels set before binding are kept, including a sixth column the descriptors do not have,
// and values fill the columns by position.
TEST_F(BindingDevice, DesignedColumnsAreKept)
{
    QWidget form;
    DeRAVARequest2Edits req(&form);
    req.Async = 0;
    req.Request.VarList.Assign(DeRAVAVarList(kPool, SnmpListKind::TableRow, 1));
    QTreeWidget list(&form);
    list.setHeaderLabels({"#", "Address", "Hardware", "Name", "On", "Notes"});
    req.BindListView(&list, true);
    ASSERT_TRUE(req.Refresh());
    EXPECT_EQ(list.columnCount(), 6);
    EXPECT_EQ(list.headerItem()->text(1), "Address");
    EXPECT_EQ(list.topLevelItem(0)->text(1), "192.168.0.100");
}

TEST_F(BindingDevice, CallsDuringASynchronousWalkRunAfterIt)
{
    // Slow answers: the walk lasts long enough to let the window handle events.
    sim.stop();
    // Restarted with answers delayed by 5, so the walk handles events between rows.
    ASSERT_TRUE(sim.start({"--delay", "5"}));
    DefaultDevice.Port = sim.port();
    PoolPage page;
    std::vector<bool> results;
    int rowsWhenAsked = -1;
    int refreshes = 0;
    page.req.AfterRefresh = [&] { ++refreshes; };
    // A timer of the page re-enters the request once the walk has shown a row (it lets
    // events run while it waits): the apply (with what the controls hold now) and the
    // refresh are carried out after the walk.
    QTimer reenter;
    // Polls every millisecond until the first line appears, then stops so the nested calls happen
    // exactly once.
    reenter.setInterval(1);
    QObject::connect(&reenter, &QTimer::timeout, &page.form, [&] {
        if (page.list->topLevelItemCount() == 0)
            return;
        reenter.stop();
        rowsWhenAsked = page.list->topLevelItemCount();
        page.select(0);
        page.domain->setText("nested");
        // Both nested calls return true because they are queued behind the running walk.
        results.push_back(page.req.Apply());
        results.push_back(page.req.Refresh());
    });
    reenter.start();
    ASSERT_TRUE(page.req.Refresh());
    ASSERT_EQ(results, (std::vector<bool>{true, true})); // the walk let the events run
    EXPECT_GE(rowsWhenAsked, 1);
    // Fewer than 16 lines at that moment proves the calls were made in the middle of the walk.
    EXPECT_LT(rowsWhenAsked, 16);
    EXPECT_EQ(page.req.Busy, 0);
    EXPECT_EQ(page.list->topLevelItemCount(), 16);
    // At least the walk itself and the queued refresh ran AfterRefresh.
    EXPECT_GE(refreshes, 2);
    // select(0) chose the device's row 1, so the queued apply wrote "nested" there.
    EXPECT_EQ(deviceValue(PRIV ".2.7.3.1.7.1", 76), "nested");
}

TEST_F(BindingDevice, LinesOfAVisibleListAppearDuringTheWalkAndAllInOrderAfterIt)
{
    // Slow answers: the walk lets the window handle events several times.
    sim.stop();
    ASSERT_TRUE(sim.start({"--delay", "5"}));
    DefaultDevice.Port = sim.port();
    // The device's rows as a bare walk gives them.
    QStringList expected;
    {
        // A request with no controls gives the reference order. Get with first true starts the
        // walk, later calls continue it, false ends it, and ok stays true on a normal end.
        DeRAVARequest bare;
        bare.VarList.Assign(DeRAVAVarList(kPool, SnmpListKind::Table, 1));
        bool ok = true;
        for (bool first = true; bare.Get(ok, first); first = false)
            expected << bare.VarList.Item(PoolIp).Value;
        ASSERT_TRUE(ok);
        ASSERT_EQ(expected.size(), 16);
    }
    // A shown list with room for a few lines only: the later ones are below them.
    PoolPage page;
    // A list only 100 pixels high, so most of the 16 lines fall below what is shown.
    page.form.resize(300, 120);
    page.list->setGeometry(0, 0, 300, 100);
    page.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.form));
    std::vector<int> countsDuringWalk;
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout,
                     [&] { countsDuringWalk.push_back(page.list->topLevelItemCount()); });
    watcher.start();
    ASSERT_TRUE(page.req.Refresh());
    watcher.stop();
    ASSERT_FALSE(countsDuringWalk.empty()); // the walk let the events run
    // At least one line was already present while the walk was still running.
    EXPECT_GE(*std::max_element(countsDuringWalk.begin(), countsDuringWalk.end()), 1);
    ASSERT_EQ(page.list->topLevelItemCount(), 16);
    QStringList shown;
    for (int row = 0; row < 16; ++row)
        shown << page.list->topLevelItem(row)->text(1);
    // The list holds the same IPs in the same order as the bare walk.
    EXPECT_EQ(shown, expected);
}

TEST_F(BindingDevice, NumberedRowsLeaveOutTheFiller)
{
    // Five more MAC filter entries beside the one the device has: 6 of 16 rows in use.
    {
        DeRAVARequest writer;
        for (int row : {3, 5, 8, 12, 16}) {
            SnmpVar var;
            var.Oid = QStringLiteral(PRIV ".2.4.2.1.2.1.%1").arg(row);
            var.Syntax = 73;
            var.Access = 0x06;
            // The row number pads to two digits: row 3 gives "001122334403", row 16
            // "001122334416".
            var.Value = QStringLiteral("0011223344%1").arg(row, 2, 10, QLatin1Char('0'));
            writer.VarList.Append(var);
        }
        // Instances: each var carries its full OID with the row suffix, and one Set writes all
        // five.
        writer.VarList.ListKind = SnmpListKind::Instances;
        QString failure;
        writer.OnStatus = [&](DeRAVAError* e) { failure = e->Message; };
        bool ok = true;
        writer.Set(ok);
        ASSERT_TRUE(ok) << failure.toStdString();
    }
    QWidget form;
    New_req2Edit req(&form);
    req.Async = 0;
    req.Request.VarList.Assign(DeRAVAVarList(kMacFilter, SnmpListKind::Table, 1));
    // Rows holding this MAC are not shown as lines.
    req.SkipValue = "000000000000";
    QTreeWidget list(&form);
    req.BindListView(&list, true);
    // Starts the line numbers at 1. After six shown lines it has moved on to 7.
    req.RowNumber = 1;
    ASSERT_TRUE(req.Refresh());
    // RowsShown counts all 16 walked rows, the skipped filler rows included.
    EXPECT_EQ(req.RowsShown, 16);
    ASSERT_EQ(list.topLevelItemCount(), 6);
    const char* macs[] = {"001122334455", "001122334403", "001122334405",
                          "001122334408", "001122334412", "001122334416"};
    for (int k = 0; k < 6; ++k) {
        // Column 0 shows the running line number, not the device's row index.
        EXPECT_EQ(list.topLevelItem(k)->text(0), QString::number(k + 1));
        EXPECT_EQ(list.topLevelItem(k)->text(1), macs[k]);
    }
    EXPECT_EQ(req.RowNumber, 7);

    // Line 2 is the device's row 3: selecting it reads back the row's index, not its number.
    list.setCurrentItem(list.topLevelItem(1));
    EXPECT_EQ(req.Request.VarList.Item(0).Value, "3");
    EXPECT_EQ(req.Request.VarList.Item(1).Value, "001122334403");
}

TEST_F(BindingDevice, DestroyingDuringAnAsynchronousWalkStopsIt)
{
    sim.stop();
    // Answers delayed by 40 leave time to destroy the page mid-walk.
    ASSERT_TRUE(sim.start({"--delay", "40"}));
    DefaultDevice.Port = sim.port();
    bool done = false;
    int rowsAtDestruction = 0;
    {
        // Held in a unique_ptr so it can be destroyed while the asynchronous walk is still
        // running.
        auto page = std::make_unique<PoolPage>();
        page->req.Async = 1;
        page->req.OnGetDone = [&](DeRAVARequest2Controls*, DeRAVAError*) { done = true; };
        ASSERT_TRUE(page->req.Refresh());
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->req.RowsShown >= 3; }, kDeviceWaitMs));
        rowsAtDestruction = page->req.RowsShown;
        page.reset(); // waits for the answer on its way; no completion reaches the page
    }
    // Gives any late answer time to arrive. done staying false shows that no completion reached
    // the destroyed page.
    QTest::qWait(200);
    EXPECT_FALSE(done);
    EXPECT_LT(rowsAtDestruction, 16);
}

TEST_F(BindingDevice, DestroyedWhileASynchronousWalkHandlesEvents)
{
    // Slow answers: the walk lets the window handle events between rows.
    sim.stop();
    ASSERT_TRUE(sim.start({"--delay", "5"}));
    DefaultDevice.Port = sim.port();
    QWidget form;
    QTreeWidget list(&form);
    // Created on the heap with the form as parent so the timer can delete it during the walk.
    auto* req = new New_req2Edit(&form);
    req->Async = 0;
    req->Request.VarList.Assign(DeRAVAVarList(kPool, SnmpListKind::Table, 1));
    req->BindListView(&list, true);
    bool destroyed = false;
    // A zero-delay timer fires at the first chance the synchronous walk gives the event loop.
    QTimer::singleShot(0, &form, [&] {
        delete req; // the page closed while the walk was running
        destroyed = true;
    });
    // The walk ends early with false, and the list keeps only the lines added before the delete.
    EXPECT_FALSE(req->Refresh());
    EXPECT_TRUE(destroyed);
    EXPECT_LT(list.topLevelItemCount(), 16);
}

TEST_F(BindingDevice, HooksMayDestroyTheRequest)
{
    // The same checks for a synchronous and an asynchronous page.
    for (quint8 async : {0, 1}) {
        SCOPED_TRACE(async);
        auto page = std::make_unique<LanPage>(async);
        bool refreshed = false;
        // The hook destroys the page, and with it the request that is running the hook.
        page->req.AfterRefresh = [&] {
            refreshed = true;
            page.reset(); // the page closes once it has its values
        };
        ASSERT_TRUE(page->req.Refresh());
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed; }, kDeviceWaitMs));
        EXPECT_EQ(page, nullptr);

        page = std::make_unique<LanPage>(async);
        bool applied = false;
        page->userLimit->setText("20");
        page->req.AfterApply = [&] {
            applied = true;
            page.reset();
        };
        ASSERT_TRUE(page->req.Apply());
        ASSERT_TRUE(QTest::qWaitFor([&] { return applied; }, kDeviceWaitMs));
        // The write had reached the device before AfterApply destroyed the page.
        EXPECT_EQ(deviceValue(PRIV ".2.6.2.0", 2), "20");
    }
}

TEST_F(BindingDevice, ALineChosenDuringTheWalkStaysEditable)
{
    sim.stop();
    ASSERT_TRUE(sim.start({"--delay", "5"}));
    DefaultDevice.Port = sim.port();
    PoolPage page;
    bool chosen = false;
    // The user chooses the first line as soon as one is shown.
    QTimer choose;
    choose.setInterval(1);
    QObject::connect(&choose, &QTimer::timeout, &page.form, [&] {
        if (page.list->topLevelItemCount() == 0)
            return;
        choose.stop();
        page.select(0);
        chosen = true;
    });
    choose.start();
    ASSERT_TRUE(page.req.Refresh());
    ASSERT_TRUE(chosen);
    ASSERT_EQ(page.list->topLevelItemCount(), 16);
    // The choice made mid-walk survives the rest of the walk, and its row's values are in the
    // edits.
    EXPECT_EQ(page.list->currentItem(), page.list->topLevelItem(0));
    EXPECT_TRUE(page.ip->isEnabled());
    EXPECT_EQ(page.ip->text(), "192.168.0.100");

    // Without a chosen line the controls are disabled again.
    ASSERT_TRUE(page.req.Refresh());
    EXPECT_FALSE(page.ip->isEnabled());
}

TEST_F(BindingDevice, ControlsGoneBeforeAnAsynchronousAnswer)
{
    ScopedRecordingSeam seam;
    // A scalar page whose window (controls, status bar) is destroyed before the answer.
    {
        // Held in a unique_ptr so the window can be destroyed while the asynchronous refresh is
        // still waiting for its answer.
        auto form = std::make_unique<QWidget>();
        DeRAVARequest2Edits req(form.get());
        req.Request.VarList.Assign(DeRAVAVarList(kLan, 0, 0));
        req.BindOptionControl(GetIpFrom, new QComboBox(form.get()));
        req.BindFormat(IpAddress, "%s", new QLineEdit(form.get()));
        req.BindControl(DhcpServer, new QCheckBox(form.get()));
        req.SetStatusTarget(new QStatusBar(form.get()));
        std::optional<DeRAVAError> done;
        req.OnGetDone = [&](DeRAVARequest2Controls*, DeRAVAError* e) { done = *e; };
        ASSERT_TRUE(req.Refresh());
        // Controls and status bar are gone, while req stays alive on the stack.
        form.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, kDeviceWaitMs));
        EXPECT_EQ(done->Code, 0);
        // The answer still lands in the var list, and the operation ends with code 0.
        EXPECT_EQ(req.Request.VarList.Item(IpAddress).Value, "127.0.0.1");
        EXPECT_EQ(req.Busy, 0);
    }
    // A table walk whose list view and edits are destroyed while lines are added.
    {
        sim.stop();
        ASSERT_TRUE(sim.start({"--delay", "20"}));
        DefaultDevice.Port = sim.port();
        auto page = std::make_unique<PoolPage>();
        // A second request on the page's controls that outlives the page.
        auto owned = std::make_unique<DeRAVARequest2Edits>(&page->form);
        owned->Async = 1;
        owned->Request.VarList.Assign(DeRAVAVarList(kPool, SnmpListKind::Table, 1));
        owned->BindListView(page->list, true);
        owned->BindFormat(PoolIp, "%s", page->ip);
        std::optional<DeRAVAError> done;
        owned->OnGetDone = [&](DeRAVARequest2Controls*, DeRAVAError* e) { done = *e; };
        ASSERT_TRUE(owned->Refresh());
        ASSERT_TRUE(QTest::qWaitFor([&] { return owned->RowsShown >= 2; }, kDeviceWaitMs));
        // The controls are destroyed after two rows; the walk still finishes all 16 with code 0.
        page.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, kDeviceWaitMs));
        EXPECT_EQ(done->Code, 0);
        EXPECT_EQ(owned->RowsShown, 16);
    }
    // Neither case produced a message.
    EXPECT_TRUE(seam->messages.isEmpty());
}
