// Requests against the simulated access point: get, walk and set, synchronous and
// asynchronous, under SNMPv1, v2c and v3, plus timeouts, failures and lifetimes.
#include "common/SessionSupport.h"
#include "common/SilentPort.h"
#include "common/SimDevice.h"
#include "snmp/DeRAVAException.h"
#include "snmp/DeRAVARequest.h"
#include "snmp/SnmpSession.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Arguments for the simulator's --v3-user option: user, auth protocol, auth pass phrase, priv
// protocol and priv pass phrase, separated by commas. They must match kSecurityCases' v3 entries
// for those requests to authenticate.
const char* const kMd5User = "md5user,MD5,md5-auth-pass,DES,md5-priv-pass";
const char* const kShaUser = "shauser,SHA,sha-auth-pass,DES,sha-priv-pass";

// System group, kind 0.
const SnmpVarDesc kSystem[] = {
    {"1.3.6.1.2.1.1.1", "sysDescr", 76, 0x02},    {"1.3.6.1.2.1.1.2", "sysObjectID", 6, 0x02},
    {"1.3.6.1.2.1.1.3", "sysUpTime", 67, 0x02},   {"1.3.6.1.2.1.1.5", "sysName", 76, 0x06},
    {"1.3.6.1.2.1.1.6", "sysLocation", 76, 0x06}, {nullptr},
};

// Writable system texts, kind 0.
const SnmpVarDesc kSystemTexts[] = {
    {"1.3.6.1.2.1.1.4", "sysContact", 76, 0x06},
    {"1.3.6.1.2.1.1.5", "sysName", 76, 0x06},
    {"1.3.6.1.2.1.1.6", "sysLocation", 76, 0x06},
    {nullptr},
};

// String-literal prefix of the simulated device's private subtree, pasted in front of the column
// OIDs below by literal concatenation.
#define PRIVATE "1.3.6.1.4.1.32473.11.37.4"

// DHCP static pool: 16 rows, the key decoded from the row index.
const SnmpVarDesc kStaticPool[] = {
    {"", "Index", 2, 0x01},
    {PRIVATE ".2.7.3.1.1", "IP", 64, 0x06},
    {PRIVATE ".2.7.3.1.2", "MAC", 73, 0x06},
    {PRIVATE ".2.7.3.1.7", "Domain", 76, 0x06},
    {PRIVATE ".2.7.3.1.8", "Status", 2, 0x06},
    {nullptr},
};

// Current dynamic leases (4 rows) next to current static leases (2 rows): the static
// columns end two rows before the dynamic ones.
const SnmpVarDesc kLeases[] = {
    {"", "Index", 2, 0x01},
    {PRIVATE ".2.7.4.1.1.1", "DynMAC", 73, 0x02},
    {PRIVATE ".2.7.4.1.1.2", "DynIP", 64, 0x02},
    {PRIVATE ".2.7.4.2.1.1", "StaticMAC", 73, 0x02},
    {PRIVATE ".2.7.4.2.1.2", "StaticIP", 64, 0x02},
    {nullptr},
};

// The last objects of the device's MIB, walked as a table.
const SnmpVarDesc kLastObjects[] = {
    {PRIVATE ".99.1.1.50", "repeaterWpasupport", 2, 0x02},
    {PRIVATE ".99.1.1.51", "apmodestringchangeSupported", 2, 0x02},
    {nullptr},
};

// A column beyond the end of the MIB: an empty table at the end.
const SnmpVarDesc kBeyondEnd[] = {
    {PRIVATE ".99.1.1.52", "none", 2, 0x02},
    {nullptr},
};

// A number, a text and an address in one list, used to check which variables a set leaves out.
const SnmpVarDesc kNumberAndText[] = {
    {PRIVATE ".2.6.2", "adUserLimit", 2, 0x06},
    {"1.3.6.1.2.1.1.6", "sysLocation", 76, 0x06},
    {PRIVATE ".2.7.2.1", "adDynamicIPStart", 64, 0x06},
    {nullptr},
};

// One security setup per parameterized run. version is copied into the request; the v3 fields are
// used only when version is 3.
struct SecurityCase
{
    const char* name;
    quint8 version;
    const char* user;
    int authProtocol;
    const char* authPass;
    const char* privPass;
};

// Each case's name becomes the suffix of the parameterized test names, through the lambda passed
// to INSTANTIATE_TEST_SUITE_P.
const SecurityCase kSecurityCases[] = {
    {"v1", 0, "", 1, "", ""},
    {"v2c", 1, "", 1, "", ""},
    {"v3_MD5_DES", 3, "md5user", 2, "md5-auth-pass", "md5-priv-pass"},
    {"v3_SHA_DES", 3, "shauser", 3, "sha-auth-pass", "sha-priv-pass"},
};

// One request aimed at the simulator, recording its status reports.
struct TestRequest
{
    // OnStatus captures this, so a TestRequest must stay where it was built. Tests that destroy
    // the request early therefore hold the whole TestRequest in a unique_ptr and reset it.
    std::unique_ptr<DeRAVARequest> request = std::make_unique<DeRAVARequest>();
    std::vector<DeRAVAError> reports;

    TestRequest(quint16 port, const SnmpVarDesc* table, quint8 kind, int keys,
                const SecurityCase& security = kSecurityCases[1])
    {
        DeRAVARequest& r = *request;
        r.Device.Address = QStringLiteral("127.0.0.1");
        r.Device.Port = port;
        // Short timeout and a single retry keep the failing cases quick. The timing tests below
        // override both.
        r.Timeout = 100;
        r.Retries = 1;
        r.Security.Version = security.version;
        // Model, level and priv protocol are fixed for every v3 case; only user, auth protocol and
        // pass phrases vary.
        if (security.version == 3) {
            r.Security.SecurityModel = 3;
            r.Security.SecurityLevel = 3;
            r.Security.SecurityName = QString::fromLatin1(security.user);
            r.Security.AuthProtocol = security.authProtocol;
            r.Security.PrivProtocol = 2;
            r.Security.AuthPassword = QString::fromLatin1(security.authPass);
            r.Security.PrivPassword = QString::fromLatin1(security.privPass);
        }
        // Assign copies a temporary list built from the table, kind and key count into the
        // request's own list.
        r.VarList.Assign(DeRAVAVarList(table, kind, keys));
        // Synchronous failures are recorded here. The tests expect asynchronous completions not to
        // report through OnStatus.
        r.OnStatus = [this](DeRAVAError* e) { reports.push_back(*e); };
    }
    DeRAVARequest* operator->() { return request.get(); }
    QString value(int i) const { return request->VarList.Item(i).Value; }
};

// Synchronous walk: the rows as value lists.
std::vector<QStringList> walkSync(TestRequest& t, bool& ok)
{
    std::vector<QStringList> rows;
    ok = true;
    bool more = t->Get(ok, true);
    // Row values are read right after each Get, because the next step overwrites the same list
    // items.
    while (more && rows.size() < 100) {
        QStringList row;
        for (int i = 0; i < t->VarList.Count(); ++i)
            row << t.value(i);
        rows.push_back(row);
        more = t->Get(ok, false);
    }
    return rows;
}

struct AsyncResult
{
    std::vector<QStringList> rows;
    std::vector<DeRAVAError> errors;
    bool done = false;
};

// Asynchronous walk (or plain get): each completion starts the next step.
AsyncResult walkAsync(TestRequest& t)
{
    AsyncResult result;
    // step refers to itself by reference to issue the next step. That is sound because walkAsync
    // does not return until qWaitFor sees done or gives up after 15 s.
    DeRAVACompletion step = [&](void* user, DeRAVAError* error, DeRAVAVarList* list) {
        EXPECT_EQ(user, &result);
        result.errors.push_back(*error);
        if (error->Done) {
            result.done = true;
            return;
        }
        QStringList row;
        for (int i = 0; i < list->Count(); ++i)
            row << list->Item(i).Value;
        result.rows.push_back(row);
        if (result.rows.size() < 100)
            t->GetAsync(step, &result, false);
    };
    t->GetAsync(step, &result, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.done; }, 15000));
    return result;
}

// Searches the simulator's state dump for a line "key = value". A missing key yields a marked
// placeholder, so a failed comparison names the key rather than showing an empty text.
QString stateValue(const SimDevice& sim, const QString& key)
{
    const QString state = sim.dumpState();
    const QRegularExpression re(QStringLiteral("^%1 = (.*)$").arg(QRegularExpression::escape(key)),
                                QRegularExpression::MultilineOption);
    const auto match = re.match(state);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<missing %1>").arg(key);
}

// The state dump shows text objects inside double quotes, so expected texts are wrapped the same
// way.
QString quoted(const char* text)
{
    return QLatin1Char('"') + QString::fromUtf8(text) + QLatin1Char('"');
}

class SnmpRequestTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureSnmpSession(); }

    // Both v3 users are always appended to any extra arguments, so every test's simulator accepts
    // the v3 cases.
    void startSim(QStringList extra = {})
    {
        extra << QStringLiteral("--v3-user") << QString::fromLatin1(kMd5User)
              << QStringLiteral("--v3-user") << QString::fromLatin1(kShaUser);
        ASSERT_TRUE(m_sim.start(extra)) << qPrintable(m_sim.error());
    }

    SimDevice m_sim;
};

class SnmpVersionTest : public SnmpRequestTest, public ::testing::WithParamInterface<SecurityCase>
{
};

TEST_P(SnmpVersionTest, SyncAndAsyncGet)
{
    startSim();
    TestRequest t(m_sim.port(), kSystem, 0, 0, GetParam());
    bool ok = true;
    // A get on a scalar list returns false (no further rows) while ok stays true and no report is
    // made.
    EXPECT_FALSE(t->Get(ok, true));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(t.reports.empty());
    EXPECT_EQ(t.value(0), QStringLiteral("Tarvo-600 Wireless Access Point"));
    EXPECT_EQ(t.value(1), QStringLiteral("1.3.6.1.4.1.32473.11.37.15"));
    // The uptime value is only checked for a colon, because its exact text depends on how long the
    // simulator has run.
    EXPECT_TRUE(t.value(2).contains(QLatin1Char(':'))) << qPrintable(t.value(2));
    EXPECT_EQ(t.value(3), QStringLiteral("Tarvo-600"));
    EXPECT_EQ(t->VarList.Item(3).LastOid, QStringLiteral("1.3.6.1.2.1.1.5.0"));

    // Overwriting every value first makes the asynchronous get prove that it refills the list.
    for (int i = 0; i < t->VarList.Count(); ++i)
        t->VarList.Item(i).Value = QStringLiteral("stale");
    const AsyncResult result = walkAsync(t);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].Code, 0);
    EXPECT_EQ(result.errors[0].Message, QStringLiteral("(DeRAVA++) Ok!"));
    EXPECT_TRUE(result.errors[0].Done);
    EXPECT_EQ(result.errors[0].AgentPort, m_sim.port());
    EXPECT_EQ(t.value(0), QStringLiteral("Tarvo-600 Wireless Access Point"));
    // PendingCount drops back to 0 once the completion has run.
    EXPECT_EQ(t->PendingCount, 0);
}

TEST_P(SnmpVersionTest, SyncAndAsyncWalk)
{
    startSim();
    TestRequest t(m_sim.port(), kStaticPool, 2, 1, GetParam());
    bool ok = true;
    const auto rows = walkSync(t, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(t.reports.empty());
    ASSERT_EQ(rows.size(), 16u);
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(rows[r][0], QString::number(r + 1)) << r;
    EXPECT_EQ(rows[0][1], QStringLiteral("192.168.0.100"));
    // The address column comes out as 12 hex digits.
    EXPECT_EQ(rows[0][2].size(), 12);

    const AsyncResult result = walkAsync(t);
    ASSERT_EQ(result.rows.size(), 16u);
    EXPECT_EQ(result.rows, rows);
    EXPECT_EQ(result.errors.back().Code, 0);
    // Only the last status of a walk is marked Done; the earlier ones each carry a row.
    for (size_t i = 0; i + 1 < result.errors.size(); ++i)
        EXPECT_FALSE(result.errors[i].Done);
}

// The user-interface thread receives the answers of its asynchronous operations itself while
// they are due, and leaves later ones to the engine: every row arrives whether its event loop
// sleeps between events or never does, and whether the device answers at once or late.
TEST_F(SnmpRequestTest, AsyncWalkArrivesWithAnyEventLoopAndAnswerDelay)
{
    struct Case
    {
        const char* name;
        bool sleepingLoop;
        int delayMs;
    } cases[] = {
        {"sleeping loop, prompt device", true, 0},
        {"busy loop, prompt device", false, 0},
        {"sleeping loop, late device", true, 5},
        {"busy loop, late device", false, 5},
    };
    for (const Case& c : cases) {
        SimDevice sim;
        QStringList extra;
        if (c.delayMs > 0)
            extra << QStringLiteral("--delay") << QString::number(c.delayMs);
        ASSERT_TRUE(sim.start(extra)) << qPrintable(sim.error());
        TestRequest t(sim.port(), kStaticPool, 2, 1);
        bool ok = true;
        const auto expected = walkSync(t, ok); // opens the agent's session
        ASSERT_TRUE(ok) << c.name;
        ASSERT_EQ(expected.size(), 16u) << c.name;

        std::vector<QStringList> rows;
        bool done = false;
        DeRAVACompletion step = [&](void*, DeRAVAError* error, DeRAVAVarList* list) {
            EXPECT_EQ(error->Code, 0) << c.name << ": " << qPrintable(error->Message);
            if (error->Done || error->Code != 0) {
                done = true;
                return;
            }
            QStringList row;
            for (int i = 0; i < list->Count(); ++i)
                row << list->Item(i).Value;
            rows.push_back(row);
            // The next step is issued from inside the completion, so every row arrives through a
            // fresh asynchronous operation.
            t->GetAsync(step, nullptr, false);
        };
        t->GetAsync(step, nullptr, true);
        QElapsedTimer clock;
        clock.start();
        // The sleeping variant blocks in QEventLoop::exec between events. A 50 ms check timer
        // quits it once done is set or 15 s have passed.
        if (c.sleepingLoop) {
            QEventLoop loop;
            QTimer check;
            QObject::connect(&check, &QTimer::timeout, [&] {
                if (done || clock.elapsed() > 15000)
                    loop.quit();
            });
            check.start(50);
            loop.exec();
        } else {
            while (!done && clock.elapsed() < 15000)
                QCoreApplication::processEvents(); // never waits for events
        }
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(rows, expected) << c.name;
        EXPECT_EQ(t->PendingCount, 0) << c.name;
    }
}

// Answers of a quick device are taken as soon as they come, but a long chain of operations
// must not keep the event loop from its other work: a zero timer started at the chain's
// beginning fires long before the chain ends.
TEST_F(SnmpRequestTest, QuickAnswerChainLeavesTheEventLoopItsTurn)
{
    startSim();
    TestRequest t(m_sim.port(), kSystem, 0, 0);
    bool ok = true;
    t->Get(ok, true); // opens the agent's session
    ASSERT_TRUE(ok);
    // The chain is long enough that, if answers were handled without returning to the event loop,
    // the zero timer would only fire near the end.
    constexpr int kChain = 2000;
    int completed = 0;
    int failures = 0;
    int completedWhenTimerFired = -1;
    DeRAVACompletion next = [&](void*, DeRAVAError* error, DeRAVAVarList*) {
        failures += error->Code != 0 ? 1 : 0;
        if (++completed < kChain)
            t->GetAsync(next);
    };
    t->GetAsync(next);
    // Queued once the first operation is out. It records how many completions had run when the
    // event loop first got its turn, which must be under half of the 2000.
    QTimer::singleShot(0, [&] { completedWhenTimerFired = completed; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == kChain; }, 60000)) << completed;
    EXPECT_EQ(failures, 0);
    EXPECT_GE(completedWhenTimerFired, 0);
    EXPECT_LT(completedWhenTimerFired, kChain / 2);
}

// A completion that waits in an event loop of its own (as a message box does) for another
// operation gets that answer; an answer that came meanwhile runs too, in that loop or after.
TEST_F(SnmpRequestTest, CompletionWaitingInNestedLoopGetsItsAnswer)
{
    startSim();
    TestRequest t(m_sim.port(), kSystem, 0, 0);
    bool ok = true;
    t->Get(ok, true);
    ASSERT_TRUE(ok);
    std::vector<int> order;
    bool nestedDone = false;
    // The first completion issues a second operation and then blocks in a nested loop that polls
    // every 1 ms for its answer, with 10 s as a fallback.
    t->GetAsync([&](void*, DeRAVAError* error, DeRAVAVarList*) {
        EXPECT_EQ(error->Code, 0);
        order.push_back(1);
        t->GetAsync([&](void*, DeRAVAError* e, DeRAVAVarList*) {
            EXPECT_EQ(e->Code, 0);
            order.push_back(2);
            nestedDone = true;
        });
        QEventLoop nested;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &nested, [&] {
            if (nestedDone)
                nested.quit();
        });
        poll.start(1);
        QTimer::singleShot(10000, &nested, &QEventLoop::quit);
        nested.exec();
        order.push_back(3);
    });
    // Issued before any answer comes, so its completion may run inside the nested loop or after
    // it. Only its presence is checked.
    t->GetAsync([&](void*, DeRAVAError* error, DeRAVAVarList*) {
        EXPECT_EQ(error->Code, 0);
        order.push_back(4);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 4; }, 20000)) << order.size();
    EXPECT_EQ(order.front(), 1);
    const auto at = [&](int step) { return std::find(order.begin(), order.end(), step); };
    EXPECT_LT(at(2), at(3)); // the nested loop ended by its own answer, not by the time-out
    EXPECT_NE(at(4), order.end());
    EXPECT_EQ(t->PendingCount, 0);
}

TEST_P(SnmpVersionTest, SyncAndAsyncSet)
{
    startSim();
    TestRequest t(m_sim.port(), kSystemTexts, 0, 0, GetParam());
    t->VarList.Item(0).Value = QStringLiteral("Contact sync");
    t->VarList.Item(1).Value = QStringLiteral("Name sync");
    t->VarList.Item(2).Value = QStringLiteral("Location sync");
    bool ok = true;
    // Set returns false with ok true on success, just as a scalar Get does.
    EXPECT_FALSE(t->Set(ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(t.reports.empty());
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysName.0")), quoted("Name sync"));
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysLocation.0")), quoted("Location sync"));

    t->VarList.Item(1).Value = QStringLiteral("Name async");
    DeRAVAError seen;
    bool called = false;
    t->SetAsync([&](void*, DeRAVAError* e, DeRAVAVarList*) {
        seen = *e;
        called = true;
    });
    // The operation counts as pending as soon as SetAsync returns, before its answer.
    EXPECT_EQ(t->PendingCount, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 10000));
    EXPECT_EQ(seen.Code, 0);
    EXPECT_TRUE(seen.Done);
    EXPECT_EQ(t->PendingCount, 0);
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysName.0")), quoted("Name async"));
}

INSTANTIATE_TEST_SUITE_P(Versions, SnmpVersionTest, ::testing::ValuesIn(kSecurityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnmpRequestTest, WalkWithColumnsEndingAtDifferentRows)
{
    startSim();
    // Only SNMPv1 and v2c are walked here.
    for (const SecurityCase& security : {kSecurityCases[0], kSecurityCases[1]}) {
        TestRequest t(m_sim.port(), kLeases, 2, 1, security);
        bool ok = true;
        const auto rows = walkSync(t, ok);
        EXPECT_TRUE(ok) << security.name;
        ASSERT_EQ(rows.size(), 4u) << security.name;
        // Text a column shows once it has no more rows while other columns continue.
        const QString notDone = QStringLiteral("(NOTDONE)");
        EXPECT_EQ(rows[0], QStringList({"1", "0002B3AABB01", "192.168.0.120", "00A0C5112233",
                                        "192.168.0.100"}));
        // Rows 3 and 4 lie beyond the two static leases. Their static columns show (NOTDONE) while
        // the dynamic columns still carry values.
        for (int r = 2; r < 4; ++r) {
            EXPECT_EQ(rows[r][0], QString::number(r + 1));
            EXPECT_NE(rows[r][1], notDone);
            EXPECT_EQ(rows[r][3], notDone);
            EXPECT_EQ(rows[r][4], notDone);
        }
        EXPECT_EQ(rows[2][1], QStringLiteral("0002B3AABB03"));
    }
}

// Walks that ask several rows an answer (GetBulk) give the rows, the statuses and the end
// that one-row steps give, in fewer requests; SNMPv1, which has no GetBulk, asks row by row.
TEST_F(SnmpRequestTest, BulkWalkGivesTheRowsOfOneRowSteps)
{
    startSim();
    constexpr int kRows = 5;
    const struct
    {
        const char* name;
        const SnmpVarDesc* table;
        int keys;
    } tables[] = {{"static pool", kStaticPool, 1},
                  {"leases", kLeases, 1},
                  {"last objects", kLastObjects, 0},
                  {"beyond the end", kBeyondEnd, 0}};
    for (const auto& table : tables) {
        for (const SecurityCase& security :
             {kSecurityCases[0], kSecurityCases[1], kSecurityCases[2]}) {
            const std::string what = std::string(table.name) + " " + security.name;
            TestRequest plain(m_sim.port(), table.table, 2, table.keys, security);
            const AsyncResult expected = walkAsync(plain);
            TestRequest bulk(m_sim.port(), table.table, 2, table.keys, security);
            // Asks up to 5 rows per request. The plain walk on the same table and security gives
            // the rows and statuses it must match.
            bulk->setBulkRows(kRows);
            const int before = m_sim.receivedRequests();
            const AsyncResult result = walkAsync(bulk);
            const int sent = m_sim.receivedRequests() - before;
            ASSERT_TRUE(result.done) << what;
            EXPECT_EQ(result.rows, expected.rows) << what;
            ASSERT_EQ(result.errors.size(), expected.errors.size()) << what;
            for (size_t i = 0; i < result.errors.size(); ++i) {
                EXPECT_EQ(result.errors[i].Code, expected.errors[i].Code) << what << " " << i;
                EXPECT_EQ(result.errors[i].Done, expected.errors[i].Done) << what << " " << i;
            }
            // SNMPv1 asks row by row, with one more request to find the end: 16 pool rows mean 17
            // requests. Later versions need at most rows/5 + 1 requests, so 16 rows mean at most
            // 4.
            if (security.version == 0)
                EXPECT_EQ(sent, int(expected.rows.size()) + 1) << what;
            else
                EXPECT_LE(sent, int(expected.rows.size()) / kRows + 1) << what;
            EXPECT_EQ(bulk->PendingCount, 0) << what;
        }
    }
}

// The end of the MIB: noSuchName under SNMPv1, endOfMibView (naming the OID asked) later.
TEST_F(SnmpRequestTest, EndOfMibEndsWalkWithoutFailure)
{
    startSim();
    for (const SecurityCase& security : kSecurityCases) {
        TestRequest t(m_sim.port(), kLastObjects, 2, 0, security);
        bool ok = true;
        const auto rows = walkSync(t, ok);
        EXPECT_TRUE(ok) << security.name;
        EXPECT_TRUE(t.reports.empty()) << security.name;
        // Walking the last two objects as a table gives a single row before the end of the MIB,
        // which counts as success in every version.
        EXPECT_EQ(rows.size(), 1u) << security.name;

        const AsyncResult result = walkAsync(t);
        EXPECT_EQ(result.rows.size(), 1u) << security.name;
        EXPECT_EQ(result.errors.back().Code, 0) << security.name;
    }
}

TEST_F(SnmpRequestTest, V1EmptyTableReportsNoSuchNameOnce)
{
    startSim();
    // Under SNMPv1 a table beyond the end has no first row. The test expects a failure reported
    // once, with code -102 and error number 1.
    TestRequest t(m_sim.port(), kBeyondEnd, 2, 0, kSecurityCases[0]);
    bool ok = true;
    const auto rows = walkSync(t, ok);
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(ok);
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_EQ(t.reports[0].Code, -102);
    EXPECT_EQ(t.reports[0].Message, QStringLiteral("(SNMP) Variable does not exist!"));
    EXPECT_EQ(t.reports[0].ErrorNumber, 1u);

    // The asynchronous walk reports the same failure as one completion that is already Done.
    const AsyncResult result = walkAsync(t);
    EXPECT_TRUE(result.rows.empty());
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].Code, -102);
    EXPECT_TRUE(result.errors[0].Done);
}

TEST_F(SnmpRequestTest, TimeoutAgainstSilentPort)
{
    SilentPort silent;
    TestRequest t(silent.port(), kSystem, 0, 0);
    // Timeout 20 with one retry sends two requests, which drain() counts. The whole get must take
    // at least 350 ms.
    t->Timeout = 20;
    t->Retries = 1;
    bool ok = true;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(t->Get(ok, true));
    EXPECT_FALSE(ok);
    EXPECT_GE(clock.elapsed(), 350);
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_EQ(t.reports[0].Code, -405);
    EXPECT_EQ(t.reports[0].Message, QStringLiteral("(SNMPClass) SNMP request timed out!"));
    EXPECT_EQ(silent.drain(), 2); // first try and one retry
    // A failed get leaves the empty text forms.
    EXPECT_EQ(t.value(0), QString());
    // After a failed get the first item reads as an empty string and the second as "(NULL)".
    EXPECT_EQ(t.value(1), QStringLiteral("(NULL)"));

    const AsyncResult result = walkAsync(t);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].Code, -405);
    EXPECT_TRUE(result.errors[0].Done);
    EXPECT_EQ(t.reports.size(), 1u); // completions do not report through OnStatus
}

TEST_F(SnmpRequestTest, AsyncV3AgainstSilentPortKeepsEventLoopRunning)
{
    SilentPort silent;
    // An SNMPv3 request to a port that never answers must first discover the engine, which happens
    // asynchronously.
    TestRequest t(silent.port(), kSystem, 0, 0, kSecurityCases[2]);
    t->Timeout = 50;
    t->Retries = 1;
    bool called = false;
    int code = 0;
    t->GetAsync([&](void*, DeRAVAError* e, DeRAVAVarList*) {
        called = true;
        code = e->Code;
    });
    EXPECT_FALSE(called); // engine discovery runs behind the caller's back
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 10000));
    // More than 20 ticks of the 10 ms timer means the event loop ran for over 200 ms while
    // discovery waited.
    EXPECT_GT(ticks, 20); // the event loop kept running during discovery
    EXPECT_EQ(code, -405);
    EXPECT_GE(silent.drain(), 2); // discovery probe and its retry went out
}

TEST_F(SnmpRequestTest, WrongV3PassPhraseFailsWithAuthenticationFailure)
{
    startSim();
    // A copy of the MD5 case with only the auth pass phrase changed.
    SecurityCase wrong = kSecurityCases[2];
    wrong.authPass = "not-the-pass";
    TestRequest t(m_sim.port(), kSystem, 0, 0, wrong);
    bool ok = true;
    t->Get(ok, true);
    EXPECT_FALSE(ok);
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_EQ(t.reports[0].Code, -308);
    EXPECT_EQ(t.reports[0].Message, QStringLiteral("(SNMPv3USM) Authentication failure!"));

    // The right pass phrase for the same user works afterwards.
    TestRequest right(m_sim.port(), kSystem, 0, 0, kSecurityCases[2]);
    ok = true;
    right->Get(ok, true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(right.value(3), QStringLiteral("Tarvo-600"));
}

TEST_F(SnmpRequestTest, DisabledRequestSendsNothing)
{
    SilentPort silent;
    TestRequest t(silent.port(), kSystemTexts, 0, 0);
    // With Enabled set to 0, the synchronous calls return false and clear ok. The asynchronous
    // calls never complete, nothing becomes pending and no datagram goes out.
    t->Enabled = 0;
    bool ok = true;
    EXPECT_FALSE(t->Get(ok, true));
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_FALSE(t->Set(ok));
    EXPECT_FALSE(ok);
    bool called = false;
    t->GetAsync([&](void*, DeRAVAError*, DeRAVAVarList*) { called = true; });
    t->SetAsync([&](void*, DeRAVAError*, DeRAVAVarList*) { called = true; });
    EXPECT_EQ(t->PendingCount, 0);
    // Waits long enough for any stray completion or packet to show up.
    QTest::qWait(200);
    EXPECT_FALSE(called);
    EXPECT_TRUE(t.reports.empty());
    EXPECT_EQ(silent.drain(), 0);
}

TEST_F(SnmpRequestTest, DestroyWaitsForOutstandingAnswer)
{
    // The simulator answers 400 ms late.
    startSim({QStringLiteral("--delay"), QStringLiteral("400")});
    auto t = std::make_unique<TestRequest>(m_sim.port(), kSystem, 0, 0);
    int calls = 0;
    QString descr;
    (*t)->GetAsync([&](void*, DeRAVAError* e, DeRAVAVarList* list) {
        ++calls;
        EXPECT_EQ(e->Code, 0);
        descr = list->Item(0).Value;
    });
    QElapsedTimer clock;
    clock.start();
    // Destroying the request blocks until the outstanding answer arrives and runs its completion
    // inside reset. Hence exactly one call, at least 250 ms but under 5 s after the start.
    t.reset();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(descr, QStringLiteral("Tarvo-600 Wireless Access Point"));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(SnmpRequestTest, AnswerAfterDestroyTimeoutIsDropped)
{
    // The simulator's 6.8 s delay is longer than destruction waits.
    startSim({QStringLiteral("--delay"), QStringLiteral("6800")});
    auto t = std::make_unique<TestRequest>(m_sim.port(), kSystem, 0, 0);
    (*t)->Timeout = 1000;
    (*t)->Retries = 0;
    int calls = 0;
    (*t)->GetAsync([&](void*, DeRAVAError*, DeRAVAVarList*) { ++calls; });
    QElapsedTimer clock;
    clock.start();
    // reset returns after at least 5.9 s without running the completion.
    t.reset();
    EXPECT_GE(clock.elapsed(), 5900);
    EXPECT_EQ(calls, 0);
    // The answer arrives now, after the request is gone: dropped without effect.
    QTest::qWait(1500);
    EXPECT_EQ(calls, 0);
}

TEST_F(SnmpRequestTest, SetWithSelectionAndValuesRestoresList)
{
    startSim();
    TestRequest t(m_sim.port(), kSystemTexts, 0, 0);
    t->VarList.Item(0).Value = QStringLiteral("kept contact");
    t->VarList.Item(1).Value = QStringLiteral("kept name");
    t->VarList.Item(2).Value = QStringLiteral("kept location");
    t->VarList.Item(1).Access = 0x26; // switched off: the selection switches it on
    bool ok = true;
    // Selection "2,1" pairs values by position: variable 2 gets "new location" and variable 1 gets
    // "new name". Variable 0 is not selected, so the simulator's contact keeps its empty default.
    // Afterwards the list's values and access flags are as before.
    t->Set(ok, false, QStringLiteral("2,1"),
           {QStringLiteral("new location"), QStringLiteral("new name")});
    EXPECT_TRUE(ok);
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysLocation.0")), quoted("new location"));
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysName.0")), quoted("new name"));
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysContact.0")), quoted(""));
    EXPECT_EQ(t.value(0), QStringLiteral("kept contact"));
    EXPECT_EQ(t.value(1), QStringLiteral("kept name"));
    EXPECT_EQ(t.value(2), QStringLiteral("kept location"));
    EXPECT_EQ(t->VarList.Item(1).Access, 0x26u);
    EXPECT_EQ(t->VarList.Item(0).Access, 0x06u);
}

TEST_F(SnmpRequestTest, SetLeavesOutVariablesWithoutValue)
{
    startSim();
    TestRequest t(m_sim.port(), kNumberAndText, 0, 0);
    // "(NULL)" and a null string both count as no value, so only sysLocation is sent.
    t->VarList.Item(0).Value = QStringLiteral("(NULL)");
    t->VarList.Item(1).Value = QStringLiteral("only this");
    t->VarList.Item(2).Value = QString();
    bool ok = true;
    t->Set(ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(t.reports.empty());
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysLocation.0")), quoted("only this"));
    // Factory values untouched.
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("adUserLimit.0")), QStringLiteral("32"));
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("adDynamicIPStart.0")),
              QStringLiteral("192.168.0.110"));
}

// A set that leaves every variable out (no value, switched off, or not selected) writes
// nothing: it succeeds without sending a PDU, synchronously and asynchronously alike, and
// the asynchronous completion still comes, later, from the event processing.
TEST_F(SnmpRequestTest, SetWithEveryVariableLeftOutSucceedsWithoutTraffic)
{
    // Each case leaves all three variables out in a different way: no value, the switched-off
    // access flags, or a selection of blanks only.
    struct Case
    {
        const char* name;
        const char* value; // every variable's Value
        quint32 access;    // every variable's Access
        const char* selection;
        bool readBack;
    } cases[] = {
        {"no values", "(NULL)", 0x06, "", false},
        {"switched off", "text", 0x26, "", false},
        {"nothing selected", "text", 0x06, " , ", false},
        {"no values, read back", "(NULL)", 0x06, "", true},
    };
    SilentPort silent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRequest t(silent.port(), kNumberAndText, 0, 0);
        t->Timeout = 20;
        t->Retries = 0;
        for (int i = 0; i < t->VarList.Count(); ++i) {
            t->VarList.Item(i).Value = QString::fromLatin1(c.value);
            t->VarList.Item(i).Access = c.access;
        }
        bool ok = true;
        // Nothing is sent, so Set returns false with ok still true, and the silent port's timeout
        // never comes into play.
        EXPECT_FALSE(t->Set(ok, c.readBack, QString::fromLatin1(c.selection)));
        EXPECT_TRUE(ok);

        std::vector<DeRAVAError> completions;
        t->SetAsync([&](void*, DeRAVAError* e, DeRAVAVarList*) { completions.push_back(*e); },
                    nullptr, c.readBack, QString::fromLatin1(c.selection));
        EXPECT_TRUE(completions.empty()); // never inside the call
        EXPECT_EQ(t->PendingCount, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !completions.empty(); }, 5000));
        EXPECT_EQ(completions[0].Code, 0);
        EXPECT_EQ(completions[0].Message, QStringLiteral("(DeRAVA++) Ok!"));
        EXPECT_TRUE(completions[0].Done);
        EXPECT_EQ(t->PendingCount, 0);

        EXPECT_TRUE(t.reports.empty());
        // No datagram reached the silent port, even with read-back asked for.
        EXPECT_EQ(silent.drain(), 0);
        EXPECT_EQ(t.value(1), QString::fromLatin1(c.value)); // the list as it was
        EXPECT_EQ(t->VarList.Item(1).Access, c.access);
    }
}

TEST_F(SnmpRequestTest, TableSetAddressesRowFromKeys)
{
    startSim();
    TestRequest t(m_sim.port(), kStaticPool, 2, 1);
    // The key value 5 becomes the row instance, so the simulator stores the values under ".5".
    t->VarList.Item(0).Value = QStringLiteral("5");
    t->VarList.Item(1).Value = QStringLiteral("192.168.0.55");
    t->VarList.Item(2).Value = QStringLiteral("00a0c5010203");
    t->VarList.Item(3).Value = QStringLiteral("lan");
    t->VarList.Item(4).Value = QStringLiteral("1");
    bool ok = true;
    t->Set(ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("adStaticIP.5")), QStringLiteral("192.168.0.55"));
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("adStaticDomain.5")), quoted("lan"));
}

TEST_F(SnmpRequestTest, AgentErrorStatusMapsToCode)
{
    startSim();
    // The access flags allow writing an object the simulator refuses, so the agent's error status
    // decides the reported code.
    static const SnmpVarDesc readOnly[] = {{"1.3.6.1.2.1.1.1", "sysDescr", 76, 0x06}, {nullptr}};
    TestRequest t(m_sim.port(), readOnly, 0, 0);
    t->VarList.Item(0).Value = QStringLiteral("cannot");
    bool ok = true;
    t->Set(ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_EQ(t.reports[0].Code, -117); // notWritable
}

TEST_F(SnmpRequestTest, UsageFailures)
{
    TestRequest t(161, kSystem, 0, 0);
    bool ok = true;
    // A walk step on a scalar list.
    try {
        // A walk step (first set to false) on a kind-0 list throws code -510 instead of reporting
        // it.
        t->Get(ok, false);
        ADD_FAILURE() << "no exception";
    } catch (const DeRAVAException& e) {
        EXPECT_EQ(e.code(), -510);
    }
    // An address that is neither dotted nor a known name.
    t->Device.Address = QStringLiteral("300.1.2.3");
    try {
        t->Get(ok, true);
        ADD_FAILURE() << "no exception";
    } catch (const DeRAVAException& e) {
        EXPECT_EQ(e.code(), -509);
        EXPECT_EQ(e.message(), QStringLiteral("(DeRAVA++) Invalid IP Address or DNS name!"));
    }
    // An unknown list kind is reported, not raised.
    t->Device.Address = QStringLiteral("127.0.0.1");
    // List kind 7 is not one the request handles. It goes through OnStatus with code -515 and Get
    // returns false.
    t->VarList.ListKind = 7;
    ok = true;
    EXPECT_FALSE(t->Get(ok, true));
    EXPECT_FALSE(ok);
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_EQ(t.reports[0].Code, -515);
}

// Selection entries that are no variable number select nothing, but keep their place, so
// that the values still pair with the entries they were given for.
TEST_F(SnmpRequestTest, SelectionEntriesThatAreNoNumberSelectNothing)
{
    startSim();
    // Values pair with selection entries by position, so a skipped entry still consumes its value.
    // For example, "-1,99999999999,4,2" selects only variable 2, and it gets the fourth value
    // "loc4". In "1.5,0" only 0 counts, giving the contact "contact5".
    struct Case
    {
        const char* selection;
        QStringList values;
        const char* contact;
        const char* name;
        const char* location;
    } cases[] = {
        {"1,,x", {"n1", "empty", "letter"}, "", "n1", ""},
        {"2,", {"loc2", "trailing"}, "", "Tarvo-600", "loc2"},
        {" x , 1 ", {"skip", "n3"}, "", "n3", ""},
        {"-1,99999999999,4,2", {"neg", "big", "beyond", "loc4"}, "", "Tarvo-600", "loc4"},
        {"1.5,0", {"fraction", "contact5"}, "contact5", "Tarvo-600", ""},
        {" ", {"blank0", "blank1", "blank2"}, "", "Tarvo-600", ""},
        {" , ", {}, "", "Tarvo-600", ""},
    };
    for (const Case& c : cases) {
        // A fresh simulator per case keeps earlier writes from leaking into later checks.
        SimDevice sim;
        ASSERT_TRUE(sim.start()) << qPrintable(sim.error());
        TestRequest t(sim.port(), kSystemTexts, 0, 0);
        t->VarList.Item(0).Value = QStringLiteral("kept contact");
        t->VarList.Item(1).Value = QStringLiteral("kept name");
        t->VarList.Item(2).Value = QStringLiteral("kept location");
        bool ok = true;
        t->Set(ok, false, QString::fromLatin1(c.selection), c.values);
        EXPECT_TRUE(ok) << c.selection;
        EXPECT_EQ(stateValue(sim, QStringLiteral("sysContact.0")), quoted(c.contact))
            << c.selection;
        EXPECT_EQ(stateValue(sim, QStringLiteral("sysName.0")), quoted(c.name)) << c.selection;
        EXPECT_EQ(stateValue(sim, QStringLiteral("sysLocation.0")), quoted(c.location))
            << c.selection;
        EXPECT_EQ(t.value(0), QStringLiteral("kept contact"));
    }
}

// A long selection list is handled in one pass and sends only existing variables.
TEST_F(SnmpRequestTest, LongSelectionList)
{
    startSim();
    TestRequest t(m_sim.port(), kSystemTexts, 0, 0);
    QStringList entries;
    // 200001 entries, counting down to 0, and only 0, 1 and 2 name variables. Values are "v" plus
    // each entry, so each variable receives its own number.
    for (int i = 200000; i >= 0; --i)
        entries << QString::number(i);
    QStringList values;
    for (int i = 0; i < entries.size(); ++i)
        values << QStringLiteral("v%1").arg(entries.at(i));
    bool ok = true;
    t->Set(ok, false, entries.join(QLatin1Char(',')), values);
    EXPECT_TRUE(ok);
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysContact.0")), quoted("v0"));
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysName.0")), quoted("v1"));
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysLocation.0")), quoted("v2"));
}

// The answer of a set with read-back holds the variables that were sent, whatever else the
// list holds: it is stored into those variables.
TEST_F(SnmpRequestTest, SetReadBackStoresTheSentVariables)
{
    startSim();
    // Read-only objects mixed with writable ones. Only items 1 and 3 are sent.
    static const SnmpVarDesc mixed[] = {
        {"1.3.6.1.2.1.1.1", "sysDescr", 76, 0x02},
        {"1.3.6.1.2.1.1.5", "sysName", 76, 0x06},
        {"1.3.6.1.2.1.1.3", "sysUpTime", 67, 0x02},
        {"1.3.6.1.2.1.1.6", "sysLocation", 76, 0x06},
        {nullptr},
    };
    TestRequest t(m_sim.port(), mixed, 0, 0);
    t->VarList.Item(0).Value = QStringLiteral("descr before");
    t->VarList.Item(1).Value = QStringLiteral("name rb");
    t->VarList.Item(3).Value = QStringLiteral("location rb");
    bool ok = true;
    // With read-back, the answer is stored only into the sent variables. Item 0 keeps "descr
    // before", and item 1 gets its LastOid from the answer.
    EXPECT_FALSE(t->Set(ok, true));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(t.reports.empty()) << (t.reports.empty() ? 0 : t.reports[0].Code);
    EXPECT_EQ(t.value(0), QStringLiteral("descr before"));
    EXPECT_EQ(t.value(1), QStringLiteral("name rb"));
    EXPECT_EQ(t->VarList.Item(1).LastOid, QStringLiteral("1.3.6.1.2.1.1.5.0"));
    EXPECT_EQ(t.value(3), QStringLiteral("location rb"));
    EXPECT_EQ(stateValue(m_sim, QStringLiteral("sysName.0")), quoted("name rb"));

    t->VarList.Item(1).Value = QStringLiteral("name async");
    DeRAVAError seen;
    bool called = false;
    t->SetAsync(
        [&](void*, DeRAVAError* e, DeRAVAVarList*) {
            seen = *e;
            called = true;
        },
        nullptr, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 10000));
    EXPECT_EQ(seen.Code, 0);
    EXPECT_TRUE(seen.Done);
    EXPECT_EQ(t.value(1), QStringLiteral("name async"));
    EXPECT_EQ(t.value(0), QStringLiteral("descr before"));

    // A table set with read-back is one operation too.
    TestRequest pool(m_sim.port(), kStaticPool, 2, 1);
    pool->VarList.Item(0).Value = QStringLiteral("3");
    pool->VarList.Item(1).Value = QStringLiteral("192.168.0.33");
    pool->VarList.Item(2).Value = QStringLiteral("00a0c5010203");
    pool->VarList.Item(3).Value = QStringLiteral("lan");
    pool->VarList.Item(4).Value = QStringLiteral("1");
    called = false;
    pool->SetAsync(
        [&](void*, DeRAVAError* e, DeRAVAVarList*) {
            seen = *e;
            called = true;
        },
        nullptr, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 10000));
    EXPECT_EQ(seen.Code, 0);
    EXPECT_TRUE(seen.Done);
    EXPECT_EQ(pool.value(1), QStringLiteral("192.168.0.33"));
    EXPECT_EQ(pool.value(0), QStringLiteral("3"));
}

// The device's bytes of a text object, as net-snmp's own tool reads them.
QByteArray deviceOctets(quint16 port, const char* oid)
{
    QProcess get;
    get.start(QStringLiteral("snmpget"),
              {QStringLiteral("-v2c"), QStringLiteral("-c"), QStringLiteral("kestra"),
               QStringLiteral("-Ox"), QStringLiteral("-Oqv"),
               QStringLiteral("127.0.0.1:%1").arg(port), QString::fromLatin1(oid)});
    if (!get.waitForFinished(10000))
        return "<no answer>";
    return QByteArray::fromHex(get.readAllStandardOutput().simplified().replace(' ', ""));
}

// Writes raw bytes with snmpset type x, as space-separated hex. Returns true only if the tool
// finished and exited with code 0.
bool setDeviceOctets(quint16 port, const char* oid, const QByteArray& bytes)
{
    QProcess set;
    set.start(QStringLiteral("snmpset"),
              {QStringLiteral("-v2c"), QStringLiteral("-c"), QStringLiteral("morelle"),
               QStringLiteral("127.0.0.1:%1").arg(port), QString::fromLatin1(oid),
               QStringLiteral("x"), QString::fromLatin1(bytes.toHex(' '))});
    return set.waitForFinished(10000) && set.exitCode() == 0;
}

// A text read and written back unchanged keeps the device's bytes, also those that no
// text can carry; a changed text is sent as UTF-8.
TEST_F(SnmpRequestTest, UnchangedTextIsWrittenBackByteForByte)
{
    startSim();
    struct Case
    {
        const char* name;
        QByteArray device;
        const char* shown;
    } cases[] = {
        {"latin-1", QByteArray("caf\xe9", 4), "caf\u00e9"},
        {"nul inside", QByteArray("ab\0cd", 5), "ab"},
        {"utf-8", QByteArray("caf\xc3\xa9"), "caf\u00e9"},
    };
    const char* const location = "1.3.6.1.2.1.1.6.0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setDeviceOctets(m_sim.port(), location, c.device));
        TestRequest t(m_sim.port(), kSystemTexts, 0, 0);
        bool ok = true;
        t->Get(ok, true);
        ASSERT_TRUE(ok);
        EXPECT_EQ(t.value(2), QString::fromUtf8(c.shown));
        t->VarList.Item(2).Value = QString::fromUtf8(c.shown); // as an edit gives it back
        t->Set(ok);
        EXPECT_TRUE(ok);
        // Writing back the text that was shown, unchanged, restores the device's exact bytes,
        // including the zero byte and the Latin-1 byte.
        EXPECT_EQ(deviceOctets(m_sim.port(), location), c.device);

        // Appending è makes the text differ from what was read, so it is sent as UTF-8.
        t->VarList.Item(2).Value += QStringLiteral("\u00e8");
        t->Set(ok);
        EXPECT_EQ(deviceOctets(m_sim.port(), location),
                  (QString::fromUtf8(c.shown) + QStringLiteral("\u00e8")).toUtf8());
    }
}

// A text key addresses the row it was read from, also when no text can carry its bytes.
TEST_F(SnmpRequestTest, UnchangedTextKeyAddressesTheRowItCameFrom)
{
    // The key column has text syntax, so its index is a byte count followed by that many bytes.
    static const SnmpVarDesc keyed[] = {
        {"", "Name", 76, 0x01},
        {PRIVATE ".99.9.1.2", "Value", 2, 0x06},
        {nullptr},
    };
    struct Case
    {
        const char* index;
        const char* shown;
        const char* rest;
    } cases[] = {
        {"4.99.97.102.233.7", "caf\u00e9", "7"},  // not UTF-8: shown as Latin-1
        {"3.97.0.98.7", "a", "7"},                // a zero byte cuts the text
        {"5.99.97.102.195.169", "caf\u00e9", ""}, // UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        DeRAVARequest request;
        request.VarList.Assign(DeRAVAVarList(keyed, 2, 1));
        const QString index = QString::fromLatin1(c.index);
        // DecodeIndexColumn consumes the counted bytes, sets item 0's text, and returns what is
        // left. For example, "4.99.97.102.233.7" takes four bytes and leaves "7".
        EXPECT_EQ(request.DecodeIndexColumn(0, index), QString::fromLatin1(c.rest));
        EXPECT_EQ(request.VarList.Item(0).Value, QString::fromUtf8(c.shown));
        const QString rest = QString::fromLatin1(c.rest);
        // For an unchanged key, EncodeIndexColumn gives back exactly the part that was consumed:
        // the index without its trailing ".7", or all of it when nothing was left.
        EXPECT_EQ(request.EncodeIndexColumn(0),
                  rest.isEmpty() ? index : index.left(index.size() - rest.size() - 1));
        // A key the user changed is encoded from its text.
        request.VarList.Item(0).Value = QStringLiteral("b");
        // "b" is encoded from its text: the count 1, then its single byte.
        EXPECT_EQ(request.EncodeIndexColumn(0), QStringLiteral("1.98"));
    }
}

// Without index columns a finished column stays finished: it does not start over.
TEST_F(SnmpRequestTest, WalkWithoutKeysColumnsEndingAtDifferentRows)
{
    startSim();
    static const SnmpVarDesc leases[] = {
        {PRIVATE ".2.7.4.1.1.1", "DynMAC", 73, 0x02},
        {PRIVATE ".2.7.4.2.1.1", "StaticMAC", 73, 0x02},
        {nullptr},
    };
    TestRequest t(m_sim.port(), leases, 2, 0);
    bool ok = true;
    const auto rows = walkSync(t, ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2][0], QStringLiteral("0002B3AABB03"));
    // The second column ends after two rows and then stays (NOTDONE), instead of starting over.
    EXPECT_EQ(rows[2][1], QStringLiteral("(NOTDONE)"));
    EXPECT_EQ(rows[3][1], QStringLiteral("(NOTDONE)"));

    const AsyncResult result = walkAsync(t);
    EXPECT_EQ(result.rows, rows);
    EXPECT_EQ(result.errors.back().Code, 0);
}

// A column that reaches the end of the MIB before the others echoes the OID asked: the rows
// that follow take their index from the column still going.
TEST_F(SnmpRequestTest, ColumnEndingAtEndOfMibGivesNoRowIndex)
{
    startSim();
    static const SnmpVarDesc lastAndPool[] = {
        {"", "Index", 2, 0x01},
        {PRIVATE ".99.1.1.51", "apmodestringchangeSupported", 2, 0x02},
        {PRIVATE ".2.7.3.1.1", "IP", 64, 0x02},
        {nullptr},
    };
    TestRequest pool(m_sim.port(), kStaticPool, 2, 1);
    bool ok = true;
    // The plain pool walk gives the indexes and addresses the mixed list must reproduce.
    const auto expected = walkSync(pool, ok);
    ASSERT_EQ(expected.size(), 16u);

    TestRequest t(m_sim.port(), lastAndPool, 2, 1);
    const auto rows = walkSync(t, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(t.reports.empty());
    ASSERT_EQ(rows.size(), expected.size());
    // Row 0 is skipped because the end-of-MIB column still has a value there. From row 1 on, that
    // column is (NOTDONE) while the index and address match the pool's.
    for (size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[r][0], expected[r][0]);
        EXPECT_EQ(rows[r][1], QStringLiteral("(NOTDONE)"));
        EXPECT_EQ(rows[r][2], expected[r][1]);
    }

    const AsyncResult result = walkAsync(t);
    EXPECT_EQ(result.rows, rows);
    EXPECT_EQ(result.errors.back().Code, 0);
}

// Descriptor tables that make no sense end in a failure or in nothing, never in a crash.
TEST_F(SnmpRequestTest, OddListsFailSafely)
{
    startSim();
    // Only the sentinel: a list with no items.
    static const SnmpVarDesc empty[] = {{nullptr}};
    static const SnmpVarDesc noReadable[] = {
        {"", "Index", 2, 0x01},
        {PRIVATE ".2.7.3.1.1", "IP", 64, 0x04},
        {PRIVATE ".2.7.3.1.2", "MAC", 73, 0x28},
        {nullptr},
    };
    static const SnmpVarDesc badOids[] = {
        {"1.3.6.1.2.1.1.5", "sysName", 76, 0x06},
        {"abc", "letters", 76, 0x06},
        {"1..3", "gap", 2, 0x06},
        {"1.3.6.99999999999", "huge", 2, 0x06},
        {nullptr},
    };
    static const SnmpVarDesc emptyOid[] = {{"", "noObject", 2, 0x06}, {nullptr}};
    struct Case
    {
        const char* name;
        const SnmpVarDesc* table;
        quint8 kind;
        int keys;
    } cases[] = {
        {"empty0", empty, 0, 0},
        {"empty2", empty, 2, 3},
        {"noReadable", noReadable, 2, 1},
        {"hugeKeys", kStaticPool, 2, 1000000},
        {"negativeKeys", kStaticPool, 3, -5},
        {"badOids0", badOids, 0, 0},
        {"badOids2", badOids, 2, 0},
        {"badOids1", badOids, 1, 0},
        {"emptyOid0", emptyOid, 0, 0},
        {"emptyOid2", emptyOid, 2, 1},
    };
    for (const Case& c : cases) {
        TestRequest t(m_sim.port(), c.table, c.kind, c.keys);
        bool ok = true;
        int rows = 0;
        try {
            bool more = t->Get(ok, true);
            // Stepping stops after 50 rows, so a walk that never ends shows up as a failed count
            // instead of a hang.
            while (more && ++rows < 50)
                more = t->Get(ok, false);
        } catch (const DeRAVAException& e) {
            EXPECT_LT(e.code(), 0) << c.name; // a value that does not fit its syntax
        }
        EXPECT_LT(rows, 50) << c.name;
        for (const DeRAVAError& report : t.reports)
            EXPECT_LT(report.Code, 0) << c.name;
        ok = true;
        try {
            // The selection names more variables than some lists hold, with one value per entry.
            t->Set(ok, false, QStringLiteral("0,1,2,3"), {"a", "b", "c", "d"});
            t->Set(ok, true);
        } catch (const DeRAVAException& e) {
            EXPECT_LT(e.code(), 0) << c.name; // a value that does not fit its syntax
        }
        const AsyncResult result = walkAsync(t);
        EXPECT_TRUE(result.done) << c.name;
        EXPECT_LT(result.rows.size(), 50u) << c.name;
        EXPECT_EQ(t->PendingCount, 0) << c.name;
    }
    // The device still answers.
    TestRequest check(m_sim.port(), kSystem, 0, 0);
    bool ok = true;
    check->Get(ok, true);
    EXPECT_TRUE(ok);
}

// Instance lists: the OIDs as written plus the instance suffix; get-next on request.
TEST_F(SnmpRequestTest, InstanceSuffixAndGetNext)
{
    startSim();
    static const SnmpVarDesc names[] = {{"1.3.6.1.2.1.1.5", "sysName", 76, 0x06}, {nullptr}};
    TestRequest t(m_sim.port(), names, 1, 0);
    // The suffix "0" is appended to each written OID, so a plain get asks for the exact instance.
    t->VarList.InstanceSuffix = QStringLiteral("0");
    bool ok = true;
    EXPECT_FALSE(t->Get(ok, true));
    EXPECT_TRUE(ok);
    EXPECT_EQ(t.value(0), QStringLiteral("Tarvo-600"));
    EXPECT_EQ(t->VarList.Item(0).LastOid, QStringLiteral("1.3.6.1.2.1.1.5.0"));

    t->VarList.InstanceSuffix.clear();
    // Without a suffix, get-next from the written OID lands on the ".0" instance, and LastOid
    // records it.
    t->UseGetNext = 1;
    EXPECT_FALSE(t->Get(ok, true));
    EXPECT_TRUE(ok);
    EXPECT_EQ(t.value(0), QStringLiteral("Tarvo-600"));
    EXPECT_EQ(t->VarList.Item(0).LastOid, QStringLiteral("1.3.6.1.2.1.1.5.0"));
    EXPECT_TRUE(t.reports.empty());
}

TEST_F(SnmpRequestTest, RequestCopiesDefaultsWhenCreated)
{
    // The globals are saved and restored before any check, so later tests see the original
    // defaults.
    const DeRAVADevice savedDevice = DefaultDevice;
    const qint32 savedTimeout = DefaultTimeout;
    DefaultDevice.Port = 1161;
    DefaultTimeout = 250;
    DeRAVARequest first;
    DefaultTimeout = 30;
    // A request copies DefaultDevice and DefaultTimeout when constructed; changing the globals
    // later does not affect requests that already exist.
    DeRAVARequest second;
    DefaultDevice = savedDevice;
    DefaultTimeout = savedTimeout;
    EXPECT_EQ(first.Device.Port, 1161);
    EXPECT_EQ(first.Timeout, 250);
    EXPECT_EQ(second.Timeout, 30);
    // A new request starts with one retry and enabled.
    EXPECT_EQ(first.Retries, 1);
    EXPECT_EQ(first.Enabled, 1);
}

} // namespace
