// The simulated access point's device behaviour: restart, factory reset, TFTP transfers
// against a real TFTP server, fault modes and the command line.
#include "common/SimDevice.h"

#include "common/SilentPort.h"
#include "sim/SnmpTools.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Object identifiers that several tests share, each made by priv from a suffix; replies and error
// texts print them with a leading dot, so comparisons add one.
const QString kSsid = priv("1.1.1.1.1");
const QString kRestart = priv("3.2.1.0");
const QString kFactory = priv("3.2.2.0");
const QString kServer = priv("3.3.1.0");
const QString kFileName = priv("3.3.2.0");
const QString kTftpCommand = priv("3.3.4.0");
const QString kUpgrade = priv("3.3.5.0");

// Each test starts one simulated device process through m_device and talks to it only through the
// net-snmp command-line tools, run by runTool. Gets use the "kestra" community and sets use
// "morelle".
class SimDeviceTest : public ::testing::Test
{
protected:
    void startDevice(const QStringList& args = {})
    {
        // A failed start becomes a fatal failure carrying the device's error text; because the
        // assertion sits in a helper, it ends only this function.
        ASSERT_TRUE(m_device.start(args)) << m_device.error().toStdString();
    }
    ToolResult get(const QStringList& oids, int timeoutSeconds = 1)
    {
        return runTool(
            QStringLiteral("snmpget"),
            toolBase(timeoutSeconds) +
                community(QStringLiteral("2c"), QStringLiteral("kestra"), m_device.port()) + oids);
    }
    // The retry count defaults to 0, so a failed set is not resent unless a test asks for retries,
    // as the retransmission test does.
    ToolResult set(const QStringList& varbinds, int timeoutSeconds = 1, int retries = 0)
    {
        QStringList base = toolBase(timeoutSeconds);
        // The fifth entry of toolBase's argument list is overwritten with the retry count; this
        // relies on toolBase placing the retry value at that index.
        base[4] = QString::number(retries);
        return runTool(
            QStringLiteral("snmpset"),
            base + community(QStringLiteral("2c"), QStringLiteral("morelle"), m_device.port()) +
                varbinds);
    }
    // Reply values are keyed by the OID with a leading dot, so ".1.3.6..." is looked up for the
    // given "1.3.6...".
    QString value(const QString& oid) { return get({oid}).values().value(QLatin1Char('.') + oid); }

    // Polls with one-second gets until the device answers; at most `seconds` tries.
    bool waitForAnswer(int seconds)
    {
        // Each try is a get of sysUpTime.0 with a one-second timeout, so a silent device is waited
        // for roughly `seconds` seconds before this gives up.
        for (int i = 0; i < seconds; ++i)
            if (get({QStringLiteral("1.3.6.1.2.1.1.3.0")}).ok())
                return true;
        return false;
    }

    // The simulator's process id, found by its state file on its command line.
    qint64 simulatorPid() const
    {
        // Scans every numeric /proc entry and reads its command line; the device's state file path
        // is unique per fixture, so it identifies the simulator. Returns 0 when no process
        // matches.
        const QDir proc(QStringLiteral("/proc"));
        for (const auto& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool isPid = false;
            const qint64 pid = entry.toLongLong(&isPid);
            if (!isPid)
                continue;
            QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
            // The test's own process is excluded so that only the simulator can match.
            if (cmdline.open(QIODevice::ReadOnly) &&
                cmdline.readAll().contains(m_device.statePath().toLocal8Bit()) &&
                pid != QCoreApplication::applicationPid())
                return pid;
        }
        return 0;
    }

    SimDevice m_device;
};

TEST_F(SimDeviceTest, RestartGoesSilentAndComesBackWithTheWrittenValues)
{
    // A two-second restart keeps the device silent long enough for one failing one-second get
    // before it answers again.
    startDevice({QStringLiteral("--restart-time"), QStringLiteral("2")});
    // The restart set itself is answered.
    const auto r = set({kSsid, "s", "AfterRestart", kRestart, "i", "1"});
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    QElapsedTimer silence;
    silence.start();
    EXPECT_FALSE(get({kSsid}).ok()); // silent now
    ASSERT_TRUE(waitForAnswer(10));
    // The 1500 ms bound leaves slack below the two-second restart for the timing of the first set
    // and get.
    EXPECT_GE(silence.elapsed(), 1500);
    EXPECT_EQ(value(kSsid), QStringLiteral("STRING: \"AfterRestart\""));
    // The restart command reads back as idle, and the uptime started again.
    EXPECT_EQ(value(kRestart), QStringLiteral("INTEGER: 0"));
    const QString upTime = value(QStringLiteral("1.3.6.1.2.1.1.3.0"));
    EXPECT_TRUE(upTime.startsWith(QStringLiteral("Timeticks: ("))) << upTime.toStdString();
    // mid(12) skips "Timeticks: (" (12 characters) and section keeps the text before ')', the
    // ticks in hundredths of a second; "Timeticks: (345) 0:00:03.45" gives 345, and below 1000
    // means under 10 s since the restart.
    EXPECT_LT(upTime.mid(12).section(QLatin1Char(')'), 0, 0).toInt(), 1000);

    // A second run on the same state file sees the value too.
    m_device.stop();
    // After stop, the state file written before the restart must hold the SSID under its name
    // hSSID.1.
    EXPECT_TRUE(m_device.dumpState().contains(QStringLiteral("hSSID.1 = \"AfterRestart\"")));
    startDevice();
    EXPECT_EQ(value(kSsid), QStringLiteral("STRING: \"AfterRestart\""));
}

TEST_F(SimDeviceTest, FactoryResetRestoresFactoryValues)
{
    // Half a second of restart keeps the two restarts below short.
    startDevice({QStringLiteral("--restart-time"), QStringLiteral("0.5")});
    const QString address = priv("1.2.2.0");
    ASSERT_TRUE(set({kSsid, "s", "Mine", address, "a", "10.0.0.9"}).ok());
    // FactoryDefault = 2 (False) with a restart changes no value.
    ASSERT_TRUE(set({kFactory, "i", "2", kRestart, "i", "1"}).ok());
    ASSERT_TRUE(waitForAnswer(10));
    EXPECT_EQ(value(kSsid), QStringLiteral("STRING: \"Mine\""));
    ASSERT_TRUE(set({kFactory, "i", "1", kRestart, "i", "1"}).ok());
    ASSERT_TRUE(waitForAnswer(10));
    // Only FactoryDefault = 1 with a restart replaces the written values: the SSID returns to
    // "Tarvo600" and the address to 127.0.0.1.
    EXPECT_EQ(value(kSsid), QStringLiteral("STRING: \"Tarvo600\""));
    EXPECT_EQ(value(address), QStringLiteral("IpAddress: 127.0.0.1"));
}

// A TFTP server (tftpd-hpa) on a free port of 127.0.0.1 serving its own folder.
class TftpServer
{
public:
    // The server gets 3 s to exit on SIGTERM, then is killed; the second wait reaps the process
    // either way.
    ~TftpServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    // Returns an empty string once the server is listening, otherwise the reason, which the tests
    // pass to GTEST_SKIP.
    QString start()
    {
        const QString program = QStringLiteral("/usr/sbin/in.tftpd");
        if (!QFileInfo::exists(program))
            return QStringLiteral("in.tftpd is not installed");
        if (geteuid() != 0)
            return QStringLiteral("in.tftpd needs root to serve a folder");
        // Binding port 0 lets the kernel pick a free port; the probe is closed right away so
        // in.tftpd can bind the same port.
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::LocalHost, 0))
            return QStringLiteral("no free port");
        m_port = probe.localPort();
        probe.close();
        // The folder is opened to everyone so the server can read the files the test writes and
        // create files that the device puts.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther);
        // tftpd-hpa flags: -L stays in the foreground so QProcess tracks the server, -c allows
        // puts to create new files, -s makes the folder the root so absolute names land in it, and
        // -a fixes the address and port.
        m_process.start(program, {QStringLiteral("-L"), QStringLiteral("-a"),
                                  QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("-c"),
                                  QStringLiteral("-s"), m_dir.path(), QStringLiteral("-u"),
                                  QStringLiteral("root")});
        if (!m_process.waitForStarted(3000))
            return QStringLiteral("cannot start in.tftpd");
        // Wait (bounded) until the port shows up in the kernel's socket table; binding a
        // probe socket instead could take the port from the server.
        const QByteArray local = QStringLiteral(" 0100007F:%1 ")
                                     .arg(m_port, 4, 16, QLatin1Char('0'))
                                     .toUpper()
                                     .toLatin1();
        // Up to 100 tries 50 ms apart, about 5 s, ending early if the server has exited.
        for (int i = 0; i < 100; ++i) {
            QFile table(QStringLiteral("/proc/net/udp"));
            if (table.open(QIODevice::ReadOnly) && table.readAll().contains(local))
                return {};
            if (m_process.state() != QProcess::Running)
                break;
            QThread::msleep(50);
        }
        // The reason carries the numeric QProcess state and whatever the server wrote to stderr.
        return QStringLiteral("in.tftpd did not bind its port: state %1, %2")
            .arg(m_process.state())
            .arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
    }
    quint16 port() const { return m_port; }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// bounded(256) yields 0 to 255, so every byte value can occur.
QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (auto& c : data)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return data;
}

TEST_F(SimDeviceTest, TftpGetFetchesTheWholeFileFromARealServer)
{
    TftpServer server;
    if (const QString why = server.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The device sends its TFTP requests to the server's port instead of the standard one; a
    // ten-second transfer timeout leaves room for the slower case.
    startDevice({QStringLiteral("--station-port"), QString::number(server.port()),
                 QStringLiteral("--tftp-timeout"), QStringLiteral("10")});

    // 3 full blocks (the transfer ends with an empty block) and an odd size.
    for (const int size : {1536, 5000}) {
        // 1536 is exactly 3 blocks of 512, so a final empty block ends the transfer; 5000 is 9
        // full blocks plus 392 bytes.
        const QByteArray image = randomBytes(size);
        const QString name = QStringLiteral("image%1.tfp").arg(size);
        QFile file(server.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(image);
        file.close();
        // in.tftpd must be able to read the file as another user.
        file.setPermissions(file.permissions() | QFileDevice::ReadOther);

        ASSERT_TRUE(set({kServer, "a", "127.0.0.1", kFileName, "s", name}).ok());
        // The fifteen-second timeout lets snmpset wait, because the device answers the command set
        // only after the transfer has ended.
        const auto r = set({kTftpCommand, "i", "2"}, 15);
        ASSERT_TRUE(r.ok()) << r.err.toStdString();
        const QString md5 =
            QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex());
        const QString state = m_device.dumpState();
        EXPECT_TRUE(state.contains(QStringLiteral("fetched.size = %1\n").arg(size)))
            << state.toStdString();
        EXPECT_TRUE(state.contains(QStringLiteral("fetched.md5 = ") + md5));
    }

    // Writing the last image to flash keeps its size and checksum.
    ASSERT_TRUE(set({kUpgrade, "i", "1"}).ok());
    // Flashing copies the last fetched image, the 5000-byte one, into the firmware entry.
    EXPECT_TRUE(m_device.dumpState().contains(QStringLiteral("firmware.size = 5000\n")));

    // A file the server does not have: the set fails and leaves no image to flash; the
    // flashed firmware stays.
    ASSERT_TRUE(set({kFileName, "s", "missing.tfp"}).ok());
    const auto failed = set({kTftpCommand, "i", "2"}, 15);
    // The failed fetch is reported as an error on the command object itself.
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.err.contains(QStringLiteral("Failed object: .") + kTftpCommand))
        << failed.err.toStdString();
    EXPECT_FALSE(m_device.dumpState().contains(QStringLiteral("fetched.")));
    // With no fetched image, an upgrade set is refused.
    EXPECT_FALSE(set({kUpgrade, "i", "1"}).ok());
    EXPECT_TRUE(m_device.dumpState().contains(QStringLiteral("firmware.size = 5000\n")));
}

TEST_F(SimDeviceTest, ConfigurationSavedByPutCanBeFetchedAndApplied)
{
    TftpServer server;
    if (const QString why = server.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    startDevice({QStringLiteral("--station-port"), QString::number(server.port()),
                 QStringLiteral("--tftp-timeout"), QStringLiteral("10")});
    ASSERT_TRUE(
        set({kSsid, "s", "Saved", kServer, "a", "127.0.0.1", kFileName, "s", "backup.dcf"}).ok());
    // Command 3 puts the device's configuration to the server under the configured file name.
    const auto put = set({kTftpCommand, "i", "3"}, 15);
    ASSERT_TRUE(put.ok()) << put.err.toStdString();
    QFile saved(server.path(QStringLiteral("backup.dcf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray content = saved.readAll();
    saved.close();
    EXPECT_TRUE(content.contains("hSSID.1 = \"Saved\"\n"));

    // Edit the file on the station, fetch it and apply it.
    content.replace("hSSID.1 = \"Saved\"", "hSSID.1 = \"FromFile\"");
    QFile edited(server.path(QStringLiteral("edited.dcf")));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write(content);
    edited.close();
    edited.setPermissions(edited.permissions() | QFileDevice::ReadOther);
    ASSERT_TRUE(set({kFileName, "s", "edited.dcf"}).ok());
    ASSERT_TRUE(set({kTftpCommand, "i", "2"}, 15).ok());
    // Upgrade 3 applies the fetched configuration, unlike 1, which flashes an image.
    ASSERT_TRUE(set({kUpgrade, "i", "3"}).ok());
    EXPECT_EQ(value(kSsid), QStringLiteral("STRING: \"FromFile\""));
}

TEST_F(SimDeviceTest, LogUploadWritesTheLogUnderItsAbsoluteName)
{
    TftpServer server;
    if (const QString why = server.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // No TFTP timeout is given here, so the device's default applies.
    startDevice({QStringLiteral("--station-port"), QString::number(server.port())});
    const QString logServer = priv("2.11.4.0");
    const QString logName = priv("2.11.5.0");
    const QString getLog = priv("2.11.6.0");
    // The server serves its folder as "/", so the absolute name lands in that folder.
    ASSERT_TRUE(
        set({logServer, "a", "127.0.0.1", logName, "s", "/LogFile.RD", getLog, "i", "1"}).ok());
    QFile log(server.path(QStringLiteral("LogFile.RD")));
    QByteArray content;
    // The log set is answered without waiting for the upload, so the file is polled for up to 40 ×
    // 50 ms, 2 s.
    for (int i = 0; i < 40 && content.isEmpty(); ++i) {
        QThread::msleep(50);
        if (log.open(QIODevice::ReadOnly)) {
            content = log.readAll();
            log.close();
        }
    }
    const auto lines = content.split('\n');
    // A log of one line ending in a newline splits into that line and an empty entry, so at least
    // 2 entries are required.
    ASSERT_GE(lines.size(), 2) << content.toStdString();
    // time, TAB, [TYPE], message
    EXPECT_TRUE(QString::fromLatin1(lines[0]).contains(
        QRegularExpression(QStringLiteral("^[0-9/]+ [0-9:]+\t\\[SYSACT\\]System started"))))
        << lines[0].toStdString();
    // The log request reads back as idle once it has been handled.
    EXPECT_EQ(value(getLog), QStringLiteral("INTEGER: 0"));

    // Cleared, the device has nothing to send.
    ASSERT_TRUE(set({priv("2.11.10.0"), "i", "1"}).ok());
    // The old upload is removed so the next one can be seen arriving.
    QFile::remove(server.path(QStringLiteral("LogFile.RD")));
    ASSERT_TRUE(set({getLog, "i", "1"}).ok());
    bool written = false;
    for (int i = 0; i < 40 && !written; ++i) {
        QThread::msleep(50);
        written = QFileInfo::exists(server.path(QStringLiteral("LogFile.RD")));
    }
    EXPECT_TRUE(written);
    // The extra 200 ms let a late write finish before the size is checked; an empty log uploads as
    // a zero-byte file.
    QThread::msleep(200);
    EXPECT_EQ(QFileInfo(server.path(QStringLiteral("LogFile.RD"))).size(), 0);
}

TEST_F(SimDeviceTest, RetransmittedTransferCommandStartsOneTransfer)
{
    // A station that never answers: the transfer gives up after 3 s, while the manager
    // sends the same set again after 2 s.
    SilentPort station;
    ASSERT_NE(station.port(), 0);
    startDevice({QStringLiteral("--station-port"), QString::number(station.port()),
                 QStringLiteral("--tftp-timeout"), QStringLiteral("3")});
    ASSERT_TRUE(set({kServer, "a", "127.0.0.1", kFileName, "s", "slow.tfp"}).ok());
    QElapsedTimer timer;
    timer.start();
    // A two-second timeout with 2 retries makes snmpset send the same set at about 0, 2 and 4 s;
    // the three-second transfer fails in between, and the device must run it only once.
    const auto r = set({kTftpCommand, "i", "2"}, 2, 2);
    EXPECT_FALSE(r.ok());
    EXPECT_GE(timer.elapsed(), 2500); // answered when the transfer had ended
    EXPECT_TRUE(r.err.contains(QStringLiteral("Failed object"))) << r.err.toStdString();
    // Exactly one failure line means the resent sets did not start new transfers.
    EXPECT_EQ(m_device.dumpState().count(QStringLiteral("Transfer of slow.tfp failed")), 1);
}

// Gets to the device, and sets to another device of the same process, are answered while
// a transfer runs (a set of one simulated device once waited for every other's transfer).
TEST_F(SimDeviceTest, GetsAndOtherDevicesSetsAreAnsweredWhileATransferRuns)
{
    SilentPort station;
    ASSERT_NE(station.port(), 0);
    // --count 2 runs two devices in one process, each on its own port, listed by ports().
    startDevice({QStringLiteral("--station-port"), QString::number(station.port()),
                 QStringLiteral("--tftp-timeout"), QStringLiteral("3"), QStringLiteral("--count"),
                 QStringLiteral("2")});
    ASSERT_EQ(m_device.ports().size(), 2);
    ASSERT_TRUE(set({kServer, "a", "127.0.0.1", kFileName, "s", "slow.tfp"}).ok());
    // The transfer set runs as a separate process so the test can make other requests while it
    // waits.
    QProcess transfer;
    transfer.start(QStringLiteral("snmpset"),
                   toolBase(8) +
                       community(QStringLiteral("2c"), QStringLiteral("morelle"), m_device.port()) +
                       QStringList{kTftpCommand, QStringLiteral("i"), QStringLiteral("2")});
    ASSERT_TRUE(transfer.waitForStarted(3000));
    // The transfer runs once its first request reaches the station.
    int received = 0;
    // Polls every 20 ms for up to 2 s until drain reports a packet received on the silent station,
    // which shows the transfer has started.
    for (int i = 0; i < 100 && received == 0; ++i) {
        QThread::msleep(20);
        received = station.drain();
    }
    ASSERT_GT(received, 0);
    EXPECT_TRUE(get({QStringLiteral("1.3.6.1.2.1.1.1.0")}).ok());
    const ToolResult other = runTool(
        QStringLiteral("snmpset"),
        toolBase(2) +
            community(QStringLiteral("2c"), QStringLiteral("morelle"), m_device.ports()[1]) +
            QStringList{kSsid, QStringLiteral("s"), QStringLiteral("Other")});
    EXPECT_TRUE(other.ok()) << other.err.toStdString();
    // The three-second transfer timeout has not yet run out, so the transfer's snmpset must still
    // be waiting.
    EXPECT_EQ(transfer.state(), QProcess::Running); // the transfer's set is still waiting
    ASSERT_TRUE(transfer.waitForFinished(15000));
    // The silent station makes the transfer fail, so snmpset exits with an error.
    EXPECT_NE(transfer.exitCode(), 0);
}

TEST_F(SimDeviceTest, FaultModes)
{
    const QString descr = QStringLiteral("1.3.6.1.2.1.1.1.0");
    // A 1500 ms delay outlasts a one-second timeout but not a four-second one.
    startDevice({QStringLiteral("--delay"), QStringLiteral("1500")});
    EXPECT_FALSE(get({descr}, 1).ok());
    EXPECT_TRUE(get({descr}, 4).ok());
    m_device.stop();

    // With every second request dropped, 2 of 4 gets are answered.
    startDevice({QStringLiteral("--drop-every"), QStringLiteral("2")});
    int answered = 0;
    for (int i = 0; i < 4; ++i)
        answered += get({descr}).ok() ? 1 : 0;
    EXPECT_EQ(answered, 2);
    m_device.stop();

    startDevice({QStringLiteral("--silent")});
    EXPECT_FALSE(get({descr}).ok());
    const qint64 pid = simulatorPid();
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGUSR1);
    EXPECT_TRUE(waitForAnswer(5));
    ::kill(static_cast<pid_t>(pid), SIGUSR1);
    // 300 ms give the simulator time to handle the second signal before the check.
    QThread::msleep(300);
    EXPECT_FALSE(get({descr}).ok());
}

TEST_F(SimDeviceTest, HelpDocumentsEveryOption)
{
    QProcess help;
    // The help text must name each option and the signal, so a new option without help fails here.
    help.start(SimDevice::program(), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    const QString text = QString::fromLocal8Bit(help.readAllStandardOutput());
    for (const char* option : {"--port",
                               "--state",
                               "--profile",
                               "--v3-user",
                               "--v3-users-file",
                               "--read-community",
                               "--write-community",
                               "--set",
                               "--cap",
                               "--absent",
                               "--strict-supermode",
                               "--absent-error",
                               "--station-port",
                               "--tftp-timeout",
                               "--restart-time",
                               "--delay",
                               "--drop-every",
                               "--silent",
                               "SIGUSR1",
                               "--dump-state",
                               "--list-objects",
                               "--help"})
        EXPECT_TRUE(text.contains(QLatin1String(option))) << option;

    QProcess bad;
    // An unknown profile name must make the program exit with a nonzero code.
    bad.start(SimDevice::program(), {QStringLiteral("--profile"), QStringLiteral("E")});
    ASSERT_TRUE(bad.waitForFinished(5000));
    EXPECT_NE(bad.exitCode(), 0);
}

} // namespace
