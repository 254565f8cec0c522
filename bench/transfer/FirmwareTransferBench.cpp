// An 8 MiB firmware image moved along the firmware page's path: an SNMP "Get" command to a
// simulated device, whose TFTP client fetches the image from the module's TFTP server running
// in this process's event loop; the command's answer comes when the transfer has ended. The
// reference is the same command to a second simulated device whose client fetches the same
// file from tftpd-hpa. Runs alternate between the two; each run's time is from sending the
// command to its answer, and the device's checksum of what it fetched is checked after every
// run. Prints the median and best time of both and the ratios tftpd-hpa / ours (goal: at least
// 0.95), and last "worst ratio: X" of the best runs (other work on a shared machine only ever
// adds to a run).
//   tarvo_bench_transfer [--runs N] [--verbose]
#include "common/SimDevice.h"
#include "snmp/DeRAVARequest.h"
#include "snmp/SnmpSession.h"
#include "snmp/ValueText.h"
#include "tftp/TransferServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr qint64 kImageSize = 8 * 1024 * 1024;
const QString kImageName = QStringLiteral("bench.tfp");

#define FW "1.3.6.1.4.1.32473.11.37.4.3.3"
// The firmware page's address and command requests.
const SnmpVarDesc kAddress[] = {
    {FW ".1", "remotesrvip", ValueText::IpAddress, SnmpAccess::ReadWrite},
    {FW ".2", "remotefilename", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {nullptr},
};
const SnmpVarDesc kCommand[] = {
    {FW ".4", "tftpcommand", ValueText::Integer, SnmpAccess::ReadWrite},
    {nullptr},
};
#undef FW
constexpr int kCommandTimeout = 15000; // hundredths of a second, as the page has it

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One simulated device whose TFTP client fetches from stationPort.
struct Device
{
    QString name;
    SimDevice sim;
    std::unique_ptr<DeRAVARequest> command;

    bool start(quint16 stationPort)
    {
        if (!sim.start({QStringLiteral("--station-port"), QString::number(stationPort),
                        QStringLiteral("--tftp-timeout"), QStringLiteral("120")})) {
            std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
            return false;
        }
        DeRAVARequest address;
        address.Device = {sim.address(), sim.port()};
        address.VarList = DeRAVAVarList(kAddress, SnmpListKind::Scalars, 0);
        address.VarList.Item(0).Value = QStringLiteral("127.0.0.1");
        address.VarList.Item(1).Value = kImageName;
        bool ok = true;
        address.Set(ok);
        if (!ok)
            std::fprintf(stderr, "the device did not take the server address and file name\n");
        command = std::make_unique<DeRAVARequest>();
        command->Device = {sim.address(), sim.port()};
        command->Timeout = kCommandTimeout;
        command->VarList = DeRAVAVarList(kCommand, SnmpListKind::Scalars, 0);
        command->VarList.Item(0).Value = QStringLiteral("2"); // Get
        return ok;
    }

    // Seconds from sending "Get" to its answer; negative when it failed.
    double fetch()
    {
        QEventLoop loop;
        int code = 1;
        QElapsedTimer clock;
        clock.start();
        command->SetAsync([&](void*, DeRAVAError* error, DeRAVAVarList*) {
            if (!error->Done)
                return;
            code = error->Code;
            loop.quit();
        });
        if (code == 1)
            loop.exec();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        return code == 0 ? seconds : -1;
    }

    // The checksum of the image the device fetched last, once its state file has it.
    QString fetchedMd5(const QString& expected) const
    {
        const QDeadlineTimer deadline(3000);
        QString md5;
        do {
            for (const QString& line : sim.dumpState().split(QLatin1Char('\n')))
                if (line.startsWith(QStringLiteral("fetched.md5 = ")))
                    md5 = line.mid(14).trimmed();
            if (md5 == expected)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return md5;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 7;
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at > 0 && at + 1 < args.size())
        runs = std::max(1, args.at(at + 1).toInt());
    const bool verbose = args.contains(QStringLiteral("--verbose"));
    if (qEnvironmentVariableIsEmpty("TARVO_APSIM"))
        qputenv("TARVO_APSIM", TARVO_APSIM_PATH);
    // Less disturbance from other work; the servers and devices started here inherit it.
    setpriority(PRIO_PROCESS, 0, -10);

    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    QByteArray image(kImageSize, Qt::Uninitialized);
    QRandomGenerator generator(600);
    for (qint64 i = 0; i < kImageSize; ++i)
        image[i] = char(generator.generate() & 0xff);
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex());
    const QString oursFolder = work.filePath(QStringLiteral("ours"));
    const QString hpaFolder = work.filePath(QStringLiteral("hpa"));
    for (const QString& folder : {oursFolder, hpaFolder}) {
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + kImageName);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != kImageSize)
            return 1;
    }

    InitSnmpSession(work.path());
    // SNMPv2c with the simulated device's communities, as the module's command line gives them.
    DefaultSecurity.Version = 1;
    DefaultSecurity.ReadCommunity = QStringLiteral("kestra");
    DefaultSecurity.WriteCommunity = QStringLiteral("morelle");

    // The module's TFTP server as the firmware page runs it (per-block wait 30 s, 3 tries, its
    // progress reports included), on a free port named in the settings store, serving the
    // image's folder.
    const QString settingsPath = work.filePath(QStringLiteral("settings.ini"));
    {
        QFile settings(settingsPath);
        if (!settings.open(QIODevice::WriteOnly))
            return 1;
        settings.write("[SOFTWARE\\Corvane\\Modules\\Tarvo600]\n" +
                       TransferServer::PortValueName.toUtf8() + "=" +
                       QByteArray::number(freeUdpPort()) + "\n");
    }
    TransferServer server(settingsPath, 3000, 3);
    qint64 reported = 0;
    QObject::connect(&server, &TransferServer::progress,
                     [&reported](qint64 bytes, qint64) { reported = bytes; });
    if (!server.Offer(oursFolder, kImageName)) {
        std::fprintf(stderr, "tarvo_bench_transfer: %s\n", qPrintable(server.errorText()));
        return 1;
    }

    // tftpd-hpa on a free port of 127.0.0.1, serving the same file.
    const QString hpaProgram =
        QStandardPaths::findExecutable("in.tftpd", {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    if (hpaProgram.isEmpty()) {
        std::fprintf(stderr, "tarvo_bench_transfer: no in.tftpd (tftpd-hpa)\n");
        return 1;
    }
    const quint16 hpaPort = freeUdpPort();
    QProcess hpa;
    hpa.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList hpaArgs{"-L", "-a", QStringLiteral("127.0.0.1:%1").arg(hpaPort), "-s", hpaFolder};
    // As root it must be told which user to become; otherwise it stays who it is.
    if (::geteuid() == 0)
        hpaArgs << "-u"
                << "root";
    hpa.start(hpaProgram, hpaArgs);
    if (!hpa.waitForStarted(5000)) {
        std::fprintf(stderr, "tarvo_bench_transfer: in.tftpd did not start\n");
        return 1;
    }

    Device ours;
    ours.name = QStringLiteral("ours");
    Device reference;
    reference.name = QStringLiteral("tftpd-hpa");
    if (!ours.start(server.port()) || !reference.start(hpaPort)) {
        std::fprintf(stderr, "tarvo_bench_transfer: the simulated devices did not start\n");
        return 1;
    }
    // One untimed fetch each: both sides warm.
    if (ours.fetch() < 0 || reference.fetch() < 0) {
        std::fprintf(stderr, "tarvo_bench_transfer: a warm-up fetch failed\n");
        return 1;
    }

    std::vector<double> times[2];
    Device* devices[2] = {&ours, &reference};
    for (int run = 0; run < runs; ++run) {
        // Alternate the order so that neither always runs first.
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
            Device& device = *devices[which];
            reported = 0;
            const double seconds = device.fetch();
            if (seconds < 0 || device.fetchedMd5(md5) != md5 ||
                (which == 0 && reported != kImageSize)) {
                std::printf("%s: transfer failed or image differs\nworst ratio: 0\n",
                            qPrintable(device.name));
                return 1;
            }
            times[which].push_back(seconds);
        }
    }

    const double mb = double(kImageSize) / 1e6;
    const double bestOurs = *std::min_element(times[0].begin(), times[0].end());
    const double bestHpa = *std::min_element(times[1].begin(), times[1].end());
    const double medianRatio = median(times[1]) / median(times[0]);
    const double bestRatio = bestHpa / bestOurs;
    std::printf("8 MiB firmware image, SNMP Get command to the simulated device, %d interleaved "
                "runs each\n",
                runs);
    std::printf("module's TFTP server  median %7.1f ms (%5.1f MB/s)  best %7.1f ms\n",
                median(times[0]) * 1000, mb / median(times[0]), bestOurs * 1000);
    std::printf("tftpd-hpa             median %7.1f ms (%5.1f MB/s)  best %7.1f ms\n",
                median(times[1]) * 1000, mb / median(times[1]), bestHpa * 1000);
    std::printf("ratio tftpd-hpa / ours: median %.3f, best runs %.3f (goal: at least 0.95)\n",
                medianRatio, bestRatio);
    if (verbose) {
        for (int which = 0; which < 2; ++which) {
            std::vector<double> sorted = times[which];
            std::sort(sorted.begin(), sorted.end());
            std::printf("    %-9s ms:", which == 0 ? "ours" : "tftpd-hpa");
            for (double t : sorted)
                std::printf(" %.0f", t * 1000);
            std::printf("\n");
        }
    }
    std::printf("worst ratio: %.3f\n", bestRatio);

    ours.sim.stop();
    reference.sim.stop();
    server.Stop();
    hpa.terminate();
    if (!hpa.waitForFinished(5000))
        hpa.kill();
    return 0;
}
