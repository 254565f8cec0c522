/*
 * Drives the restart-waiting window step by step against a simulated device. Each test starts the
 * device, builds a form and waits until its poll sees the device. It then calls tick() by hand
 * instead of relying on a timer. deviceAnswers probes the device on its own with a one-shot get,
 * so a test can tell whether a restart request really reached the device.
 */
#include "common/MainFormFixture.h"
#include "shell/FrontPanelStatus.h"
#include "shell/TFM_Waiting.h"
#include "snmp/DeRAVARequest.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {
using WaitingTest = MainFormFixture;

// Whether the simulated device answers a get of sysDescr.0 within a short time.
bool deviceAnswers(quint16 port)
{
    static const SnmpVarDesc table[] = {{"1.3.6.1.2.1.1.1", "sysDescr", 76, SnmpAccess::Read},
                                        {nullptr}};
    DeRAVARequest request;
    request.Device = DeRAVADevice{QStringLiteral("127.0.0.1"), port};
    request.Security.Version = 0;
    request.Security.ReadCommunity = QStringLiteral("kestra");
    request.Timeout = 30;
    // With no retries a silent device fails the get after a single timeout, which keeps each probe
    // short enough to be repeated inside qWaitFor.
    request.Retries = 0;
    request.VarList.Assign(DeRAVAVarList(table, SnmpListKind::Scalars, 0));
    bool ok = true;
    request.Get(ok);
    return ok;
}

TEST_F(WaitingTest, OwnRestartRequestOffSendsNothing)
{
    startDevice({"--restart-time", "3"});
    auto form = makeDeviceForm();
    ASSERT_TRUE(waitForPoll(*form, true, 5000));
    TFM_Waiting waiting(*form);
    // With ownRestartRequest off, four ticks must never queue a restart, and the device must still
    // answer afterwards.
    waiting.ownRestartRequest = false;
    for (int i = 0; i < 4; ++i)
        waiting.tick();
    EXPECT_FALSE(waiting.restartPending());
    QTest::qWait(200);
    EXPECT_TRUE(deviceAnswers(m_device.port()));
}

TEST_F(WaitingTest, SendsTheRestartAfterTheDelayAndWatchesTheLanLamp)
{
    startDevice({"--restart-time", "3"});
    auto form = makeDeviceForm();
    ASSERT_TRUE(waitForPoll(*form, true, 5000));
    QSignalSpy burstEnded(&form->frontPanelStatus(), &FrontPanelStatus::burstEnded);
    ASSERT_TRUE(burstEnded.wait(3000));
    ASSERT_TRUE(form->frontPanelStatus().lanLampGreen());

    TFM_Waiting waiting(*form);
    // Starting at 3, the first tick shows 2 and only queues the restart. The second tick shows 1
    // and sends it, after which the device stops answering.
    waiting.countdown = 3;
    waiting.tick();
    EXPECT_EQ(waiting.La_Time->text(), "2");
    EXPECT_TRUE(waiting.restartPending());
    EXPECT_TRUE(deviceAnswers(m_device.port()));
    waiting.tick(); // the restart delay runs out: "reboot" goes to the device
    EXPECT_EQ(waiting.La_Time->text(), "1");
    EXPECT_FALSE(waiting.restartPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !deviceAnswers(m_device.port()); }, 3000));

    // The poll sees the silence; at 1 the window holds while the LAN lamp is dark.
    ASSERT_TRUE(waitForPoll(*form, false, 6000));
    ASSERT_FALSE(form->frontPanelStatus().lanLampGreen());
    // Two more ticks at 1 leave the label at 1 and count two stalls, because the LAN lamp is dark,
    // so the window does not finish.
    waiting.tick();
    waiting.tick();
    EXPECT_EQ(waiting.La_Time->text(), "1");
    EXPECT_EQ(waiting.stallCount(), 2);
    EXPECT_FALSE(waiting.finished());
}
} // namespace
