// tarvo_bench_fleet: tarvoctl against 200 simulated devices on 127.0.0.1.
//
// backup: `tarvoctl backup` of all devices (configuration file through tarvoctl's TFTP server
// plus the settings snapshot, committed to a git store) against what an administrator would
// script today: a loop that, device after device, sends the same SNMP sets with net-snmp's
// snmpset and receives the file with tftpd-hpa. Goal: ours at most a tenth of the loop.
// scale: tarvoctl backup of 200 devices against one device. Goal: at most 5.
// status: `tarvoctl status` of 200 devices against a loop of snmpget with the same objects.
// memory: tarvoctl's peak resident memory during the backup of 200 devices. Goal: < 150 MB.
//
// Both run against the same devices in two settings. Devices on a network: each answer leaves
// the device --answer-ms milliseconds (default 10) after its request came, as an access
// point's agent on a LAN answers; what the fleet's time is made of there is waiting for
// devices, which is what a run against real access points is about, and the last four lines
// give those ratios. Instant devices: the simulator answers at once, so the run measures
// processor time (tarvoctl's and the simulator's, on the same machine) instead; its ratios
// are printed before.
//
// Each measurement runs --rounds times (default 2), ours and the reference alternating; the
// best run of each counts. SNMPv2c for both (tarvoctl walks tables with GetBulk there).
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kDevices = 200;
constexpr const char* kPrivate = "1.3.6.1.4.1.32473.11.37.4";

// A free port below the ephemeral range, where the simulators' devices (which take their
// ports from the system) do not land.
quint16 freeUdpPort()
{
    static quint16 next = quint16(20000 + ::getpid() % 10000);
    for (int tries = 0; tries < 1000; ++tries, next = quint16(20000 + (next - 19999) % 12000)) {
        QUdpSocket probe;
        if (probe.bind(QHostAddress::AnyIPv4, next, QUdpSocket::DontShareAddress))
            return next++;
    }
    return 0;
}

struct Measured
{
    double seconds = -1;
    long maxRssKb = 0;
    int exitCode = -1;
};

// Runs a program to its end; wall time, peak resident memory and exit status.
Measured run(const QString& program, const QStringList& args, const QString& output = {})
{
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out =
        QFile::encodeName(output.isEmpty() ? QStringLiteral("/dev/null") : output);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Measured m;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return m;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.maxRssKb = usage.ru_maxrss;
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// The simulated devices, spread over simulator processes (one per two processors, at most
// eight) so that on a larger machine the devices are not all served by one thread. Their TFTP
// clients meet stationPort.
struct Fleet
{
    std::vector<std::unique_ptr<QProcess>> processes;
    QStringList devices;

    static int processCount() { return std::clamp(QThread::idealThreadCount() / 2, 1, 8); }

    bool start(quint16 stationPort, int count, const QStringList& options)
    {
        const int parts = processCount();
        for (int k = 0; k < parts; ++k) {
            const int share = count / parts + (k < count % parts ? 1 : 0);
            auto process = std::make_unique<QProcess>();
            process->start(QStringLiteral(TARVO_APSIM_PATH),
                           QStringList{"--port", "0", "--count", QString::number(share),
                                       "--station-port", QString::number(stationPort)} +
                               options);
            if (!process->waitForStarted(5000))
                return false;
            static const QRegularExpression line(
                QStringLiteral("^listening on (127\\.0\\.0\\.1:\\d+)$"));
            const QDeadlineTimer deadline(30000);
            int started = 0;
            while (started < share && !deadline.hasExpired()) {
                if (!process->canReadLine() && !process->waitForReadyRead(500))
                    continue;
                const auto m = line.match(QString::fromLocal8Bit(process->readLine()).trimmed());
                if (m.hasMatch()) {
                    devices << m.captured(1);
                    ++started;
                }
            }
            processes.push_back(std::move(process));
            if (started < share)
                return false;
        }
        return devices.size() == count;
    }
    ~Fleet()
    {
        for (auto& process : processes)
            process->terminate();
        for (auto& process : processes) {
            if (!process->waitForFinished(10000))
                process->kill();
        }
    }
};

QString shellQuote(const QString& s)
{
    QString q = s;
    q.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 2;
    const QStringList args = app.arguments();
    int answerMs = 10;
    if (args.contains(QStringLiteral("--help"))) {
        std::printf("usage: tarvo_bench_fleet [--rounds N] [--answer-ms MS]\n"
                    "tarvoctl backup and status of %d simulated devices against snmpset, "
                    "snmpget and tftpd-hpa loops,\nwith instant devices and with devices that "
                    "answer in MS milliseconds (default 10).\n",
                    kDevices);
        return 0;
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at >= 0)
        rounds = std::max(1, args.value(at + 1).toInt());
    if (const qsizetype at = args.indexOf(QStringLiteral("--answer-ms")); at >= 0)
        answerMs = std::max(0, args.value(at + 1).toInt());

    const QString snmpset = QStandardPaths::findExecutable(QStringLiteral("snmpset"));
    const QString snmpget = QStandardPaths::findExecutable(QStringLiteral("snmpget"));
    const QString hpaProgram =
        QStandardPaths::findExecutable("in.tftpd", {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    if (snmpset.isEmpty() || snmpget.isEmpty() || hpaProgram.isEmpty()) {
        std::fprintf(stderr, "tarvo_bench_fleet: needs snmpset, snmpget (snmp) and in.tftpd "
                             "(tftpd-hpa)\n");
        return 1;
    }
    QTemporaryDir work;
    qputenv("XDG_STATE_HOME", QFile::encodeName(work.filePath(QStringLiteral("state"))));
    // net-snmp's tools: no MIB files to load, no persistent files of the machine.
    qputenv("MIBS", "");
    qputenv("SNMP_PERSISTENT_DIR", QFile::encodeName(work.filePath(QStringLiteral("snmp"))));

    const quint16 oursPort = freeUdpPort();
    const quint16 hpaPort = freeUdpPort();
    const QString hpaFolder = work.filePath(QStringLiteral("hpa"));
    QDir().mkpath(hpaFolder);
    QProcess hpa;
    QStringList hpaArgs{"-L", "-c",     "-a", QStringLiteral("127.0.0.1:%1").arg(hpaPort),
                        "-s", hpaFolder};
    if (::geteuid() == 0)
        hpaArgs << "-u"
                << "root";
    hpa.start(hpaProgram, hpaArgs);
    if (!hpa.waitForStarted(5000)) {
        std::fprintf(stderr, "tarvo_bench_fleet: in.tftpd did not start\n");
        return 1;
    }

    const QString tarvoctl = QStringLiteral(TARVOCTL_PATH);
    const QStringList common{"--snmp-version", "2c",
                             "--tftp-port",    QString::number(oursPort),
                             "--settings",     work.filePath(QStringLiteral("none.ini"))};
    int store = 0;
    const auto freshStore = [&] { return work.filePath(QStringLiteral("store-%1").arg(++store)); };

    struct Figures
    {
        double oursBackup = 1e9, loopBackup = 1e9, oneBackup = 1e9, oursStatus = 1e9,
               loopStatus = 1e9;
        long peakKb = 0;
        double backupRatio() const { return oursBackup / loopBackup; }
        double scaleRatio() const { return oursBackup / oneBackup; }
        double statusRatio() const { return oursStatus / loopStatus; }
    };
    // One setting of the devices: simulator options and what the lines call it.
    const auto measure = [&](const char* label, const QStringList& simOptions, Figures& f) -> bool {
        Fleet ours;
        Fleet reference;
        if (!ours.start(oursPort, kDevices, simOptions) ||
            !reference.start(hpaPort, kDevices, simOptions)) {
            std::fprintf(stderr, "tarvo_bench_fleet: the simulated devices did not start\n");
            return false;
        }
        // The administrator's loops, as one shell script each.
        QString backupLoop = QStringLiteral("set -e\n");
        QString statusLoop = QStringLiteral("set -e\n");
        const QString p = QString::fromLatin1(kPrivate);
        for (const QString& device : reference.devices) {
            const QString file = QString(device).replace(':', '_') + QStringLiteral(".dcf");
            backupLoop +=
                QStringLiteral("%1 -v2c -c morelle -t 2 -r 1 %2 %3.3.3.1.0 a 127.0.0.1 "
                               "%3.3.3.2.0 s %4 >/dev/null\n"
                               "%1 -v2c -c morelle -t 100 -r 0 %2 %3.3.3.4.0 i 3 >/dev/null\n")
                    .arg(shellQuote(snmpset), device, p, file);
            statusLoop += QStringLiteral("%1 -v2c -c kestra -t 2 -r 1 %2 1.3.6.1.2.1.1.5.0 "
                                         "1.3.6.1.2.1.1.6.0 1.3.6.1.2.1.1.3.0 %3.4.1.1.1.0 "
                                         "%3.4.1.1.4.0 %3.4.2.1.1.1 %3.4.2.1.2.1 >/dev/null\n")
                              .arg(shellQuote(snmpget), device, p);
        }
        const QString backupScript = work.filePath(QStringLiteral("backup-loop.sh"));
        const QString statusScript = work.filePath(QStringLiteral("status-loop.sh"));
        {
            QFile f(backupScript);
            f.open(QIODevice::WriteOnly);
            f.write(backupLoop.toLocal8Bit());
            QFile g(statusScript);
            g.open(QIODevice::WriteOnly);
            g.write(statusLoop.toLocal8Bit());
        }
        bool failed = false;
        for (int round = 0; round < rounds; ++round) {
            const Measured all = run(tarvoctl, QStringList{"backup", "--store", freshStore()} +
                                                   common + ours.devices);
            const Measured loop = run(QStringLiteral("/bin/bash"), {backupScript});
            const Measured one = run(tarvoctl, QStringList{"backup", "--store", freshStore()} +
                                                   common + QStringList{ours.devices.first()});
            const Measured status = run(tarvoctl, QStringList{"status"} + common + ours.devices);
            const Measured statusRef = run(QStringLiteral("/bin/bash"), {statusScript});
            for (const auto& [what, m] : {std::pair{"backup of 200", all},
                                          {"backup loop", loop},
                                          {"backup of one", one},
                                          {"status of 200", status},
                                          {"status loop", statusRef}}) {
                if (m.exitCode != 0) {
                    std::fprintf(stderr, "tarvo_bench_fleet: %s: %s failed (exit %d)\n", label,
                                 what, m.exitCode);
                    failed = true;
                }
            }
            std::printf("%s, round %d: backup 200 %.3f s, loop %.3f s, backup 1 %.3f s, status "
                        "200 %.3f s, snmpget loop %.3f s, peak %ld kB\n",
                        label, round + 1, all.seconds, loop.seconds, one.seconds, status.seconds,
                        statusRef.seconds, all.maxRssKb);
            std::fflush(stdout);
            f.oursBackup = std::min(f.oursBackup, all.seconds);
            f.loopBackup = std::min(f.loopBackup, loop.seconds);
            f.oneBackup = std::min(f.oneBackup, one.seconds);
            f.oursStatus = std::min(f.oursStatus, status.seconds);
            f.loopStatus = std::min(f.loopStatus, statusRef.seconds);
            f.peakKb = std::max(f.peakKb, all.maxRssKb);
        }
        if (failed)
            return false;
        std::printf("%s: best backup of %d devices %.3f s against the snmpset/tftpd-hpa loop "
                    "%.3f s; backup of one device %.3f s; status of %d devices %.3f s against "
                    "the snmpget loop %.3f s\n",
                    label, kDevices, f.oursBackup, f.loopBackup, f.oneBackup, kDevices,
                    f.oursStatus, f.loopStatus);
        std::printf("%s: backup ratio %.3f (goal 0.1), scale ratio %.3f (goal 5), status ratio "
                    "%.3f, peak memory %ld MB (goal 150)\n",
                    label, f.backupRatio(), f.scaleRatio(), f.statusRatio(),
                    (f.peakKb + 1023) / 1024);
        std::fflush(stdout);
        return true;
    };

    Figures instant;
    Figures networked;
    const QString networkedLabel = QStringLiteral("devices answering in %1 ms").arg(answerMs);
    std::printf("%d simulated devices in %d simulator processes, tarvoctl over SNMPv2c\n", kDevices,
                Fleet::processCount());
    const bool ok =
        measure("instant devices", {}, instant) &&
        measure(qPrintable(networkedLabel), {"--delay", QString::number(answerMs)}, networked);
    hpa.terminate();
    if (!hpa.waitForFinished(5000))
        hpa.kill();
    if (!ok)
        return 1;
    std::printf("%s:\n", qPrintable(networkedLabel));
    std::printf("backup ratio: %.3f\n", networked.backupRatio());
    std::printf("scale ratio: %.3f\n", networked.scaleRatio());
    std::printf("status ratio: %.3f\n", networked.statusRatio());
    std::printf("peak memory: %ld MB\n",
                (std::max(instant.peakKb, networked.peakKb) + 1023) / 1024);
    return 0;
}
