/*
 * Checks how StartupParameters applies command-line switches and per-address profile files to the
 * device, scope and security objects a session starts with. Each case writes its profiles into a
 * fresh temporary folder, builds new Defaults, runs Apply with that folder and compares every
 * field with an Expected whose members start at the same defaults, so a case lists only what it
 * changes. Switches are a slash, a letter and a value; the profile is the file named after the /I
 * address plus ".cfg", read again before each later parameter. Integers that cannot be read, from
 * a switch or a profile, must throw InvalidInteger.
 */
#include "device/StartupParameters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {
// The session defaults as the session initialisation leaves them.
struct Defaults
{
    DeRAVADevice device{QStringLiteral("127.0.0.1"), 161};
    DeRAVAScope scope;
    DeRAVASecurity security;
    // These values must match Expected's member defaults, since each case lists only the fields it
    // changes.
    Defaults()
    {
        security.Version = 0;
        security.ReadCommunity = QStringLiteral("kestra");
        security.WriteCommunity = QStringLiteral("morelle");
        security.SecurityModel = 1;
        security.SecurityLevel = 1;
        security.AuthProtocol = 1;
        security.PrivProtocol = 1;
    }
};

struct Expected
{
    // What parameters.deviceAddress() reports: empty until an /I switch sets it, while
    // targetAddress is the device's Address, which starts at 127.0.0.1.
    QString deviceAddress;
    QString targetAddress = QStringLiteral("127.0.0.1");
    int port = 161;
    int version = 0;
    QString read = QStringLiteral("kestra");
    QString write = QStringLiteral("morelle");
    int model = 1;
    int level = 1;
    int auth = 1;
    int priv = 1;
    QString contextName;
    QString contextEngine;
    QString securityName;
    QString authPass;
    QString privPass;
};

struct Case
{
    const char* name;
    QStringList parameters;
    // Profile files in the profile folder: file name -> contents.
    QList<QPair<QString, QByteArray>> profiles;
    Expected expected;
};

QByteArray profile(const QByteArray& keys)
{
    return "[Program Information]\n" + keys;
}

std::vector<Case> cases()
{
    std::vector<Case> list;
    {
        Case c{
            "address and communities, no profile", {"/I10.1.1.1", "/Rpublic", "/Wprivate"}, {}, {}};
        c.expected.deviceAddress = c.expected.targetAddress = "10.1.1.1";
        c.expected.read = "public";
        c.expected.write = "private";
        list.push_back(c);
    }
    {
        Case c{"profile levels and protocols count from 0",
               {"/I10.1.1.1", "/Rpublic"},
               {{"10.1.1.1.cfg", profile("AgentPort=1161\nVersion=3\nSecurityModel=3\n"
                                         "SecurityLevel=2\nAuthProtocol=1\nPrivProtocol=1\n"
                                         "SecurityName=admin\nAuthPassword=authpass1\n"
                                         "PrivPassword=privpass1\nContextName=ctx\n"
                                         "ContextEngineID=8000\n")}},
               {}};
        // The profile numbers levels and protocols from 0 and the session from 1, so
        // SecurityLevel=2 becomes 3 and AuthProtocol=1 and PrivProtocol=1 become 2; Version and
        // SecurityModel are taken as they are, and AgentPort sets the port.
        auto& e = c.expected;
        e.deviceAddress = e.targetAddress = "10.1.1.1";
        e.port = 1161;
        e.version = 3;
        e.read = "public";
        e.model = 3;
        e.level = 3;
        e.auth = 2;
        e.priv = 2;
        e.securityName = "admin";
        e.authPass = "authpass1";
        e.privPass = "privpass1";
        e.contextName = "ctx";
        e.contextEngine = "8000";
        list.push_back(c);
    }
    {
        // A 0, from the profile or from /a0 and /l0, means nothing chosen, so the session's 1
        // stays; the profile's Version=3 sets the version without a /v3 switch.
        Case c{"zero levels in the profile and /a0 keep the session's 1",
               {"/I10.1.1.1", "/a0", "/l0"},
               {{"10.1.1.1.cfg", profile("AgentPort=161\nVersion=3\nSecurityModel=3\n"
                                         "SecurityLevel=0\nAuthProtocol=0\nPrivProtocol=0\n")}},
               {}};
        c.expected.deviceAddress = c.expected.targetAddress = "10.1.1.1";
        c.expected.version = 3;
        c.expected.model = 3;
        list.push_back(c);
    }
    {
        // Blank means nothing chosen, like 0: what the session holds stays.
        Case c{"blank levels and protocols in the profile keep what was set",
               {"/I10.1.1.1", "/v3", "/l1", "/Rpublic"},
               {{"10.1.1.1.cfg", profile("AgentPort=161\nVersion=3\nSecurityModel=3\n"
                                         "SecurityLevel=\nAuthProtocol=  \nPrivProtocol=\n")}},
               {}};
        c.expected.deviceAddress = c.expected.targetAddress = "10.1.1.1";
        c.expected.version = 3;
        c.expected.model = 3;
        // The switch /l1 gives level 2 by the same count from 0, and reading the profile again
        // before /Rpublic keeps it because its values are blank.
        c.expected.level = 2;
        c.expected.read = "public";
        list.push_back(c);
    }
    {
        // The profile is read again before each parameter that follows /I, so its Version=3 read
        // before /Rpublic replaces the /v1 given earlier.
        Case c{"the profile is read again before a later parameter",
               {"/I10.1.1.1", "/v1", "/Rpublic"},
               {{"10.1.1.1.cfg", profile("AgentPort=161\nVersion=3\nSecurityModel=3\n")}},
               {}};
        c.expected.deviceAddress = c.expected.targetAddress = "10.1.1.1";
        c.expected.version = 3;
        c.expected.model = 3;
        c.expected.read = "public";
        list.push_back(c);
    }
    {
        // Nothing follows /v1, so no later reading of the profile undoes it and the version ends
        // at 1, while SecurityModel 3 from the profile stays.
        Case c{"a version switch given last wins",
               {"/I10.1.1.1", "/Rpublic", "/v1"},
               {{"10.1.1.1.cfg", profile("AgentPort=161\nVersion=3\nSecurityModel=3\n")}},
               {}};
        c.expected.deviceAddress = c.expected.targetAddress = "10.1.1.1";
        c.expected.version = 1;
        c.expected.model = 3;
        c.expected.read = "public";
        list.push_back(c);
    }
    {
        // With the version at 1 the SNMPv3 switches /t, /n and /a change nothing, so port,
        // security name and auth protocol keep their defaults.
        Case c{"SNMPv3 switches ignored without the condition",
               {"/I10.1.1.1", "/v1", "/t1161", "/nuser", "/a2"},
               {},
               {}};
        c.expected.deviceAddress = c.expected.targetAddress = "10.1.1.1";
        c.expected.version = 1;
        list.push_back(c);
    }
    {
        // Under /v3, /t sets the port and /m is taken as it is, while /l2, /a2 and /p1 count from
        // 0 and become 3, 3 and 2.
        Case c{"SNMPv3 switches under /v3",
               {"/I127.0.0.5", "/v3", "/t1161", "/cctx", "/dengine", "/m3", "/l2", "/nuser",
                "/Aauthpass1", "/Pprivpass1", "/a2", "/p1"},
               {},
               {}};
        auto& e = c.expected;
        e.deviceAddress = e.targetAddress = "127.0.0.5";
        e.version = 3;
        e.port = 1161;
        e.contextName = "ctx";
        e.contextEngine = "engine";
        e.model = 3;
        e.level = 3;
        e.securityName = "user";
        e.authPass = "authpass1";
        e.privPass = "privpass1";
        e.auth = 3;
        e.priv = 2;
        list.push_back(c);
    }
    {
        // A parameter is one switch whose value runs to its end: /W inside the /R value is plain
        // text, so the write community stays, and the x before /I does not stop the address being
        // set.
        Case c{
            "a value containing another switch", {"/I10.1.1.1", "/Rab/Wcd", "x/I1.2.3.4"}, {}, {}};
        c.expected.deviceAddress = c.expected.targetAddress = "1.2.3.4";
        c.expected.read = "ab/Wcd";
        list.push_back(c);
    }
    {
        // Before /I the address is empty, so the profile looked up is ".cfg" and gives port 2000
        // and version 1; after /I there is no 10.1.1.1.cfg, and a missing profile leaves those
        // values as they are.
        Case c{"address given late: earlier parameters read the profile named \".cfg\"",
               {"/Rfirst", "/I10.1.1.1", "/Wsecond"},
               {{".cfg", profile("AgentPort=2000\nVersion=1\nSecurityModel=1\n")}},
               {}};
        c.expected.deviceAddress = c.expected.targetAddress = "10.1.1.1";
        c.expected.port = 2000;
        c.expected.version = 1;
        c.expected.read = "first";
        c.expected.write = "second";
        list.push_back(c);
    }
    {
        Case c{"no address parameter", {"/Rpublic", "unknown"}, {}, {}};
        c.expected.read = "public";
        list.push_back(c);
    }
    {
        // /R with no value empties the read community; the profile's empty ContextName, read again
        // before /R, does not undo /cctx; AgentPort=70000 is kept in 16 bits, 70000 - 65536 =
        // 4464.
        Case c{
            "empty switch values and an empty context name in the profile",
            {"/I10.1.1.1", "/v3", "/cctx", "/R"},
            {{"10.1.1.1.cfg", profile("AgentPort=70000\nVersion=3\nSecurityModel=3\nContextName=\n"
                                      "ContextEngineID=\n")}},
            {}};
        c.expected.deviceAddress = c.expected.targetAddress = "10.1.1.1";
        c.expected.version = 3;
        c.expected.model = 3;
        c.expected.port = 70000 & 0xFFFF;
        c.expected.contextName = "ctx";
        c.expected.read = "";
        list.push_back(c);
    }
    return list;
}

// Every case gets a fresh folder and fresh Defaults, so no profile or value carries over from an
// earlier case.
TEST(StartupParameters, CommandLinesAndProfiles)
{
    for (const Case& c : cases()) {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        for (const auto& [name, text] : c.profiles) {
            QFile file(folder + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        Defaults d;
        StartupParameters parameters(d.device, d.scope, d.security);
        // ASSERT_NO_THROW ends the whole test at the first case that throws, so later cases are
        // then not checked.
        ASSERT_NO_THROW(parameters.Apply(c.parameters, folder)) << c.name;
        const Expected& e = c.expected;
        EXPECT_EQ(parameters.deviceAddress(), e.deviceAddress) << c.name;
        EXPECT_EQ(d.device.Address, e.targetAddress) << c.name;
        EXPECT_EQ(d.device.Port, e.port) << c.name;
        EXPECT_EQ(d.security.Version, e.version) << c.name;
        EXPECT_EQ(d.security.ReadCommunity, e.read) << c.name;
        EXPECT_EQ(d.security.WriteCommunity, e.write) << c.name;
        EXPECT_EQ(d.security.SecurityModel, e.model) << c.name;
        EXPECT_EQ(d.security.SecurityLevel, e.level) << c.name;
        EXPECT_EQ(d.security.AuthProtocol, e.auth) << c.name;
        EXPECT_EQ(d.security.PrivProtocol, e.priv) << c.name;
        EXPECT_EQ(d.security.SecurityName, e.securityName) << c.name;
        EXPECT_EQ(d.security.AuthPassword, e.authPass) << c.name;
        EXPECT_EQ(d.security.PrivPassword, e.privPass) << c.name;
        EXPECT_EQ(d.scope.ContextName, e.contextName) << c.name;
        EXPECT_EQ(d.scope.ContextEngineID, e.contextEngine) << c.name;
    }
}

// The profile's Version text "3" is enough to enable the SNMPv3 switch /n, though the session's
// version started at 0 and no /v3 was given; profileVersionText reports that text.
TEST(StartupParameters, ProfileVersionTextGatesSwitches)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("10.1.1.1.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(profile("AgentPort=161\nVersion=3\nSecurityModel=3\n"));
    file.close();
    Defaults d;
    StartupParameters parameters(d.device, d.scope, d.security);
    parameters.Apply({"/I10.1.1.1", "/nadmin"}, dir.path() + "/");
    EXPECT_EQ(parameters.profileVersionText(), "3");
    EXPECT_EQ(d.security.SecurityName, "admin");
}

// Every case must make Apply throw InvalidInteger: switch values that are not digits or are empty,
// AgentPort or SecurityModel missing from a profile, text where a number belongs, digits followed
// by a zero byte, and a SecurityLevel of 2147483647, the int maximum, which cannot be raised by
// one when counted from 1.
TEST(StartupParameters, ValuesThatMustBeIntegers)
{
    const struct
    {
        const char* name;
        QStringList parameters;
        QByteArray profile; // empty: no profile
    } cases[] = {
        {"version switch", {"/I10.1.1.1", "/vthree"}, {}},
        {"port switch", {"/I10.1.1.1", "/v3", "/t16x"}, {}},
        {"level switch", {"/I10.1.1.1", "/v3", "/l"}, {}},
        {"profile without AgentPort",
         {"/I10.1.1.1", "/Rx"},
         profile("Version=0\nSecurityModel=1\n")},
        {"profile with a text version",
         {"/I10.1.1.1", "/Rx"},
         profile("AgentPort=161\nVersion=v1\nSecurityModel=1\n")},
        {"profile with a text security level",
         {"/I10.1.1.1", "/Rx"},
         profile("AgentPort=161\nVersion=3\nSecurityModel=3\nSecurityLevel=high\n")},
        {"profile with a text privacy protocol",
         {"/I10.1.1.1", "/Rx"},
         profile("AgentPort=161\nVersion=3\nSecurityModel=3\nPrivProtocol=DES\n")},
        {"profile without SecurityModel",
         {"/I10.1.1.1", "/Rx"},
         profile("AgentPort=161\nVersion=1\n")},
        // The toolkit's conversion alone would take the digits before a zero byte.
        {"profile with a zero byte after the port",
         {"/I10.1.1.1", "/Rx"},
         profile(QByteArray("AgentPort=161") + '\0' + "x\nVersion=1\nSecurityModel=1\n")},
        {"profile with a security level that cannot be numbered from 1",
         {"/I10.1.1.1", "/Rx"},
         profile("AgentPort=161\nVersion=3\nSecurityModel=3\nSecurityLevel=2147483647\n")},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // An empty profile text writes no file, so these cases fail on the switches alone.
        if (!c.profile.isEmpty()) {
            QFile file(dir.filePath("10.1.1.1.cfg"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.profile);
        }
        Defaults d;
        StartupParameters parameters(d.device, d.scope, d.security);
        EXPECT_THROW(parameters.Apply(c.parameters, dir.path() + "/"),
                     StartupParameters::InvalidInteger)
            << c.name;
    }
}
} // namespace
