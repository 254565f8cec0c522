// A session start that failed keeps asynchronous completions from running; they wait, in
// order, for a start that succeeds. A program of its own: completions are process-wide and
// start switched off.
#include "common/SimDevice.h"
#include "snmp/DeRAVAException.h"
#include "snmp/DeRAVARequest.h"
#include "snmp/SnmpEventProcessor.h"
#include "snmp/SnmpSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const SnmpVarDesc kName[] = {
    {"1.3.6.1.2.1.1.5", "sysName", 76, 0x02},
    {nullptr},
};

void aim(DeRAVARequest& request, const SimDevice& sim)
{
    request.Device.Address = sim.address();
    request.Device.Port = sim.port();
    // Before a session started, the defaults hold no communities.
    request.Security.Version = 1;
    request.Security.ReadCommunity = QStringLiteral("kestra");
    request.Timeout = 100;
    request.VarList.Assign(DeRAVAVarList(kName, 0, 0));
}

TEST(SnmpSessionFailure, CompletionsWaitForASessionThatStarted)
{
    SimDevice sim;
    ASSERT_TRUE(sim.start()) << qPrintable(sim.error());

    // A folder in place of the engine-boots file: the start fails.
    QTemporaryDir badDir;
    ASSERT_TRUE(QDir(badDir.path()).mkdir(QStringLiteral("DeRAVA_PP_BootCounter")));
    int code = 0;
    try {
        InitSnmpSession(badDir.path());
    } catch (const DeRAVAException& e) {
        code = e.code();
    }
    ASSERT_EQ(code, -507);
    EXPECT_FALSE(IsSnmpSessionReady());
    EXPECT_FALSE(SnmpEventProcessor::instance().isEnabled());

    DeRAVARequest request;
    aim(request, sim);
    std::vector<DeRAVAError> completions;
    request.GetAsync(
        [&](void*, DeRAVAError* error, DeRAVAVarList*) { completions.push_back(*error); });
    ASSERT_EQ(request.PendingCount, 1);

    // The answer arrives and is queued for this thread, but does not run.
    SnmpEventProcessor& processor = SnmpEventProcessor::instance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return processor.queuedCount() > 0 || !completions.empty(); },
                                10000));
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(request.PendingCount, 1);
    EXPECT_EQ(processor.queuedCount(), 1);

    // A start that succeeds lets the held completion run.
    QTemporaryDir goodDir;
    InitSnmpSession(goodDir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !completions.empty(); }, 10000));
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions.front().Code, 0) << qPrintable(completions.front().Message);
    EXPECT_EQ(request.PendingCount, 0);

    DeRAVARequest check;
    aim(check, sim);
    bool ok = true;
    check.Get(ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(request.VarList.Item(0).Value, check.VarList.Item(0).Value);
    EXPECT_NE(request.VarList.Item(0).Value, QStringLiteral("(NULL)"));
}

} // namespace
