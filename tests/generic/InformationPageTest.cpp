// The Information page and the generic panels against the simulated device: what the page
// shows and what the device holds after "Set Checked".
#include "generic/InformationPage.h"

#include "binding/DeRAVARequest2Edits.h"
#include "common/RecordingSeam.h"
#include "common/SessionSupport.h"
#include "common/SimDevice.h"
#include "generic/TConfigForm.h"
#include "generic/TCtrlBtnPanel.h"
#include "generic/TEditsPanel.h"
#include "generic/TMsgPanel.h"
#include "generic/TSNMPEditorPanel.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/SnmpSession.h"
#include "snmp/SnmpVarDesc.h"
#include "snmp/ValueText.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Indices of the page's six rows, in their order; the rows before Contact (0 to 2) are the locked
// ones.
enum Row
{
    Description,
    ObjectId,
    Uptime,
    Contact,
    Name,
    Location
};

class InformationPage : public ::testing::Test
{
protected:
    // A failed ASSERT here returns only from this helper, so the test still goes on; DefaultDevice
    // is pointed at the simulator's address and port for the page's requests.
    void startDevice(const QStringList& args = {})
    {
        ensureSnmpSession();
        ASSERT_TRUE(sim.start(args)) << sim.error().toStdString();
        DefaultDevice = DeRAVADevice{sim.address(), sim.port()};
    }

    // A fixed main-window geometry gives the centring checks a known reference.
    void SetUp() override { mainWindow.setGeometry(50, 40, 760, 520); }

    // The value of a text object as the device holds it now.
    static QString deviceValue(const QString& oid)
    {
        // The global deviceValue is called with the DisplayString format.
        return ::deviceValue(oid, ValueText::DisplayString);
    }

    static QLineEdit* edit(TConfigForm& page, int row)
    {
        // The row index is not range-checked; the callers pass 0 to 5 on the six-row page.
        return qobject_cast<QLineEdit*>(page.editorPanel()->editsPanel()->Rows()[row].Value);
    }
    static QCheckBox* check(TConfigForm& page, int row)
    {
        return page.editorPanel()->editsPanel()->Rows()[row].Check;
    }
    static QPushButton* button(TConfigForm& page, TCtrlBtnPanel::Item item)
    {
        return page.editorPanel()->ctrlPanel()->button(item);
    }
    static QPlainTextEdit* memo(TConfigForm& page)
    {
        return page.editorPanel()->msgPanel()->memo();
    }
    // Only the first request of the page is checked.
    static bool idle(TConfigForm& page) { return page.Requests().front()->Busy == 0; }

    // A page whose first refresh has filled the rows.
    std::unique_ptr<TConfigForm> openPage(int timeout = InformationTimeout)
    {
        // The waits use EXPECT, so on a timeout the page is still returned and the later checks
        // report what is missing.
        auto page = CreateInformationPage(&mainWindow, timeout);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !edit(*page, Description)->text().isEmpty(); },
                                    kDeviceWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return idle(*page); }, kDeviceWaitMs));
        return page;
    }

    // No temporary exclusion is left and the request is asynchronous again.
    static void expectRequestRestored(TConfigForm& page)
    {
        // After Set Checked, no variable keeps the SnmpAccess::Off bit.
        DeRAVARequest2Edits* request = page.Requests().front();
        EXPECT_EQ(request->Async, 1);
        for (int i = 0; i < request->Request.VarList.Count(); ++i)
            EXPECT_EQ(request->Request.VarList.Item(i).Access & SnmpAccess::Off, 0u) << i;
    }

    // Parent of the pages, and the window that they are centred on.
    QWidget mainWindow;
    SimDevice sim;
};

// Full object names with the .0 instance, as deviceValue reads them; the description tables list
// the names without it.
const char* const kSysContact = "1.3.6.1.2.1.1.4.0";
const char* const kSysName = "1.3.6.1.2.1.1.5.0";
const char* const kSysLocation = "1.3.6.1.2.1.1.6.0";

} // namespace

TEST_F(InformationPage, ShowsThreeLockedAndThreeOpenRowsWithTheDeviceValues)
{
    startDevice({"--set", "sysContact=Ops desk", "--set", "sysLocation=Roof mast 2"});
    auto page = CreateInformationPage(&mainWindow);
    EXPECT_EQ(page->windowTitle(), "Home \\ Information");
    DeRAVARequest2Edits* request = page->Requests().front();
    EXPECT_EQ(request->Request.Timeout, 3000);
    EXPECT_EQ(request->Async, 1);
    int successes = 0;
    // Counts only the statuses with Code 0, so the failed tries are left out.
    request->Request.OnStatus = [&](DeRAVAError* e) { successes += e->Code == 0 ? 1 : 0; };

    // Refreshed on creation, and once more when shown.
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return successes >= 2 && idle(*page); }, kDeviceWaitMs));
    // The extra 100 ms shows that no third refresh follows; a third one would make successes 3.
    QTest::qWait(100);
    EXPECT_EQ(successes, 2);

    const auto& rows = page->editorPanel()->editsPanel()->Rows();
    ASSERT_EQ(rows.size(), 6u);
    const char* captions[] = {"System Description", "System Object ID", "System Uptime",
                              "System Contact",     "System Name",      "System Location"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const bool locked = i < Contact;
        EXPECT_EQ(rows[size_t(i)].Caption->text(), captions[i]);
        EXPECT_EQ(rows[size_t(i)].Locked, locked);
        // Check boxes are shown only on the rows that can be written.
        EXPECT_EQ(rows[size_t(i)].Check->isVisible(), !locked);
        EXPECT_EQ(edit(*page, i)->isReadOnly(), locked);
        // At least the page's value width; all rows as wide as the widest value needs.
        EXPECT_GE(edit(*page, i)->width(), 180);
        EXPECT_EQ(edit(*page, i)->width(), edit(*page, Description)->width());
    }
    EXPECT_EQ(edit(*page, Description)->text(), "Tarvo-600 Wireless Access Point");
    EXPECT_EQ(edit(*page, Description)->cursorPosition(), 0); // shows its beginning
    EXPECT_EQ(edit(*page, Description)->toolTip(), "Tarvo-600 Wireless Access Point");
    EXPECT_EQ(edit(*page, Description)->accessibleDescription(), "Tarvo-600 Wireless Access Point");
    EXPECT_EQ(edit(*page, ObjectId)->text(), "1.3.6.1.4.1.32473.11.37.15");
    EXPECT_FALSE(edit(*page, Uptime)->text().isEmpty());
    EXPECT_EQ(edit(*page, Contact)->text(), "Ops desk");
    EXPECT_EQ(edit(*page, Name)->text(), "Tarvo-600");
    EXPECT_EQ(edit(*page, Location)->text(), "Roof mast 2");

    for (auto item : {TCtrlBtnPanel::Refresh, TCtrlBtnPanel::SetChecked, TCtrlBtnPanel::CheckAll,
                      TCtrlBtnPanel::ClearChecks, TCtrlBtnPanel::Close})
        EXPECT_TRUE(button(*page, item)->isVisible()) << item;
    for (auto item : {TCtrlBtnPanel::Edit, TCtrlBtnPanel::Add, TCtrlBtnPanel::Delete})
        EXPECT_FALSE(button(*page, item)->isVisible()) << item;
    // Disabled as long as no row is checked.
    EXPECT_FALSE(button(*page, TCtrlBtnPanel::SetChecked)->isEnabled());
    EXPECT_EQ(button(*page, TCtrlBtnPanel::SetChecked)->text(), "Set Checked");

    // Whole panel visible in the window, centred on the main window.
    EXPECT_EQ(page->size(), page->editorPanel()->PanelSize());
    EXPECT_LE(
        (page->frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength(),
        2);
    EXPECT_TRUE(memo(*page)->toPlainText().isEmpty());

    // "Close" closes the window.
    button(*page, TCtrlBtnPanel::Close)->click();
    EXPECT_FALSE(page->isVisible());
}

// Three rows are edited but only Name is checked: the device must take the new name and keep the
// old contact and location.
TEST_F(InformationPage, SetCheckedSendsOnlyTheCheckedRow)
{
    startDevice({"--set", "sysContact=Ops desk", "--set", "sysLocation=Roof mast 2"});
    auto page = openPage();
    edit(*page, Contact)->setText("Someone else");
    edit(*page, Name)->setText("ap-north");
    edit(*page, Location)->setText("Cellar");
    check(*page, Name)->click();
    ASSERT_TRUE(button(*page, TCtrlBtnPanel::SetChecked)->isEnabled());
    button(*page, TCtrlBtnPanel::SetChecked)->click();

    // The device is read right after the click, so the set has to be complete when click()
    // returns.
    EXPECT_EQ(deviceValue(kSysName), "ap-north");
    EXPECT_EQ(deviceValue(kSysContact), "Ops desk");
    EXPECT_EQ(deviceValue(kSysLocation), "Roof mast 2");
    EXPECT_TRUE(memo(*page)->toPlainText().isEmpty());
    expectRequestRestored(*page);

    // "Check All" then sends the other two as well.
    button(*page, TCtrlBtnPanel::CheckAll)->click();
    button(*page, TCtrlBtnPanel::SetChecked)->click();
    EXPECT_EQ(deviceValue(kSysContact), "Someone else");
    EXPECT_EQ(deviceValue(kSysLocation), "Cellar");
    expectRequestRestored(*page);
}

// The recording seam catches the message box in place of showing it.
TEST_F(InformationPage, EmptyCheckedValueIsRefusedAndNothingIsSent)
{
    ScopedRecordingSeam seam;
    startDevice({"--set", "sysLocation=Roof mast 2"});
    auto page = openPage();
    edit(*page, Name)->clear();
    edit(*page, Location)->setText("Cellar");
    check(*page, Name)->click();
    check(*page, Location)->click();
    button(*page, TCtrlBtnPanel::SetChecked)->click();

    ASSERT_EQ(seam->messages.size(), 1);
    EXPECT_EQ(seam->messages[0].title, "Warning");
    EXPECT_EQ(seam->messages[0].text, "Some items are empty!");
    // One empty checked row stops the whole set: the non-empty Location is held back as well.
    EXPECT_EQ(deviceValue(kSysName), "Tarvo-600");
    EXPECT_EQ(deviceValue(kSysLocation), "Roof mast 2");
    expectRequestRestored(*page);

    // An empty row that is not checked is neither refused nor sent.
    check(*page, Name)->click();
    edit(*page, Contact)->clear();
    button(*page, TCtrlBtnPanel::SetChecked)->click();
    EXPECT_EQ(seam->messages.size(), 1);
    EXPECT_EQ(deviceValue(kSysLocation), "Cellar");
    EXPECT_EQ(deviceValue(kSysName), "Tarvo-600");
    expectRequestRestored(*page);
}

// A list with one writable variable: the button says "Set", is enabled without any check, and no
// check box or "Check All" is offered.
TEST_F(InformationPage, SingleWritableVariableIsSetWithAPlainSet)
{
    startDevice();
    static const SnmpVarDesc kOne[] = {
        {"1.3.6.1.2.1.1.1", "System Description", 76, 0x02},
        {"1.3.6.1.2.1.1.6", "System Location", 76, 0x06},
        {nullptr},
    };
    TConfigForm page(&mainWindow);
    auto request = std::make_unique<DeRAVARequest2Edits>(&page);
    request->Request.VarList = DeRAVAVarList(kOne, SnmpListKind::Scalars, 0);
    page.AddEditorPanel(std::move(request));
    // The page is never shown, so the first refresh is started by hand.
    page.RefreshCurrent();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit(page, 0)->text().isEmpty() && idle(page); },
                                kDeviceWaitMs));

    QPushButton* set = button(page, TCtrlBtnPanel::SetChecked);
    EXPECT_EQ(set->text(), "Set");
    EXPECT_TRUE(set->isEnabled());
    EXPECT_TRUE(check(page, 1)->isHidden());
    EXPECT_FALSE(button(page, TCtrlBtnPanel::CheckAll)->isVisibleTo(&page));
    edit(page, 1)->setText("Mast 7");
    set->click();
    EXPECT_EQ(deviceValue(kSysLocation), "Mast 7");
}

// With no writable variable, Refresh and Close are the only buttons shown, and no row has a check
// box.
TEST_F(InformationPage, ReadOnlyListOffersOnlyRefreshAndClose)
{
    startDevice();
    static const SnmpVarDesc kReadOnly[] = {
        {"1.3.6.1.2.1.1.1", "System Description", 76, 0x02},
        {"1.3.6.1.2.1.1.3", "System Uptime", 67, 0x02},
        {nullptr},
    };
    TConfigForm page(&mainWindow);
    auto request = std::make_unique<DeRAVARequest2Edits>(&page);
    request->Request.VarList = DeRAVAVarList(kReadOnly, SnmpListKind::Scalars, 0);
    page.AddEditorPanel(std::move(request));
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit(page, 0)->text().isEmpty() && idle(page); },
                                kDeviceWaitMs));
    EXPECT_EQ(edit(page, 0)->text(), "Tarvo-600 Wireless Access Point");
    // Every item of the panel is visited, so any further button would also have to be hidden.
    for (int i = 0; i < TCtrlBtnPanel::ItemCount; ++i) {
        const auto item = static_cast<TCtrlBtnPanel::Item>(i);
        const bool shown = item == TCtrlBtnPanel::Refresh || item == TCtrlBtnPanel::Close;
        EXPECT_EQ(page.editorPanel()->ctrlPanel()->item(item)->isVisible(), shown) << i;
    }
    for (const auto& row : page.editorPanel()->editsPanel()->Rows())
        EXPECT_FALSE(row.Check->isVisible());
}

TEST_F(InformationPage, SilentDeviceShowsTheTimeoutInTheMessagePanel)
{
    startDevice({"--silent"});
    auto page = CreateInformationPage(&mainWindow, 20); // 200 ms per try, one retry
    page->show();
    // The catalog text that each timed-out request writes, counted in the memo below.
    const QString timeout = MessageOf(-405);
    // One time-out for the refresh at creation, one for the refresh when shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo(*page)->toPlainText().count(timeout) >= 2; },
                                kDeviceWaitMs))
        << memo(*page)->toPlainText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(*page); }, kDeviceWaitMs));
    // The extra 300 ms shows that no third line follows the two time-outs.
    QTest::qWait(300);
    const QStringList lines = memo(*page)->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        // Each memo line is the operation name, the message and ". Receive at ", followed by text
        // that differs each time.
        EXPECT_TRUE(line.startsWith("Get: " + timeout + ". Receive at ")) << line.toStdString();
    }
    EXPECT_TRUE(edit(*page, Description)->text().isEmpty()); // nothing came

    // A set that times out: written to the panel, and the request is restored.
    edit(*page, Name)->setText("x");
    check(*page, Name)->click();
    button(*page, TCtrlBtnPanel::SetChecked)->click();
    const QStringList after = memo(*page)->toPlainText().split('\n');
    ASSERT_EQ(after.size(), 3);
    EXPECT_TRUE(after[2].startsWith("Set: " + timeout + ". Receive at ")) << after[2].toStdString();
    expectRequestRestored(*page);
}

TEST_F(InformationPage, ClosingWaitsForARefreshOnItsWayThenReturns)
{
    startDevice({"--silent"});
    // Right after creation the refresh is still on its way, hence Busy 1.
    auto page = CreateInformationPage(&mainWindow, 30);
    DeRAVARequest2Edits* request = page->Requests().front();
    ASSERT_EQ(request->Busy, 1);
    // A set while the refresh is on its way is turned down in the message panel.
    check(*page, Name)->click();
    button(*page, TCtrlBtnPanel::SetChecked)->click();
    // The second request is turned down at once, without waiting for the time-out.
    EXPECT_TRUE(
        memo(*page)->toPlainText().startsWith("Set: (SNMPClass) Transport is in use!. Receive at "))
        << memo(*page)->toPlainText().toStdString();
    expectRequestRestored(*page);
    // The unique_ptr deletes the page here; this test passes if deletion returns.
    page.reset(); // waits for the time-out (0.6 s at most), then destroys the request
    SUCCEED();
}

TEST_F(InformationPage, WholePageFitsItsWindow)
{
    startDevice({"--set", "sysContact=Network operations centre", "--set",
                 "sysLocation=Building 4, roof mast 2"});
    auto page = openPage();
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(*page); }, kDeviceWaitMs));
    QTest::qWait(100);

    // No scrolling needed: every row lies inside the editor's visible area.
    TEditsPanel* edits = page->editorPanel()->editsPanel();
    // Neither scroll bar may show, not even for the long contact and location values set above.
    EXPECT_FALSE(edits->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(edits->verticalScrollBar()->isVisible());
    const QRect visible = edits->viewport()->rect();
    for (const auto& row : edits->Rows()) {
        for (QWidget* widget : {static_cast<QWidget*>(row.Caption), row.Value}) {
            const QRect inViewport(widget->mapTo(edits->viewport(), QPoint(0, 0)), widget->size());
            EXPECT_TRUE(visible.contains(inViewport)) << row.Caption->text().toStdString();
        }
        // Each caption is at least as wide as its text needs.
        EXPECT_GE(row.Caption->width(), row.Caption->sizeHint().width());
    }
    // Button captions fit their buttons.
    for (int i = 0; i < TCtrlBtnPanel::ItemCount; ++i) {
        QPushButton* bt = page->editorPanel()->ctrlPanel()->button(TCtrlBtnPanel::Item(i));
        // Items without a button or hidden ones are skipped.
        if (bt && bt->isVisible()) {
            EXPECT_LE(bt->sizeHint().width(), bt->width()) << bt->text().toStdString();
            EXPECT_GE(bt->height(), bt->sizeHint().height()) << bt->text().toStdString();
        }
    }

    // A picture of the page for a look by eye.
    const QString folder = qEnvironmentVariable("TARVO_BUILD_DIR", QDir::tempPath());
    const QImage picture = page->grab().toImage();
    // The grabbed image is the page's size in device pixels.
    EXPECT_EQ(picture.size(), page->size() * picture.devicePixelRatio());
    // The picture is written to TARVO_BUILD_DIR, or to the temporary folder when that is unset.
    EXPECT_TRUE(picture.save(folder + "/information-page.png"));
}

// A read-only value longer than the page's value width is shown whole: the value column grows
// with the window; a value too long for the largest window is still whole in the tool tip and
// for assistive technology.
TEST_F(InformationPage, LongReadOnlyValuesAreShownWhole)
{
    struct Case
    {
        QString description;
        bool fitsOnScreen;
    };
    // The first two descriptions fit the widest window; 300 characters do not, but they must still
    // be whole in the tool tip and the accessible description.
    const Case cases[] = {
        {QStringLiteral("Tarvo-600 Wireless Access Point"), true},
        {QStringLiteral("Tarvo-600 Wireless Access Point, firmware v2.40 build 2026-12-01"), true},
        {QString(300, QLatin1Char('D')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        // A new simulator is started for each case so that it reports that case's sysDescr.
        startDevice({"--set", "sysDescr=" + c.description});
        auto page = openPage();
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(*page); }, kDeviceWaitMs));
        QLineEdit* description = edit(*page, Description);
        EXPECT_EQ(description->text(), c.description);
        EXPECT_EQ(description->toolTip(), c.description);
        EXPECT_EQ(description->accessibleDescription(), c.description);
        // The description fits without clipping exactly when the case says it fits on screen.
        EXPECT_EQ(TEditsPanel::WholeTextWidth(description) <= description->width(), c.fitsOnScreen);
        // The panel never grows past TSNMPPanel::MaxClientWidth, whatever the description.
        EXPECT_LE(page->editorPanel()->width(), TSNMPPanel::MaxClientWidth);
        TEditsPanel* edits = page->editorPanel()->editsPanel();
        EXPECT_FALSE(edits->horizontalScrollBar()->isVisible());
        page.reset();
        // The page and the simulator are stopped so that the next case can start its own.
        sim.stop();
    }
}
