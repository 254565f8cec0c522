// tarvoctl's commands against simulated devices on 127.0.0.1: status side by side, backups
// into a git store, restore, a firmware rollout with faults, logs, get and set.
#include "FleetRun.h"
#include "common/SimDevice.h"
#include "common/TestFiles.h"
#include "fleet/ConfigStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FleetCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_tftpPort = SimDevice::freeUdpPort();
        ASSERT_NE(m_tftpPort, 0);
    }

    // Starts a simulator process with `count` devices that meet this station's TFTP port and
    // restart quickly.
    QStringList startDevices(SimDevice& sim, int count, const QStringList& extra = {})
    {
        QStringList args{"--station-port", QString::number(m_tftpPort), "--restart-time", "0.3"};
        if (count > 1)
            args += QStringList{"--count", QString::number(count)};
        EXPECT_TRUE(sim.start(args + extra)) << sim.error().toStdString();
        QStringList devices;
        for (quint16 port : sim.ports())
            devices << QStringLiteral("127.0.0.1:%1").arg(port);
        return devices;
    }

    // The run's common options: this station's TFTP port and no settings store of the machine.
    QStringList common() const
    {
        return {"--tftp-port",    QString::number(m_tftpPort),
                "--settings",     m_dir.filePath("settings.ini"),
                "--timeout",      "1",
                "--restart-wait", "30"};
    }

    QString storePath() const { return m_dir.filePath("store"); }

    QStringList history(const QString& device)
    {
        ConfigStore store(storePath());
        QString error;
        QStringList lines;
        EXPECT_TRUE(store.open(false, &error)) << error.toStdString();
        QString file = device;
        file.replace(':', '_');
        EXPECT_TRUE(store.history({file + ".dcf", file + ".settings"}, &lines, &error));
        return lines;
    }

    QString get(const QString& device, const QString& name)
    {
        const FleetRun run = runTarvoctl(QStringList{"get", device, name} + common());
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return run.out.section(" = ", 1).trimmed();
    }

    QTemporaryDir m_dir;
    quint16 m_tftpPort = 0;
};

TEST_F(FleetCommands, StatusTellsAnsweringSilentAndWrongCredentialDevicesApart)
{
    SimDevice answering, silent, otherCommunity;
    // Fixed traffic: the associated stations stay those of the object table.
    const QStringList ok =
        startDevices(answering, 2, {"--set", "sysLocation=Hall", "--fixed-traffic"});
    const QStringList quiet = startDevices(silent, 1, {"--silent"});
    const QStringList wrong =
        startDevices(otherCommunity, 1, {"--read-community", "other", "--write-community", "o2"});
    const QStringList devices = ok + quiet + wrong;
    // Short waits for the silent devices, long enough for a busy machine.
    const QStringList fast{"--timeout", "1", "--retries", "1"};

    const FleetRun json =
        runTarvoctl(QStringList{"status", "--format", "json"} + devices + common() + fast);
    EXPECT_EQ(json.code, Tarvoctl::kDeviceFailed) << json.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 4) << json.out.toStdString();
    for (int i = 0; i < 2; ++i) {
        const QJsonObject row = rows[i].toObject();
        EXPECT_EQ(row["device"].toString(), ok[i]);
        EXPECT_TRUE(row["answers"].toBool());
        EXPECT_EQ(row["location"].toString(), "Hall");
        EXPECT_EQ(row["firmware"].toString(), "2.40");
        EXPECT_EQ(row["ssid"].toString(), "Tarvo600");
        EXPECT_EQ(row["channel"].toInt(), 6);
        EXPECT_EQ(row["clients"].toInt(), 3);
        EXPECT_EQ(row["lan_address"].toString(), "127.0.0.1");
    }
    EXPECT_FALSE(rows[2].toObject()["answers"].toBool());
    EXPECT_TRUE(rows[2].toObject()["reason"].toString().startsWith("time-out"));
    EXPECT_TRUE(rows[3].toObject()["reason"].toString().startsWith("wrong community"))
        << rows[3].toObject()["reason"].toString().toStdString();

    const FleetRun metrics =
        runTarvoctl(QStringList{"status", "--format", "openmetrics"} + devices + common() + fast);
    EXPECT_TRUE(metrics.out.contains(QStringLiteral("tarvo_up{device=\"%1\"} 1").arg(ok[0])));
    EXPECT_TRUE(metrics.out.contains(QStringLiteral("tarvo_up{device=\"%1\"} 0").arg(quiet[0])));
    EXPECT_TRUE(metrics.out.contains(
        QStringLiteral("tarvo_associated_clients{device=\"%1\"} 3").arg(ok[1])));
    EXPECT_TRUE(metrics.out.endsWith("# EOF\n"));

    const FleetRun csv = runTarvoctl(QStringList{"status", "--format", "csv"} + ok + common());
    EXPECT_EQ(csv.code, 0);
    EXPECT_EQ(csv.out.count("\r\n"), 3);
    EXPECT_TRUE(csv.out.contains(ok[0] + ",ok,Tarvo-600,Hall,2.40,"));

    const FleetRun table = runTarvoctl(QStringList{"status"} + ok + quiet + common() + fast);
    EXPECT_TRUE(table.out.contains(
        QRegularExpression(QRegularExpression::escape(quiet[0]) + "\\s+time-out")));
}

TEST_F(FleetCommands, BackupCommitsOnlyWhatChanged)
{
    SimDevice sim;
    // A name with a backslash and line ends still takes one line, escaped.
    const QStringList devices = startDevices(sim, 3, {"--set", "hSSID.1=La\\b\nx\ry"});
    const QStringList backup = QStringList{"backup", "--store", storePath()} + devices + common();

    const FleetRun first = runTarvoctl(backup);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    for (const QString& device : devices) {
        QString file = device;
        file.replace(':', '_');
        EXPECT_TRUE(QFile::exists(QDir(storePath()).filePath(file + ".dcf")));
        const QByteArray settings = readFile(QDir(storePath()).filePath(file + ".settings"));
        EXPECT_TRUE(settings.contains("adBeaconInterval.1 = 100\n"));
        EXPECT_TRUE(settings.contains("\nhSSID.1 = La\\\\b\\nx\\ry\n"));
        // An instance two pages bind with other option texts keeps one line, the text earlier
        // runs stored (else every device would show a change after an update).
        EXPECT_TRUE(settings.contains("\nadMSSIDEncryption.1.2 = Disabled\nadMSSIDEncryption.1.3"));
        // Secrets appear as a digest only.
        EXPECT_TRUE(settings.contains("adSecPassPhrase.1 = sha256:"));
        EXPECT_FALSE(settings.contains("tarvo600-passphrase"));
        EXPECT_EQ(history(device).size(), 1);
    }

    const FleetRun set = runTarvoctl(QStringList{"set", devices[1], "adDTIM=3"} + common());
    ASSERT_EQ(set.code, 0) << set.err.toStdString();

    const FleetRun second = runTarvoctl(backup);
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains("committed: " + devices[1])) << second.out.toStdString();
    EXPECT_EQ(history(devices[0]).size(), 1);
    ASSERT_EQ(history(devices[1]).size(), 2);
    QString file = devices[1];
    file.replace(':', '_');
    const FleetRun diff = runTarvoctl({"diff", storePath(), devices[1]});
    ASSERT_EQ(diff.code, 0) << diff.err.toStdString();
    const QString settingsPatch = diff.out.mid(diff.out.indexOf(file + ".settings"));
    QStringList changes;
    for (const QString& line : settingsPatch.split('\n')) {
        if ((line.startsWith('-') || line.startsWith('+')) && !line.startsWith("---") &&
            !line.startsWith("+++"))
            changes << line;
    }
    EXPECT_EQ(changes, (QStringList{"-adDTIM.1 = 1", "+adDTIM.1 = 3"})) << diff.out.toStdString();

    const FleetRun third = runTarvoctl(backup);
    ASSERT_EQ(third.code, 0) << third.err.toStdString();
    EXPECT_TRUE(third.out.contains("no commit"));
    EXPECT_EQ(history(devices[1]).size(), 2);

    const FleetRun shown = runTarvoctl({"history", storePath(), devices[1]});
    EXPECT_EQ(shown.out.count('\n'), 2);

    // The store moves to a central bare repository.
    const QString central = m_dir.filePath("central.git");
    ASSERT_EQ(QProcess::execute("git", {"init", "-q", "--bare", central}), 0);
    ASSERT_EQ(runTarvoctl(QStringList{"set", devices[0], "adDTIM=4"} + common()).code, 0);
    const FleetRun pushed = runTarvoctl(
        QStringList{"backup", "--store", storePath(), "--push", central} + devices + common());
    ASSERT_EQ(pushed.code, 0) << pushed.err.toStdString();
    QProcess log;
    log.start("git", {"--git-dir", central, "log", "--oneline", "main"});
    ASSERT_TRUE(log.waitForFinished(10000));
    EXPECT_EQ(log.readAllStandardOutput().count('\n'), 3);
}

// A device that lacks objects (older firmware, another product): an SNMPv1 device refuses a
// whole request for one object it lacks, later versions answer it without a value. Either way
// the snapshot leaves it out, the same for every version (a change of version is no change of
// settings), and the status shows what there is.
TEST_F(FleetCommands, SnapshotAndStatusLeaveOutWhatAnOlderDeviceLacks)
{
    SimDevice sim;
    const QStringList devices =
        startDevices(sim, 1,
                     {"--absent", "adWMM", "--absent", "adXR", "--absent", "stSSID", "--absent",
                      "stChannel", "--v3-user", "olduser,SHA,old-auth-pass,DES,old-priv-pass"});
    QString file = devices[0];
    file.replace(':', '_');
    QByteArray first;
    for (const QStringList& version :
         {QStringList{"--snmp-version", "1"}, QStringList{"--snmp-version", "2c"},
          QStringList{"--snmp-version", "3", "--v3-user",
                      "olduser,SHA,old-auth-pass,DES,old-priv-pass"}}) {
        const std::string what = version.join(' ').toStdString();
        const QString store = m_dir.filePath("store-" + version[1]);
        const FleetRun run =
            runTarvoctl(QStringList{"backup", "--store", store} + version + devices + common());
        ASSERT_EQ(run.code, 0) << what << run.err.toStdString();
        const QByteArray settings = readFile(QDir(store).filePath(file + ".settings"));
        EXPECT_FALSE(settings.contains("adWMM")) << what;
        EXPECT_FALSE(settings.contains("adXR")) << what;
        EXPECT_FALSE(settings.contains("(NULL)")) << what;
        EXPECT_TRUE(settings.contains("adPreamble.0 = Short and Long\n")) << what;
        if (first.isEmpty())
            first = settings;
        EXPECT_EQ(settings, first) << what;

        const FleetRun status =
            runTarvoctl(QStringList{"status", "--format", "json"} + version + devices + common());
        EXPECT_EQ(status.code, 0) << what << status.err.toStdString();
        const QJsonObject row =
            QJsonDocument::fromJson(status.out.toUtf8()).array().first().toObject();
        EXPECT_TRUE(row["answers"].toBool()) << what;
        EXPECT_EQ(row["name"].toString(), "Tarvo-600") << what;
        EXPECT_EQ(row["firmware"].toString(), "2.40") << what;
        EXPECT_EQ(row["ssid"].toString(), "") << what;
        EXPECT_EQ(row["channel"].toInt(), -1) << what;
    }
}

TEST_F(FleetCommands, FailedDeviceKeepsItsLastGoodFilesAndIsNamed)
{
    SimDevice sim, flaky;
    const QStringList good = startDevices(sim, 1);
    const QStringList other = startDevices(flaky, 1);
    const QStringList backup =
        QStringList{"backup", "--store", storePath()} + good + other + common();
    ASSERT_EQ(runTarvoctl(backup).code, 0);
    QString file = other[0];
    file.replace(':', '_');
    const QByteArray before = readFile(QDir(storePath()).filePath(file + ".settings"));

    ASSERT_TRUE(flaky.setSilent(true));
    const FleetRun failed = runTarvoctl(backup + QStringList{"--timeout", "0.3", "--retries", "0"});
    EXPECT_EQ(failed.code, Tarvoctl::kDeviceFailed);
    EXPECT_TRUE(failed.err.contains(other[0] + ": failed:")) << failed.err.toStdString();
    EXPECT_EQ(readFile(QDir(storePath()).filePath(file + ".settings")), before);
    EXPECT_EQ(history(other[0]).size(), 1);
}

TEST_F(FleetCommands, RestoreLoadsAnotherDevicesConfiguration)
{
    SimDevice sim;
    const QStringList devices = startDevices(sim, 2);
    ASSERT_EQ(
        runTarvoctl(QStringList{"set", devices[0], "adBeaconInterval=300", "System_Location=Roof"} +
                    common())
            .code,
        0);
    ASSERT_EQ(
        runTarvoctl(QStringList{"backup", "--store", storePath(), devices[0]} + common()).code, 0);
    QString file = devices[0];
    file.replace(':', '_');
    const QString dcf = QDir(storePath()).filePath(file + ".dcf");

    // Not confirmed: nothing happens.
    const FleetRun declined = runTarvoctl(QStringList{"restore", devices[1], dcf} + common(),
                                          [](const QString&) { return false; });
    EXPECT_EQ(declined.code, Tarvoctl::kDeviceFailed);
    EXPECT_EQ(get(devices[1], "adBeaconInterval"), "100");

    const FleetRun restored =
        runTarvoctl(QStringList{"restore", "--yes", devices[1], dcf} + common());
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_EQ(get(devices[1], "adBeaconInterval"), "300");
    EXPECT_EQ(get(devices[1], "System_Location"), "Roof");
}

TEST_F(FleetCommands, RolloutStopsAtTheFailureLimitAndVerifiesVersions)
{
    SimDevice refusing, good, stale;
    const QStringList refuser = startDevices(refusing, 1, {"--refuse-flash"});
    const QStringList devices = startDevices(good, 3);
    const QStringList keeper = startDevices(stale, 1, {"--keep-version"});
    const QString image = m_dir.filePath("fw-2.77.tfp");
    ASSERT_TRUE(writeFile(image, QByteArray("Tarvo-600 firmware 2.77\n") + QByteArray(3000, 'x')));

    // The canary refuses the flash: with one failure allowed nothing else starts.
    const FleetRun stopped =
        runTarvoctl(QStringList{"upgrade", image, "--canary", "1", "--max-failures", "1"} +
                    refuser + devices + common());
    EXPECT_EQ(stopped.code, Tarvoctl::kDeviceFailed);
    EXPECT_TRUE(stopped.err.contains("not tried: " + devices.join(", ")))
        << stopped.err.toStdString();
    EXPECT_TRUE(stopped.out.contains(QRegularExpression(QRegularExpression::escape(refuser[0]) +
                                                        "\\s+failed\\s+the device refused")));
    for (const QString& device : devices)
        EXPECT_EQ(get(device, "Firmware_Version"), "2.40");

    // The rest: upgraded and verified; a device that comes back with its old version fails.
    const FleetRun rollout = runTarvoctl(
        QStringList{"upgrade", image, "--canary", "1", "--parallel", "2", "--max-failures", "2"} +
        devices + keeper + common());
    EXPECT_EQ(rollout.code, Tarvoctl::kDeviceFailed) << rollout.err.toStdString();
    for (const QString& device : devices) {
        EXPECT_TRUE(rollout.out.contains(
            QRegularExpression(QRegularExpression::escape(device) + "\\s+upgraded\\s+2.77")))
            << rollout.out.toStdString();
        EXPECT_EQ(get(device, "Firmware_Version"), "2.77");
    }
    EXPECT_TRUE(rollout.out.contains("came back with firmware 2.40, not 2.77"))
        << rollout.out.toStdString();
    EXPECT_TRUE(rollout.err.contains("progress: 4 of 4 done, 1 failed"));
}

TEST_F(FleetCommands, LogsArriveOneFilePerDevice)
{
    SimDevice sim;
    const QStringList devices = startDevices(sim, 2);
    const QString out = m_dir.filePath("logs");
    const FleetRun run = runTarvoctl(QStringList{"log", "--out", out} + devices + common());
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    for (QString device : devices) {
        device.replace(':', '_');
        EXPECT_TRUE(
            readFile(QDir(out).filePath(device + ".log")).contains("[SYSACT]System started"));
    }
}

TEST_F(FleetCommands, SetIsOneRequestThatTheDeviceTakesWholeOrNotAtAll)
{
    SimDevice sim;
    const QStringList devices = startDevices(sim, 1);
    // A value the pages refuse is refused before anything is sent.
    const FleetRun refused =
        runTarvoctl(QStringList{"set", devices[0], "adDTIM=7", "adBeaconInterval=5"} + common());
    EXPECT_EQ(refused.code, Tarvoctl::kUsage);
    EXPECT_TRUE(refused.err.contains("between 20 and 1000"));
    EXPECT_EQ(get(devices[0], "adDTIM"), "1");

    // The device refuses one (channel 14 is not in its list): neither is written.
    const FleetRun rejected =
        runTarvoctl(QStringList{"set", devices[0], "adDTIM=7", "hChannel=14"} + common());
    EXPECT_EQ(rejected.code, Tarvoctl::kDeviceFailed);
    EXPECT_EQ(get(devices[0], "adDTIM"), "1");

    const FleetRun written = runTarvoctl(
        QStringList{"set", devices[0], "adDTIM=7", "hChannel=11", "hSSIDBroadcast=Disable"} +
        common());
    ASSERT_EQ(written.code, 0) << written.err.toStdString();
    EXPECT_EQ(get(devices[0], "adDTIM"), "7");
    EXPECT_EQ(get(devices[0], "hChannel"), "11");
    EXPECT_EQ(get(devices[0], "hSSIDBroadcast"), "Disable");
}

} // namespace

namespace {

QByteArray gitOutput(const QString& store, const QStringList& args)
{
    QProcess git;
    git.setWorkingDirectory(store);
    git.start("git", args);
    if (!git.waitForFinished(30000) || git.exitCode() != 0)
        return "(git failed: " + git.readAllStandardError() + ")";
    return git.readAllStandardOutput();
}

// Whether the store is sound: its objects whole, nothing in its tree that git does not track,
// and every file of the tree a version some commit holds (never half a file).
void expectSoundStore(const QString& store)
{
    if (!QDir(store).exists(".git"))
        return; // killed before the store was made
    EXPECT_EQ(gitOutput(store, {"fsck", "--no-dangling", "--no-progress"}), QByteArray());
    const QByteArray status = gitOutput(store, {"status", "--porcelain", "--untracked-files=all"});
    EXPECT_FALSE(status.contains("??")) << status.toStdString();
    const QByteArray objects = gitOutput(store, {"rev-list", "--objects", "--all"});
    for (const QString& file : QDir(store).entryList(QDir::Files)) {
        const QByteArray id = gitOutput(store, {"hash-object", file}).trimmed();
        EXPECT_TRUE(objects.contains(id)) << file.toStdString() << " is no committed version";
    }
}

TEST_F(FleetCommands, KilledBackupLeavesCompleteCommitsOnly)
{
    SimDevice sim;
    // A device whose transfer a killed run left hanging gives up on it soon.
    const QStringList devices = startDevices(sim, 8, {"--tftp-timeout", "2"});
    const QString program =
        qEnvironmentVariable("TARVO_BUILD_DIR") + QStringLiteral("/fleet/tarvoctl");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_STATE_HOME", m_dir.filePath("state"));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(
            runTarvoctl(QStringList{"set", devices[i], QStringLiteral("adDTIM=%1").arg(i + 2)} +
                        common())
                .code,
            0);
    // Each round is killed at a later point of its run: while devices answer, while files
    // arrive, while the store commits.
    for (int round = 0; round < 4; ++round) {
        QProcess backup;
        backup.setProcessEnvironment(environment);
        backup.start(program, QStringList{"backup", "--parallel", "2", "--store", storePath()} +
                                  devices + common());
        ASSERT_TRUE(backup.waitForStarted(5000));
        const QString incoming = QDir(storePath()).filePath(".git/tarvoctl-incoming");
        // The event that marks the point of the kill: as many devices' files arrived.
        const int wanted = 2 * round;
        const bool reached = QTest::qWaitFor(
            [&] {
                return backup.state() == QProcess::NotRunning ||
                       QDir(incoming).entryList(QDir::Files).size() >= wanted;
            },
            30000);
        EXPECT_TRUE(reached);
        backup.kill();
        backup.waitForFinished(5000);
        expectSoundStore(storePath());
    }
    // A run after the kills completes the store: with waits long enough for a device that is
    // still letting go of a killed run's transfers on a busy machine.
    const FleetRun after = runTarvoctl(QStringList{"backup", "--store", storePath()} + devices +
                                       common() + QStringList{"--timeout", "4", "--retries", "4"});
    EXPECT_EQ(after.code, 0) << after.err.toStdString();
    expectSoundStore(storePath());
    EXPECT_EQ(gitOutput(storePath(), {"status", "--porcelain"}), QByteArray());
}

} // namespace
