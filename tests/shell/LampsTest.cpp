#include "shell/LampShape.h"
#include "snmp/ErrorCatalog.h"
#include "common/MainFormFixture.h"

#include <QAction>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {
using LampsTest = MainFormFixture;

const QColor Green(0, 255, 0);
const QColor Black(Qt::black);
const char* SysRestart = "1.3.6.1.4.1.32473.11.37.4.3.2.1"; // scalar: ".0" is added

// Colours the LAN lamp took during one burst, sampled after every blink step.
struct BurstRecorder
{
    QList<QColor> lan;
    QList<QColor> wlan;
    QMetaObject::Connection connection;
    BurstRecorder(TMainForm& form)
    {
        connection = QObject::connect(form.ledBlinkTimer(), &QTimer::timeout, &form, [this, &form] {
            lan << form.lanLamp()->color();
            wlan << form.wlanLamp()->color();
        });
    }
    ~BurstRecorder() { QObject::disconnect(connection); }
};

bool waitForBurstEnd(TMainForm& form)
{
    return QTest::qWaitFor([&form] { return !form.ledBlinkTimer()->isActive(); }, 3000);
}

TEST_F(LampsTest, LampsFollowTheDevice)
{
    startDevice({"--restart-time", "5"});
    auto form = makeDeviceForm();
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::Running);
    EXPECT_EQ(form->powerLamp()->color(), QColor(Qt::white));
    EXPECT_EQ(form->lanLamp()->color(), QColor(Qt::white));

    // Answering: a flicker after each poll that ends with all three lamps green.
    ASSERT_TRUE(waitForPoll(*form, true, 5000));
    ASSERT_TRUE(waitForBurstEnd(*form));
    {
        BurstRecorder burst(*form);
        ASSERT_TRUE(waitForPoll(*form, true, 4000));
        EXPECT_TRUE(form->ledBlinkTimer()->isActive());
        ASSERT_TRUE(waitForBurstEnd(*form));
        EXPECT_TRUE(burst.lan.contains(Black));
        EXPECT_TRUE(burst.lan.contains(Green));
        EXPECT_TRUE(burst.wlan.contains(Black));
        EXPECT_GE(burst.lan.size(), 20);
    }
    EXPECT_EQ(form->powerLamp()->color(), Green);
    EXPECT_EQ(form->lanLamp()->color(), Green);
    EXPECT_EQ(form->wlanLamp()->color(), Green);
    EXPECT_TRUE(form->lastStatusText().startsWith("Get: (DeRAVA++) Ok!. Receive at "))
        << form->lastStatusText().toStdString();

    // The device restarts and answers nothing for a while: the lamps go black.
    ASSERT_TRUE(setDeviceInteger(SysRestart, 1));
    ASSERT_TRUE(waitForPoll(*form, false, 6000));
    EXPECT_EQ(form->powerLamp()->color(), Black);
    EXPECT_EQ(form->lanLamp()->color(), Black);
    EXPECT_EQ(form->wlanLamp()->color(), Black);
    EXPECT_EQ(form->lastStatusCode(), -405);
    EXPECT_EQ(form->lastStatusText(), MessageOf(-405));
    EXPECT_EQ(form->statusBar()->currentMessage(), MessageOf(-405));
    EXPECT_TRUE(form->lastPollTimedOut());
    EXPECT_TRUE(form->ledStatusTimer()->isActive()); // the poll goes on

    // While the device is silent the Status menu hides "Client Info" at once.
    form->menuItem("Client1")->setVisible(true);
    form->gateStatusMenu();
    EXPECT_FALSE(form->menuItem("Client1")->isVisible());

    // Back again: power green at once, LAN and wireless flicker but rest dark.
    BurstRecorder burst(*form);
    ASSERT_TRUE(waitForPoll(*form, true, 12000));
    EXPECT_EQ(form->powerLamp()->color(), Green);
    ASSERT_TRUE(waitForBurstEnd(*form));
    EXPECT_TRUE(burst.lan.contains(Green));
    EXPECT_EQ(form->lanLamp()->color(), Black);
    EXPECT_EQ(form->wlanLamp()->color(), Black);
    EXPECT_EQ(form->powerLamp()->color(), Green);
}

TEST_F(LampsTest, PollThatCannotBeSentStillRestarts)
{
    // An empty device address cannot be sent to.
    auto form = makeForm({"/I", "/Rkestra"});
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::Running);
    EXPECT_EQ(form->windowTitle(), "Tarvo-600 : ");
    ASSERT_TRUE(waitForPoll(*form, false, 8000));
    EXPECT_EQ(form->lanLamp()->color(), Black);
    EXPECT_FALSE(form->lastStatusText().isEmpty());
    EXPECT_TRUE(form->ledStatusTimer()->isActive());
    ASSERT_TRUE(waitForPoll(*form, false, 8000)); // and the next poll follows
}

TEST_F(LampsTest, CellsEmptiedEverySeventhReRead)
{
    startDevice({"--restart-time", "60"});
    auto form = makeDeviceForm();
    ASSERT_TRUE(waitForCells(*form));
    form->capabilityTimer()->stop();
    EXPECT_EQ(form->cell("Ed_FwVer"), "v2.40");
    ASSERT_TRUE(setDeviceInteger(SysRestart, 1)); // silent from now on

    int guard = 0;
    while (form->capabilityTickCount() != 7 && guard++ < 10) {
        form->capabilityTick();
        EXPECT_EQ(form->cell("Ed_FwVer"), "v2.40");
        EXPECT_EQ(form->cell("SyslogSupport"), "1");
    }
    ASSERT_EQ(form->capabilityTickCount(), 7);
    form->capabilityTick();
    EXPECT_EQ(form->capabilityTickCount(), 1);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(form->cell(TMainForm::CellNames().at(i)), "") << i;
    // Start-up-only cells keep their values.
    EXPECT_FALSE(form->cell("mssidAndWdssupport").isEmpty());
    EXPECT_FALSE(form->cell("repeaterWpasupport").isEmpty());
    // The failed firmware read leaves just the "v".
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->cell("Ed_FwVer") == "v"; }, 6000));
}
} // namespace
