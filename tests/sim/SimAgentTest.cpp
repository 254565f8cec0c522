// The simulated access point's SNMP agent, checked with net-snmp's own tools.
#include "common/SimDevice.h"
#include "sim/SnmpTools.h"

#include <QUdpSocket>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Numeric OIDs without a leading dot, as the tools take them. Keys in tool output carry the dot,
// hence the '.' prepended in every lookup.
const QString kSysDescr = QStringLiteral("1.3.6.1.2.1.1.1.0");
const QString kSysName = QStringLiteral("1.3.6.1.2.1.1.5.0");

// Fixture owning one simulated device. Each helper joins toolBase, the credentials for the
// device's port, and the OIDs or var binds, then runs the tool and returns its result.
class SimAgentTest : public ::testing::Test
{
protected:
    void startDevice(const QStringList& args = {})
    {
        // On a failed start the device's error text is printed with the failure.
        ASSERT_TRUE(m_device.start(args)) << m_device.error().toStdString();
    }
    // Reads with the read community kestra by default; a test may pass another version or
    // community to check refusals.
    ToolResult get(const QStringList& oids, const QString& version = QStringLiteral("2c"),
                   const QString& name = QStringLiteral("kestra"))
    {
        return runTool(QStringLiteral("snmpget"),
                       toolBase() + community(version, name, m_device.port()) + oids);
    }
    // Writes always use the write community morelle. Var binds come as triples of OID, type letter
    // and value, with letters such as s for text, i for integer, a for an IP address and x for
    // hex.
    ToolResult set(const QStringList& varbinds, const QString& version = QStringLiteral("2c"))
    {
        return runTool(QStringLiteral("snmpset"),
                       toolBase() + community(version, QStringLiteral("morelle"), m_device.port()) +
                           varbinds);
    }
    // Walks below root with the read community, returning the OIDs in the order the agent gave
    // them.
    ToolResult walk(const QString& root, const QString& version = QStringLiteral("2c"))
    {
        return runTool(QStringLiteral("snmpwalk"),
                       toolBase() + community(version, QStringLiteral("kestra"), m_device.port()) +
                           QStringList{root});
    }

    SimDevice m_device;
};

TEST_F(SimAgentTest, AnswersV1AndV2cWithTheReadCommunity)
{
    startDevice();
    // Both versions must answer the same two values: sysDescr as text and sysObjectID as an OID.
    for (const auto& version : {QStringLiteral("1"), QStringLiteral("2c")}) {
        const auto r = get({kSysDescr, QStringLiteral("1.3.6.1.2.1.1.2.0")}, version);
        ASSERT_TRUE(r.ok()) << r.err.toStdString();
        EXPECT_EQ(r.values().value(QLatin1Char('.') + kSysDescr),
                  QStringLiteral("STRING: \"Tarvo-600 Wireless Access Point\""));
        EXPECT_EQ(r.values().value(QStringLiteral(".1.3.6.1.2.1.1.2.0")),
                  QStringLiteral("OID: .1.3.6.1.4.1.32473.11.37.15"));
    }
}

TEST_F(SimAgentTest, WrongCommunityGetsNoAnswer)
{
    startDevice();
    // With an unknown community the device stays silent, so the tool times out instead of
    // receiving an error answer.
    const auto r = get({kSysDescr}, QStringLiteral("2c"), QStringLiteral("public"));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.values().isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("Timeout"))) << r.err.toStdString();
}

TEST_F(SimAgentTest, CommunitiesCanBeChanged)
{
    // Once both communities are replaced, the default read community no longer works.
    startDevice({QStringLiteral("--read-community"), QStringLiteral("rd"),
                 QStringLiteral("--write-community"), QStringLiteral("wr")});
    EXPECT_FALSE(get({kSysDescr}).ok());
    EXPECT_TRUE(get({kSysDescr}, QStringLiteral("2c"), QStringLiteral("rd")).ok());
    const auto r = runTool(
        QStringLiteral("snmpset"),
        toolBase() + community(QStringLiteral("2c"), QStringLiteral("wr"), m_device.port()) +
            QStringList{kSysName, QStringLiteral("s"), QStringLiteral("lab")});
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
}

TEST_F(SimAgentTest, ReadCommunityCannotWrite)
{
    startDevice();
    // A set with the read community fails, and sysName keeps its starting value.
    const auto r = runTool(
        QStringLiteral("snmpset"),
        toolBase() + community(QStringLiteral("2c"), QStringLiteral("kestra"), m_device.port()) +
            QStringList{kSysName, QStringLiteral("s"), QStringLiteral("x")});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(get({kSysName}).values().value(QLatin1Char('.') + kSysName),
              QStringLiteral("STRING: \"Tarvo-600\""));
}

TEST_F(SimAgentTest, V3AuthPrivWithMd5AndShaUsers)
{
    // Each --v3-user value lists, separated by commas, the user, the auth protocol, the auth pass
    // phrase, the privacy protocol and the privacy pass phrase.
    startDevice(
        {QStringLiteral("--v3-user"), QStringLiteral("alice,MD5,alice-auth-1,DES,alice-priv-1"),
         QStringLiteral("--v3-user"), QStringLiteral("bob,SHA,bob-auth-12,DES,bob-priv-12")});
    struct Case
    {
        QString user, auth, authPass, privPass;
    };
    // Each user reads sysDescr and writes its own name into sysName. The later read with the v2c
    // community shows that the v3 write changed the same stored value.
    for (const Case& c : {Case{"alice", "MD5", "alice-auth-1", "alice-priv-1"},
                          Case{"bob", "SHA", "bob-auth-12", "bob-priv-12"}}) {
        const auto base =
            toolBase() + v3User(c.user, c.auth, c.authPass, c.privPass, m_device.port());
        const auto r = runTool(QStringLiteral("snmpget"), base + QStringList{kSysDescr});
        ASSERT_TRUE(r.ok()) << c.user.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.values().value(QLatin1Char('.') + kSysDescr).contains("Tarvo-600"));
        const auto s = runTool(QStringLiteral("snmpset"),
                               base + QStringList{kSysName, QStringLiteral("s"), c.user});
        EXPECT_TRUE(s.ok()) << s.err.toStdString();
        EXPECT_EQ(get({kSysName}).values().value(QLatin1Char('.') + kSysName),
                  QStringLiteral("STRING: \"%1\"").arg(c.user));
    }
}

TEST_F(SimAgentTest, V3WrongPassPhrasesAreRefusedWithoutData)
{
    startDevice(
        {QStringLiteral("--v3-user"), QStringLiteral("alice,MD5,alice-auth-1,DES,alice-priv-1")});
    struct Case
    {
        QString auth, authPass, privPass;
    };
    // The cases are a wrong auth pass phrase, a wrong auth protocol and a wrong privacy pass
    // phrase. Each must fail, and no output may show the device's description.
    for (const Case& c :
         {Case{"MD5", "wrong-auth-1", "alice-priv-1"}, Case{"SHA", "alice-auth-1", "alice-priv-1"},
          Case{"MD5", "alice-auth-1", "wrong-priv-1"}}) {
        const auto r =
            runTool(QStringLiteral("snmpget"), toolBase() +
                                                   v3User(QStringLiteral("alice"), c.auth,
                                                          c.authPass, c.privPass, m_device.port()) +
                                                   QStringList{kSysDescr});
        EXPECT_FALSE(r.ok()) << c.authPass.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("Tarvo-600"))) << r.out.toStdString();
    }
}

TEST_F(SimAgentTest, RefusedSetsGetTheErrorOfTheirVersion)
{
    startDevice();
    struct Case
    {
        const char* what;
        QString version;
        QStringList varbind;
        QString reason;
    };
    // These tails match the names in the walk list below: 1.1.1.1.1 is hSSID, 1.1.1.2.1
    // hSSIDBroadcast, 1.1.1.4.1 hChannelList and 2.3.1.6.1 adBeaconInterval.
    const QString ssid = priv("1.1.1.1.1");
    const QString broadcast = priv("1.1.1.2.1");
    const QString channelList = priv("1.1.1.4.1");
    const QString rootMac = priv("2.1.1.3.1");
    const QString beacon = priv("2.3.1.6.1");
    // The same faults give v2c errors (wrongValue, wrongLength, wrongType, notWritable,
    // noCreation) and their v1 counterparts (badValue, readOnly, noSuchName). An SSID of 33
    // characters is too long. "0011223344" is ten hex digits, so five bytes. Static pool row 17
    // and arc 77 do not exist.
    const Case cases[] = {
        {"enum out of list", "2c", {broadcast, "i", "7"}, "wrongValue"},
        {"range", "2c", {beacon, "i", "19"}, "wrongValue"},
        {"text too long", "2c", {ssid, "s", QString(33, QLatin1Char('x'))}, "wrongLength"},
        {"empty ssid", "2c", {ssid, "s", ""}, "wrongLength"},
        {"leading blank", "2c", {ssid, "s", " lab"}, "wrongValue"},
        {"MAC of 5 bytes", "2c", {rootMac, "x", "0011223344"}, "wrongLength"},
        {"integer for a text", "2c", {ssid, "i", "5"}, "wrongType"},
        {"text for an integer", "2c", {broadcast, "s", "1"}, "wrongType"},
        {"read-only object", "2c", {channelList, "s", "1 2"}, "notWritable"},
        {"enum under v1", "1", {broadcast, "i", "7"}, "badValue"},
        {"type under v1", "1", {broadcast, "s", "1"}, "badValue"},
        {"length under v1", "1", {ssid, "s", QString(33, QLatin1Char('x'))}, "badValue"},
        {"read-only under v1", "1", {channelList, "s", "1 2"}, "readOnly"},
        {"no such row", "2c", {priv("2.7.3.1.1.17"), "a", "1.2.3.4"}, "noCreation"},
        {"no such object", "2c", {priv("2.77.1.0"), "i", "1"}, "noCreation"},
        {"no such object under v1", "1", {priv("2.77.1.0"), "i", "1"}, "noSuchName"},
    };
    for (const Case& c : cases) {
        const auto r = set(c.varbind, c.version);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_TRUE(r.err.contains(c.reason)) << c.what << ": " << r.err.toStdString();
    }
    // Nothing of it reached the device.
    const auto values = get({ssid, broadcast, beacon}).values();
    // The values read back are the starting values, so no refused set changed anything.
    EXPECT_EQ(values.value(QLatin1Char('.') + ssid), QStringLiteral("STRING: \"Tarvo600\""));
    EXPECT_EQ(values.value(QLatin1Char('.') + broadcast), QStringLiteral("INTEGER: 1"));
    EXPECT_EQ(values.value(QLatin1Char('.') + beacon), QStringLiteral("INTEGER: 100"));
}

// Writes to named objects refused as a failing device would; other objects still change.
TEST_F(SimAgentTest, RefusedObjectsRefuseEveryWrite)
{
    // A bare --refuse-set name fails writes with wrongValue. A :commitFailed suffix fails them at
    // commit instead, which v1 reports as genErr.
    startDevice({"--refuse-set", "hSSID", "--refuse-set", "adBeaconInterval:commitFailed"});
    const QString ssid = priv("1.1.1.1.1");
    const QString beacon = priv("2.3.1.6.1");
    const QString dtim = priv("2.3.1.7.1");
    struct Case
    {
        QString version;
        QStringList varbind;
        QString reason;
    };
    // The last case puts a DTIM write that is acceptable on its own beside the refused beacon, and
    // the whole set still fails with commitFailed.
    const Case cases[] = {
        {"2c", {ssid, "s", "Changed"}, "wrongValue"},
        {"1", {ssid, "s", "Changed"}, "badValue"},
        {"2c", {beacon, "i", "200"}, "commitFailed"},
        {"1", {beacon, "i", "200"}, "genErr"},
        {"2c", {dtim, "i", "3", beacon, "i", "200"}, "commitFailed"},
    };
    for (const Case& c : cases) {
        const auto r = set(c.varbind, c.version);
        EXPECT_FALSE(r.ok()) << c.varbind.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.reason)) << r.err.toStdString();
    }
    // DTIM alone still takes a write, while the refused objects keep their starting values.
    EXPECT_TRUE(set({dtim, "i", "3"}).ok());
    const auto values = get({ssid, beacon, dtim}).values();
    EXPECT_EQ(values.value(QLatin1Char('.') + ssid), QStringLiteral("STRING: \"Tarvo600\""));
    EXPECT_EQ(values.value(QLatin1Char('.') + beacon), QStringLiteral("INTEGER: 100"));
    EXPECT_EQ(values.value(QLatin1Char('.') + dtim), QStringLiteral("INTEGER: 3"));
}

TEST_F(SimAgentTest, FailedMultiVariableSetChangesNothing)
{
    startDevice();
    const QString ssid = priv("1.1.1.1.1");
    const QString contact = QStringLiteral("1.3.6.1.2.1.1.4.0");
    const QString dtim = priv("2.3.1.7.1");
    // DTIM 256 is the bad value. The error must name DTIM as the failed object, and the SSID and
    // contact in the same request must stay unchanged.
    const auto r = set({ssid, "s", "Changed", contact, "s", "ops", dtim, "i", "256"});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.err.contains(QStringLiteral("wrongValue"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Failed object: .") + dtim)) << r.err.toStdString();
    const auto values = get({ssid, contact, dtim}).values();
    EXPECT_EQ(values.value(QLatin1Char('.') + ssid), QStringLiteral("STRING: \"Tarvo600\""));
    EXPECT_EQ(values.value(QLatin1Char('.') + contact), QStringLiteral("\"\"")); // empty text
    EXPECT_EQ(values.value(QLatin1Char('.') + dtim), QStringLiteral("INTEGER: 1"));
    // dumpState is checked too, so the change must be absent from the stored state and not only
    // hidden from gets.
    EXPECT_FALSE(m_device.dumpState().contains(QStringLiteral("\"Changed\"")));

    // The same set without the bad value goes through whole.
    ASSERT_TRUE(set({ssid, "s", "Changed", contact, "s", "ops", dtim, "i", "3"}).ok());
    const auto after = get({ssid, contact, dtim}).values();
    EXPECT_EQ(after.value(QLatin1Char('.') + ssid), QStringLiteral("STRING: \"Changed\""));
    EXPECT_EQ(after.value(QLatin1Char('.') + dtim), QStringLiteral("INTEGER: 3"));
}

TEST_F(SimAgentTest, AliasInstancesShareOneValue)
{
    startDevice();
    struct Case
    {
        QString a, b, value;
    };
    // Each pair is two instances of one object. A write to the second must show on both, in either
    // direction of .0 and .1.
    for (const Case& c : {Case{priv("2.1.1.1.1"), priv("2.1.1.1.0"), "3"},
                          Case{priv("2.3.1.11.0"), priv("2.3.1.11.1"), "2"},
                          Case{priv("2.5.1.1.6.1"), priv("2.5.1.1.6.0"), "7200"},
                          Case{priv("2.9.1.1.1.0"), priv("2.9.1.1.1.1"), "1"}}) {
        ASSERT_TRUE(set({c.b, "i", c.value}).ok()) << c.b.toStdString();
        const auto values = get({c.a, c.b}).values();
        EXPECT_EQ(values.value(QLatin1Char('.') + c.a), QStringLiteral("INTEGER: ") + c.value);
        EXPECT_EQ(values.value(QLatin1Char('.') + c.b), QStringLiteral("INTEGER: ") + c.value);
    }
}

TEST_F(SimAgentTest, MaskedKeyLeavesTheStoredKeyUnchanged)
{
    startDevice();
    const QString key = priv("2.9.2.1.7.1.2");
    // Twenty-six hex digits set the key. Twenty-six asterisks are taken as a masked key and leave
    // it unchanged, and five characters are not a key length.
    ASSERT_TRUE(set({key, "s", "0123456789abcdef0123456789"}).ok());
    ASSERT_TRUE(set({key, "s", "**************************"}).ok());
    EXPECT_EQ(get({key}).values().value(QLatin1Char('.') + key),
              QStringLiteral("STRING: \"0123456789abcdef0123456789\""));
    EXPECT_FALSE(set({key, "s", "12345"}).ok()); // not a key length
}

TEST_F(SimAgentTest, TableWalksGiveEveryRowOfEveryColumn)
{
    startDevice();
    // Multi-SSID: 8 rows indexed 1.m
    auto r = walk(priv("2.9.2.1.3"));
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    QStringList expected;
    for (int m = 1; m <= 8; ++m)
        expected << QStringLiteral(".%1.1.%2").arg(priv("2.9.2.1.3")).arg(m);
    EXPECT_EQ(r.oids(), expected);
    EXPECT_EQ(r.values().value(expected[1]), QStringLiteral("STRING: \"Guest1\""));

    // Static pool: 8 columns of equal length, written row by row.
    ASSERT_TRUE(
        set({priv("2.7.3.1.1.5"), "a", "192.168.0.150", priv("2.7.3.1.2.5"), "x", "00A0C5AABBCC",
             priv("2.7.3.1.7.5"), "s", "lab", priv("2.7.3.1.8.5"), "i", "1"})
            .ok());
    r = walk(priv("2.7.3"));
    ASSERT_TRUE(r.ok());
    // 8 columns times 16 rows gives 128 OIDs. The written row shows the IP as an IpAddress and the
    // MAC as spaced hex bytes.
    EXPECT_EQ(r.oids().size(), 8 * 16);
    EXPECT_EQ(r.values().value(QLatin1Char('.') + priv("2.7.3.1.1.5")),
              QStringLiteral("IpAddress: 192.168.0.150"));
    EXPECT_EQ(r.values().value(QLatin1Char('.') + priv("2.7.3.1.2.5")),
              QStringLiteral("Hex-STRING: 00 A0 C5 AA BB CC "));

    // Data rates: exactly 12 rows under the column with radio 1.
    r = walk(priv("2.13.1.2.1"));
    EXPECT_EQ(r.oids().size(), 12);
}

TEST_F(SimAgentTest, SiteSurveyAndClientCollectionFillTheirTables)
{
    startDevice({"--fixed-traffic"});
    // Setting adRefresh to 1 runs the site survey. The results table has six columns, so the OID
    // count divided by 6 gives the rows, and the product check shows that no column is short.
    ASSERT_TRUE(set({priv("2.8.1.1.1.0"), "i", "1"}).ok());
    auto r = walk(priv("2.8.2.1"));
    ASSERT_TRUE(r.ok());
    const int rows = static_cast<int>(r.oids().size()) / 6;
    EXPECT_GE(rows, 3);
    EXPECT_EQ(r.oids().size(), rows * 6); // every column has the same rows

    // Setting adGetClient to 1 fills the client table, whose MAC column then has four rows.
    ASSERT_TRUE(set({priv("4.5.1.1.1.1"), "i", "1"}).ok());
    r = walk(priv("4.5.2.1.2"));
    EXPECT_EQ(r.oids().size(), 4);
    EXPECT_EQ(r.values().value(QLatin1Char('.') + priv("4.5.2.1.2.3")),
              QStringLiteral("Hex-STRING: 00 00 00 00 00 00 ")); // a free row
}

TEST_F(SimAgentTest, WalkOfThePrivateMibListsEveryObject)
{
    startDevice();
    // Every object the module uses; ".*" = a table column or a group of fixed instances.
    const char* const expected[] = {
        "1.1.1.1.1",      // hSSID
        "1.1.1.2.1",      // hSSIDBroadcast
        "1.1.1.3.1",      // hChannel
        "1.1.1.4.1",      // hChannelList
        "1.1.1.5.1",      // hRadioFrequency
        "1.2.1.0",        // hGetIPFrom
        "1.2.2.0",        // hIPAddress
        "1.2.3.0",        // hSubnetMask
        "1.2.4.0",        // hDefaultGateway
        "2.1.1.1.0",      // adAPMode (instance .0 alias)
        "2.1.1.1.1",      // adAPMode
        "2.1.1.3.1",      // adAPRRootAPMACAddress
        "2.1.1.4.1",      // adAPCRootAPMACAddress
        "2.2.1.2.1.*",    // adPtPRemoteAPMACAddress
        "2.3.1.1.1",      // adFrequency
        "2.3.1.4.1",      // adDataRate
        "2.3.1.5.1",      // adDataRateList
        "2.3.1.6.1",      // adBeaconInterval
        "2.3.1.7.1",      // adDTIM
        "2.3.1.8.1",      // adFragmentLength
        "2.3.1.9.1",      // adRTSLength
        "2.3.1.10.1",     // adTransmitPower
        "2.3.1.11.0",     // adSuperMode
        "2.3.1.11.1",     // adSuperMode (instance .1 alias)
        "2.3.1.12.1",     // adRadioWave
        "2.3.1.13.1",     // ad80211gonly
        "2.3.1.14.1",     // adAutoChannelScan
        "2.3.1.15.0",     // adDynamicChannelList
        "2.3.1.16.0",     // adStaticChannelList
        "2.3.1.17.0",     // adWMM
        "2.3.1.19.0",     // adPreamble
        "2.3.1.99.1",     // adXR
        "2.4.1.1.1.1",    // adAccSettingWirelessAccessControl
        "2.4.2.1.2.1.*",  // MAC Address (MAC access list)
        "2.4.3.1.1.1",    // adInternalStationConnection
        "2.4.3.1.2.1",    // adEthernet2WLANAccess
        "2.5.1.1.1.1",    // adSecAuthentication-a
        "2.5.1.1.1.2",    // adSecAuthentication-g
        "2.5.1.1.2.1",    // adSecEncryption-a
        "2.5.1.1.3.1",    // adSecValidKey-a
        "2.5.1.1.4.1",    // adSecPassPhrase
        "2.5.1.1.5.1",    // adSecCipherType
        "2.5.1.1.6.0",    // adSecGroupKeyUpdateInterval (instance .0 alias)
        "2.5.1.1.6.1",    // adSecGroupKeyUpdateInterval
        "2.5.1.1.7.0",    // adSecKeyType
        "2.5.2.1.0",      // Sec DNS IP Address
        "2.5.2.2.0",      // Sec DNS
        "2.5.2.3.0",      // Sec RADIUS Server (adSecRADIUSServer)
        "2.5.2.4.0",      // Sec RADIUS Port (adSecRADIUSPort)
        "2.5.2.5.0",      // Sec RADIUS Secret (adSecRADIUSSecret)
        "2.5.3.1.1.1.*",  // adSecKey-80211a-k
        "2.6.1.0",        // LoadBalance
        "2.6.2.0",        // UserLimit(0-64)
        "2.6.4.0",        // LinkIntegrate
        "2.6.5.0",        // EthernetLinkStatus
        "2.7.1.0",        // Dynamic IP Function
        "2.7.2.1.0",      // Dynamic IP Start
        "2.7.2.2.0",      // Dynamic Range
        "2.7.2.3.0",      // Dynamic Mask
        "2.7.2.4.0",      // Dynamic Gateway
        "2.7.2.5.0",      // Dynamic Wins
        "2.7.2.6.0",      // Dynamic Dns
        "2.7.2.7.0",      // Dynamic Domain
        "2.7.2.8.0",      // Dynamic Lease
        "2.7.2.9.0",      // Dynamic Status
        "2.7.3.1.1.*",    // IP (static pool)
        "2.7.3.1.2.*",    // MAC
        "2.7.3.1.3.*",    // Mask
        "2.7.3.1.4.*",    // Gateway
        "2.7.3.1.5.*",    // DNS
        "2.7.3.1.6.*",    // Wins
        "2.7.3.1.7.*",    // Domain
        "2.7.3.1.8.*",    // Status
        "2.7.4.1.1.1.*",  // Current Dynamic MAC
        "2.7.4.1.1.2.*",  // Current Dynamic Assigned IP
        "2.7.4.1.1.3.*",  // Current Dynamic Lease
        "2.7.4.2.1.1.*",  // Current Static MAC
        "2.7.4.2.1.2.*",  // Current Static Assigned IP
        "2.8.1.1.1.0",    // adRefresh
        "2.8.2.1.2.*",    // Type
        "2.8.2.1.3.*",    // Channel
        "2.8.2.1.4.*",    // Signal (%)
        "2.8.2.1.5.*",    // BSSID
        "2.8.2.1.6.*",    // Security
        "2.8.2.1.7.*",    // SSID
        "2.9.1.1.1.0",    // adVlanState
        "2.9.1.1.1.1",    // adVlanState (instance .1 alias)
        "2.9.2.1.1.1.*",  // adMSSIDIndex
        "2.9.2.1.2.1.*",  // adMSSIDIdvState (called adMSSIDState in 5.2/5.4)
        "2.9.2.1.3.1.*",  // adMSSIDSSID
        "2.9.2.1.4.1.*",  // adMSSIDAuth
        "2.9.2.1.5.1.*",  // adMSSIDEncryption
        "2.9.2.1.6.1.*",  // adMSSIDKeyIndex
        "2.9.2.1.7.1.*",  // adMSSIDKey
        "2.9.2.1.8.1.*",  // adVlanTagID
        "2.9.2.1.11.1.*", // adMSSIDCipherType
        "2.9.2.1.12.1.*", // adMSSIDPassPhrase
        "2.9.2.1.13.1.*", // adMSSIDKeyType
        "2.9.3.1.1.0",    // adMSSIDState (multi-SSID function switch)
        "2.11.1.0",       // adSystemLevel
        "2.11.2.0",       // adWirelessLevel
        "2.11.3.0",       // adNoticeLevel
        "2.11.4.0",       // adTFTPServerIP
        "2.11.5.0",       // adLogFileName
        "2.11.6.0",       // adGetLog
        "2.11.8.0",       // adRemoteLogState
        "2.11.9.0",       // adLogServerIP
        "2.11.10.0",      // adClearLocalLog
        "2.13.1.1.1.*",   // adDataRateControlIndex
        "2.13.1.2.1.*",   // adDataRateStatus
        "2.14.1.2.1",     // adDatarateControlstatus
        "3.1.1.0",        // UserName
        "3.1.2.0",        // Password
        "3.1.3.1.0",      // admManagerIPStatus
        "3.1.3.2.1.1.*",  // managerIP
        "3.1.4.1.0",      // admTrapServerIP
        "3.1.4.2.0",      // admUserStaNotify
        "3.2.1.0",        // sysRestart / Restart
        "3.2.2.0",        // FactoryDefault
        "3.3.1.0",        // remotesrvip
        "3.3.2.0",        // remotefilename
        "3.3.4.0",        // tftpcommand
        "3.3.5.0",        // upgradesettingcommand
        "3.4.1.0",        // telnet
        "3.4.2.0",        // timeout
        "3.4.3.0",        // ssh
        "4.1.1.1.0",      // stFirmwareVersion / Firmware Version
        "4.1.1.2.0",      // MAC Address
        "4.1.1.3.0",      // Get IP From
        "4.1.1.4.0",      // IP Address
        "4.1.1.5.0",      // Subnet Mask
        "4.1.1.6.0",      // Default Gateway
        "4.2.1.1.1",      // stSSID
        "4.2.1.2.1",      // stChannel
        "4.2.1.3.1",      // stSuperMode
        "4.2.1.4.1",      // stDataRate
        "4.2.1.5.1",      // stSecLevelAuth
        "4.2.1.6.1",      // stSecLevelPriv
        "4.3.1.1.1.1",    // TrSuccessRate
        "4.3.1.1.2.1",    // TrRetryRate
        "4.3.1.1.3.1",    // RxSuccessRate
        "4.3.1.1.4.1",    // RxDuplicateRate
        "4.3.1.1.5.1",    // RTSSuccessCount
        "4.3.1.1.6.1",    // RTSFailureCount
        "4.3.1.1.7.1",    // TrFrameCount
        "4.3.1.1.8.1",    // MuticastTrFrameCount
        "4.3.1.1.9.1",    // TrErrorCount
        "4.3.1.1.10.1",   // TrTotalRetryCount
        "4.3.1.1.11.1",   // TrMutiRetryCount
        "4.3.1.1.12.1",   // RxFrameCount
        "4.3.1.1.13.1",   // MuticastRxFrameCount
        "4.3.1.1.14.1",   // RxFrameFCSErrorCount
        "4.3.1.1.15.1",   // RxFrameDulicateCount
        "4.3.1.1.16.1",   // AckRxFailureCount
        "4.3.1.1.17.1",   // WEPExcludedFrameCount
        "4.3.1.1.18.1",   // WEPICVErrorCount
        "4.5.1.1.1.1",    // adGetClient
        "4.5.2.1.1.*",    // Index (client table key)
        "4.5.2.1.2.*",    // Client MAC Address
        "4.5.2.1.3.*",    // Band
        "4.5.2.1.4.*",    // Authentication
        "4.5.2.1.5.*",    // Signal
        "4.5.2.1.6.*",    // Power Saving Mode
        "4.5.2.1.7.*",    // SSID
        "99.1.1.1.0",     // apmodes
        "99.1.1.2.0",     // turbomodes
        "99.1.1.5.0",     // codebase
        "99.1.1.6.0",     // countrycode
        "99.1.1.7.0",     // clientinfosupported
        "99.1.1.9.0",     // mssidsupported
        "99.1.1.10.0",    // rogueapsupported
        "99.1.1.11.0",    // syslogsupported
        "99.1.1.13.0",    // mssidisolatedsecurity
        "99.1.1.14.0",    // mssidindication
        "99.1.1.15.0",    // keytypeselection
        "99.1.1.16.0",    // clustersupported
        "99.1.1.17.0",    // greenpacketsupported
        "99.1.1.28.0",    // functionversion
        "99.1.1.29.0",    // ssidbroadcast80211gsupport
        "99.1.1.30.0",    // repeaterturbomodessupport
        "99.1.1.40.0",    // dataratecontrolsupport
        "99.1.1.44.0",    // trapSupported
        "99.1.1.49.0",    // mssidAndWdssupport
        "99.1.1.50.0",    // repeaterWpasupport
        "99.1.1.51.0",    // apmodestringchangeSupported
    };
    // Each entry must appear in the walk. A tail ending in ".*" loses only the asterisk, so its
    // trailing dot stays: 2.7.3.1.1.* matches 2.7.3.1.1.5 but not 2.7.3.1.10.
    const auto r = walk(kPrivate);
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    const QStringList oids = r.oids();
    for (const char* tail : expected) {
        QString want = QStringLiteral(".") + priv(QString::fromLatin1(tail));
        bool found = false;
        if (want.endsWith(QStringLiteral(".*"))) {
            want.chop(1);
            for (const auto& oid : oids)
                found = found || oid.startsWith(want);
        } else {
            found = oids.contains(want);
        }
        EXPECT_TRUE(found) << "missing from the walk: " << want.toStdString();
    }
    // Strictly increasing, so a manager's walk ends.
    const auto arcs = [](const QString& oid) {
        std::vector<unsigned long> out;
        for (const auto& part : oid.mid(1).split(QLatin1Char('.')))
            out.push_back(part.toULong());
        return out;
    };
    // Each OID must compare strictly greater than the one before it, so there are no repeats or
    // backward steps.
    for (int i = 1; i < oids.size(); ++i)
        EXPECT_LT(arcs(oids[i - 1]), arcs(oids[i])) << oids[i].toStdString();
}

TEST_F(SimAgentTest, WalkCrossesFromTheSystemGroupToThePrivateMib)
{
    startDevice();
    // The full walk must be exactly the six system group OIDs followed by the private walk, so
    // nothing lies between them and getnext crosses the gap.
    const auto all = walk(QStringLiteral("1.3.6.1"));
    const auto system = walk(QStringLiteral("1.3.6.1.2.1.1"));
    const auto privateMib = walk(kPrivate);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(system.oids().size(), 6);
    EXPECT_EQ(all.oids(), system.oids() + privateMib.oids());
}

TEST_F(SimAgentTest, EmptySetIsAnsweredWithoutError)
{
    startDevice();
    // SNMPv2c SetRequest, community "morelle", request-id 5, no variable bindings.
    const QByteArray request = QByteArray::fromHex("30190201010407"
                                                   "6d6f72656c6c65"
                                                   "a30b020105020100020100"
                                                   "3000");
    // Port 0 lets the system pick a free loopback port, and the answer comes back to this socket.
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
    socket.writeDatagram(request, QHostAddress::LocalHost, m_device.port());
    ASSERT_TRUE(socket.waitForReadyRead(2000));
    // The buffer is sized to the pending datagram before reading, so the whole answer fits.
    QByteArray answer(socket.pendingDatagramSize(), Qt::Uninitialized);
    socket.readDatagram(answer.data(), answer.size());
    // GetResponse carrying request-id 5, error-status 0, error-index 0.
    EXPECT_TRUE(answer.toHex().contains("a20b020105020100020100")) << answer.toHex().toStdString();
}

TEST_F(SimAgentTest, EndOfTheMibUnderV1AndV2c)
{
    startDevice();
    // The last object in the walk list above. A getnext past it gives endOfMibView under v2c,
    // reported as no more variables, and a noSuchName error under v1.
    const QString last = priv("99.1.1.51.0");
    auto r = runTool(
        QStringLiteral("snmpgetnext"),
        toolBase() + community(QStringLiteral("2c"), QStringLiteral("kestra"), m_device.port()) +
            QStringList{last});
    EXPECT_TRUE(r.out.contains(QStringLiteral("No more variables left"))) << r.out.toStdString();
    r = runTool(QStringLiteral("snmpgetnext"),
                toolBase() +
                    community(QStringLiteral("1"), QStringLiteral("kestra"), m_device.port()) +
                    QStringList{last});
    EXPECT_TRUE(r.err.contains(QStringLiteral("noSuchName"))) << r.err.toStdString();
}

TEST_F(SimAgentTest, ProfilesAndOverridesSetTheCapabilities)
{
    const QString firmware = priv("4.1.1.1.0");
    const QString mssid = priv("99.1.1.9.0");
    const QString green = priv("99.1.1.17.0");
    struct Case
    {
        QString profile, firmware, mssid;
    };
    // Each profile gives its own firmware version and mssidsupported value. The device is stopped
    // before the next profile starts it again.
    for (const Case& c : {Case{"A", "2.40", "1"}, Case{"B", "2.40", "1"}, Case{"C", "2.30", "0"},
                          Case{"D", "1.5", "0"}}) {
        startDevice({QStringLiteral("--profile"), c.profile});
        const auto values = get({firmware, mssid}).values();
        EXPECT_EQ(values.value(QLatin1Char('.') + firmware),
                  QStringLiteral("STRING: \"%1\"").arg(c.firmware));
        EXPECT_EQ(values.value(QLatin1Char('.') + mssid), QStringLiteral("INTEGER: ") + c.mssid);
        m_device.stop();
    }
    // --cap changes a capability and --set changes a named value, both on top of profile A.
    startDevice({QStringLiteral("--profile"), QStringLiteral("A"), QStringLiteral("--cap"),
                 QStringLiteral("greenpacketsupported=0"), QStringLiteral("--set"),
                 QStringLiteral("stFirmwareVersion=2.20")});
    const auto values = get({firmware, green}).values();
    EXPECT_EQ(values.value(QLatin1Char('.') + firmware), QStringLiteral("STRING: \"2.20\""));
    EXPECT_EQ(values.value(QLatin1Char('.') + green), QStringLiteral("INTEGER: 0"));
}

TEST_F(SimAgentTest, AbsentObjectsAnswerAsConfigured)
{
    const QString wmm = priv("2.3.1.17.0");
    // By default, an absent object answers a v2c get with No Such Object in a successful response,
    // and a v1 get with noSuchName. With --absent-error even v2c gets a noSuchName error.
    startDevice({QStringLiteral("--absent"), QStringLiteral("adWMM")});
    auto r = get({wmm});
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.out.contains(QStringLiteral("No Such Object"))) << r.out.toStdString();
    r = get({wmm}, QStringLiteral("1"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("noSuchName"))) << r.err.toStdString();
    m_device.stop();

    startDevice(
        {QStringLiteral("--absent"), QStringLiteral("adWMM"), QStringLiteral("--absent-error")});
    r = get({wmm});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.err.contains(QStringLiteral("noSuchName"))) << r.err.toStdString();
}

} // namespace
