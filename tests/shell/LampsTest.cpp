#include "common/MainFormFixture.h"
#include "shell/FrontPanelStatus.h"
#include "shell/LampShape.h"
#include "snmp/ErrorCatalog.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {
using LampsTest = MainFormFixture;

const QColor Green(0, 255, 0);
const QColor Black(Qt::black);
const char* SysRestart = "1.3.6.1.4.1.32473.11.37.4.3.2.1"; // scalar: ".0" is added

// The lamps as the user sees them.
QColor lamp(const TMainForm& form, const char* name)
{
    const auto* shape = form.findChild<LampShape*>(QString::fromLatin1(name));
    return shape ? shape->color() : QColor();
}

// Colours the lamps took during bursts, one sample per blink step.
struct BurstRecorder
{
    QList<QColor> lan;
    QList<QColor> wlan;
    QSignalSpy ended;
    QMetaObject::Connection connection;
    explicit BurstRecorder(TMainForm& form)
        : ended(&form.frontPanelStatus(), &FrontPanelStatus::burstEnded)
    {
        connection =
            QObject::connect(&form.frontPanelStatus(), &FrontPanelStatus::lampsChanged, &form,
                             [this](const QColor&, const QColor& l, const QColor& w) {
                                 lan << l;
                                 wlan << w;
                             });
    }
    ~BurstRecorder() { QObject::disconnect(connection); }
    bool waitForEnd()
    {
        return QTest::qWaitFor([this] { return !ended.isEmpty(); }, 3000);
    }
};

// Waits for the next poll and returns its code (1 when none came in time).
int nextPollCode(TMainForm& form, int timeoutMs)
{
    QSignalSpy spy(&form, &TMainForm::pollCompleted);
    if (!spy.wait(timeoutMs))
        return 1;
    return spy.at(0).at(0).toInt();
}

TEST_F(LampsTest, LampsFollowTheDevice)
{
    startDevice({"--restart-time", "5"});
    auto form = makeDeviceForm();
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::Running);
    EXPECT_EQ(lamp(*form, "LED_Power"), QColor(Qt::white));
    EXPECT_EQ(lamp(*form, "LED_Lan"), QColor(Qt::white));
    EXPECT_EQ(lamp(*form, "LED_WLan"), QColor(Qt::white));

    // Answering: a flicker after each poll that ends with all three lamps green.
    ASSERT_TRUE(waitForPoll(*form, true, 5000));
    {
        BurstRecorder first(*form); // the answer's burst (or the first one, still running)
        ASSERT_TRUE(first.waitForEnd());
    }
    {
        BurstRecorder burst(*form);
        ASSERT_TRUE(waitForPoll(*form, true, 4000));
        ASSERT_TRUE(burst.waitForEnd());
        EXPECT_TRUE(burst.lan.contains(Black));
        EXPECT_TRUE(burst.lan.contains(Green));
        EXPECT_TRUE(burst.wlan.contains(Black));
        EXPECT_EQ(burst.lan.size(), 24);
    }
    EXPECT_EQ(lamp(*form, "LED_Power"), Green);
    EXPECT_EQ(lamp(*form, "LED_Lan"), Green);
    EXPECT_EQ(lamp(*form, "LED_WLan"), Green);
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith("Get: (DeRAVA++) Ok!. Receive at "))
        << form->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(form->frontPanelStatus().lastStatusText(), form->statusBar()->currentMessage());

    // The device restarts and answers nothing for a while: the lamps go black.
    ASSERT_TRUE(setDeviceInteger(SysRestart, 1));
    int code = 0;
    for (int polls = 0; polls < 4 && code == 0; ++polls)
        code = nextPollCode(*form, 6000);
    EXPECT_EQ(code, -405);
    EXPECT_EQ(lamp(*form, "LED_Power"), Black);
    EXPECT_EQ(lamp(*form, "LED_Lan"), Black);
    EXPECT_EQ(lamp(*form, "LED_WLan"), Black);
    EXPECT_EQ(form->statusBar()->currentMessage(), MessageOf(-405));
    EXPECT_TRUE(form->frontPanelStatus().lastPollTimedOut());

    // While the device is silent the Status menu hides "Client Info" at once.
    menuItem(*form, "Client1")->setVisible(true);
    emit menu(*form, "status2")->aboutToShow();
    EXPECT_FALSE(menuItem(*form, "Client1")->isVisible());

    // Back again: power green at once, LAN and wireless flicker but rest dark.
    BurstRecorder burst(*form);
    ASSERT_TRUE(waitForPoll(*form, true, 12000));
    EXPECT_EQ(lamp(*form, "LED_Power"), Green);
    ASSERT_TRUE(burst.waitForEnd());
    EXPECT_TRUE(burst.lan.contains(Green));
    EXPECT_EQ(lamp(*form, "LED_Lan"), Black);
    EXPECT_EQ(lamp(*form, "LED_WLan"), Black);
    EXPECT_EQ(lamp(*form, "LED_Power"), Green);
}

TEST_F(LampsTest, PollThatCannotBeSentStillRestarts)
{
    // An empty device address cannot be sent to.
    auto form = makeForm({"/I", "/Rkestra"});
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::Running);
    EXPECT_EQ(form->windowTitle(), "Tarvo-600 : ");
    ASSERT_TRUE(waitForPoll(*form, false, 8000));
    EXPECT_EQ(lamp(*form, "LED_Lan"), Black);
    EXPECT_FALSE(form->statusBar()->currentMessage().isEmpty());
    ASSERT_TRUE(waitForPoll(*form, false, 8000)); // and the next poll follows
}

TEST_F(LampsTest, OpenMenusKeepThePollText)
{
    startDevice();
    auto form = makeDeviceForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(waitForPoll(*form, true, 5000));
    const QString pollText = form->statusBar()->currentMessage();
    ASSERT_FALSE(pollText.isEmpty());

    // Hovering the commands of an open menu, then closing it, as the user does.
    QMenu* home = menu(*form, "Home1");
    form->menuBar()->setActiveAction(home->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([home] { return home->isVisible(); }, 2000));
    for (QAction* item : home->actions()) {
        home->setActiveAction(item);
        EXPECT_EQ(form->statusBar()->currentMessage(), pollText)
            << item->objectName().toStdString();
    }
    home->hide();
    EXPECT_EQ(form->statusBar()->currentMessage(), pollText);
}

// A device that stops answering leaves the cells as they were last read, and so the menus:
// fifteen re-reads stand for half a minute of silence.
TEST_F(LampsTest, CellsAndMenusStayWhileTheDeviceIsSilent)
{
    startDevice();
    auto form = makeDeviceForm();
    ASSERT_TRUE(waitForCells(*form));
    form->findChild<QTimer*>("Timer1")->stop();
    const auto menusShown = [&form] {
        QStringList shown;
        for (const char* name : {"advanced2", "tools2"}) {
            QMenu* top = menu(*form, name);
            emit top->aboutToShow();
            for (QAction* item : top->actions())
                if (item->isVisible())
                    shown << item->objectName();
        }
        return shown;
    };
    QStringList cellsBefore;
    for (const QString& name : TMainForm::CellNames())
        cellsBefore << form->cell(name);
    const QStringList menusBefore = menusShown();
    ASSERT_TRUE(menusBefore.contains("Ad_MultiSSID"));

    ASSERT_TRUE(m_device.setSilent(true));
    for (int tick = 0; tick < 15; ++tick)
        form->capabilityTick();
    // The re-reads were sent before these polls: two failed polls see them failed too.
    ASSERT_TRUE(waitForPoll(*form, false, 30000));
    ASSERT_TRUE(waitForPoll(*form, false, 30000));

    QStringList cellsAfter;
    for (const QString& name : TMainForm::CellNames())
        cellsAfter << form->cell(name);
    EXPECT_EQ(cellsAfter, cellsBefore);
    EXPECT_EQ(menusShown(), menusBefore);
}
} // namespace
