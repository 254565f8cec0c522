// Throughput of the module's TFTP server (tftp_serve) against tftpd-hpa (in.tftpd),
// both on 127.0.0.1 with their own folders, measured with the same clients: an 8 MiB
// download and an 8 MiB upload, several runs each, interleaved. Prints per client and
// direction the median and best throughputs and the ratios ours / tftpd-hpa of both,
// then the worst ratio of the medians and last "worst ratio: X" of the best runs. On a
// shared machine a run's time depends mostly on where the scheduler puts server and
// client (the same core or two), so the best of several interleaved runs is the
// measurement least disturbed by other work; the medians show the spread. The
// benchmark raises its priority when it may, and the servers and clients it starts
// inherit it.
//   tftp_bench [--runs N] [--clients tftp,curl,atftp] [--serve PATH]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

// Size of the test file in bytes, 8 MiB = 8388608. Throughput divides it by 1e6, so the printed
// MB/s are decimal megabytes (8.389 MB per transfer).
constexpr qint64 FileSize = 8 * 1024 * 1024;

// One stream for all result lines, created on first use; each line ends with Qt::endl, which
// flushes it.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// SHA-256 of a file's contents, used to check every transfer byte for byte. A missing or
// unreadable file gives an empty array, which differs from the digest of the written test file.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// One server under test: its label for output, the folder it serves, the UDP port clients use, and
// the process. The process is owned here so that the destructor stops it on every return from
// main.
struct Server
{
    QString name;
    QString folder;
    quint16 port = 0;
    std::unique_ptr<QProcess> process;

    // Asks the server to end (SIGTERM) and gives it 12 s; only then kills it and waits up to 2 s
    // more.
    ~Server()
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(12000)) {
                process->kill();
                process->waitForFinished(2000);
            }
        }
    }
};

// Starts tftp_serve with port 0 and learns the real port from its first stdout line, "listening on
// PORT", skipping the 13 characters of that prefix. Stderr goes straight to ours while stdout
// stays readable here. Timeout 300 in 10 ms units gives 3 s per block, with 3 tries. Returns false
// if the process does not start, prints nothing within 5 s, or reports port 0.
bool startOurs(Server& s, const QString& program)
{
    s.process = std::make_unique<QProcess>();
    s.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    s.process->start(program, {"--root", s.folder, "--port", "0", "--read", "bench.bin", "--write",
                               "upload.bin", "--timeout", "300", "--tries", "3"});
    if (!s.process->waitForStarted(5000) || !s.process->waitForReadyRead(5000))
        return false;
    const QByteArray line = s.process->readLine().trimmed();
    if (!line.startsWith("listening on "))
        return false;
    s.port = quint16(line.mid(13).toUInt());
    return s.port != 0;
}

// Starts in.tftpd from the usual sbin folders on a port picked beforehand, because it is given an
// explicit address. After 300 ms it must still be running; a server that could not bind or was
// refused has exited by then, and the function returns false.
bool startHpa(Server& s)
{
    const QString program =
        QStandardPaths::findExecutable("in.tftpd", {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    if (program.isEmpty())
        return false;
    s.port = freeUdpPort();
    s.process = std::make_unique<QProcess>();
    s.process->setProcessChannelMode(QProcess::ForwardedChannels);
    s.process->start(program, {"-L", "-a", QStringLiteral("127.0.0.1:%1").arg(s.port), "-s",
                               s.folder, "-c", "-u", "root"});
    if (!s.process->waitForStarted(5000))
        return false;
    QThread::msleep(300);
    return s.process->state() == QProcess::Running;
}

struct Client
{
    QString name;
    QString program;
    // Build the client's arguments for a download to, or an upload from, the given local path
    // against a server on the given port. The program field is filled in only once the executable
    // is found.
    QStringList (*get)(quint16 port, const QString& local);
    QStringList (*put)(quint16 port, const QString& local);
};

QStringList tftpGet(quint16 port, const QString& local)
{
    return {"127.0.0.1", QString::number(port), "-m", "binary", "-c", "get", "bench.bin", local};
}
QStringList tftpPut(quint16 port, const QString& local)
{
    return {"127.0.0.1", QString::number(port), "-m", "binary", "-c", "put", local, "upload.bin"};
}
QStringList curlGet(quint16 port, const QString& local)
{
    return {"-sS", "-o", local, QStringLiteral("tftp://127.0.0.1:%1/bench.bin").arg(port)};
}
QStringList curlPut(quint16 port, const QString& local)
{
    return {"-sS", "-T", local, QStringLiteral("tftp://127.0.0.1:%1/upload.bin").arg(port)};
}
QStringList atftpGet(quint16 port, const QString& local)
{
    return {"-g", "-r", "bench.bin", "-l", local, "127.0.0.1", QString::number(port)};
}
QStringList atftpPut(quint16 port, const QString& local)
{
    return {"-p", "-l", local, "-r", "upload.bin", "127.0.0.1", QString::number(port)};
}

// Seconds for one client run, or a negative value when it failed.
double timeRun(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    // The timer starts before the process, so each time includes client startup as well as the
    // transfer. A client that hangs is given up after 120 s.
    if (!process.waitForStarted(5000) || !process.waitForFinished(120000))
        return -1;
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // A crash or a non-zero exit counts as a failure. With merged channels, the logged output
    // holds both the client's stdout and stderr.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QTextStream(stderr) << program << " failed: " << process.readAll() << Qt::endl;
        return -1;
    }
    return seconds;
}

// Shortest time, which is the highest throughput. v must not be empty; main ensures that by making
// at least one run.
double best(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// Takes v by value, so sorting leaves the caller's times in run order. Example: {0.3, 0.1, 0.2}
// sorts to 0.1, 0.2, 0.3 and gives v[1] = 0.2; {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption("runs", "Runs per server, client and direction.", "N",
                                        "15");
    const QCommandLineOption clientsOption("clients", "Clients to use.", "LIST", "tftp,curl,atftp");
    const QCommandLineOption serveOption("serve", "Path of tftp_serve.", "PATH",
                                         QStringLiteral(TFTP_SERVE_PATH));
    const QCommandLineOption verboseOption("verbose", "Print every run's time.");
    parser.addOptions({runsOption, clientsOption, serveOption, verboseOption});
    parser.process(app);
    // A non-numeric --runs value parses as 0 and is raised to 1, so best and median always get at
    // least one time.
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const bool verbose = parser.isSet(verboseOption);
    // Less disturbance from other work; both servers and all clients inherit it.
    setpriority(PRIO_PROCESS, 0, -10);

    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    QByteArray content(FileSize, Qt::Uninitialized);
    // Fixed seed, so every invocation serves the same 8 MiB of pseudo-random bytes, taking one
    // byte from each generated 32-bit value.
    QRandomGenerator generator(600);
    for (qint64 i = 0; i < FileSize; ++i)
        content[i] = char(generator.generate() & 0xff);
    const QString localFile = work.filePath("local.bin");
    {
        QFile f(localFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != FileSize)
            return 1;
    }
    // Digest that every download and every upload must match.
    const QByteArray expected = digest(localFile);

    // ours is declared first and so is destroyed last; both destructors stop their process on any
    // later return.
    Server ours{"ours", work.filePath("ours"), 0, nullptr};
    Server hpa{"tftpd-hpa", work.filePath("hpa"), 0, nullptr};
    // Each server gets its own folder holding a copy of the test file as bench.bin; uploads arrive
    // there as upload.bin.
    for (Server* s : {&ours, &hpa}) {
        QDir().mkpath(s->folder);
        QFile::copy(localFile, s->folder + "/bench.bin");
    }
    if (!startOurs(ours, parser.value(serveOption))) {
        QTextStream(stderr) << "tftp_bench: tftp_serve did not start" << Qt::endl;
        return 1;
    }
    if (!startHpa(hpa)) {
        QTextStream(stderr) << "tftp_bench: in.tftpd did not start" << Qt::endl;
        return 1;
    }

    // An unknown name in --clients matches no entry and is ignored, a name given twice is measured
    // twice, and a client whose executable is not on PATH is reported and skipped. Entries are
    // copied, so the table keeps its empty program.
    const Client known[] = {{"tftp", "", tftpGet, tftpPut},
                            {"curl", "", curlGet, curlPut},
                            {"atftp", "", atftpGet, atftpPut}};
    std::vector<Client> clients;
    for (const QString& name : parser.value(clientsOption).split(',', Qt::SkipEmptyParts)) {
        for (Client c : known) {
            if (c.name == name) {
                c.program = QStandardPaths::findExecutable(name);
                if (c.program.isEmpty())
                    QTextStream(stderr) << "tftp_bench: no " << name << ", skipped" << Qt::endl;
                else
                    clients.push_back(c);
            }
        }
    }
    if (clients.empty())
        return 1;

    out() << "8 MiB over 127.0.0.1, " << runs
          << " interleaved runs each: median throughput (best run), ratio ours / tftpd-hpa"
          << Qt::endl;
    // Lowest ratio so far over all clients and directions; the first real ratio replaces the 1e9
    // start value.
    double worst = 1e9;
    double worstBest = 1e9;
    const QString fetched = work.filePath("fetched.bin");
    for (const Client& client : clients) {
        for (const bool upload : {false, true}) {
            std::vector<double> times[2];
            for (int run = 0; run < runs; ++run) {
                // Alternate the order so that neither server always runs first.
                for (int k = 0; k < 2; ++k) {
                    // Run 0 uses ours then tftpd-hpa, run 1 uses tftpd-hpa then ours, and so on.
                    const int which = (run + k) % 2;
                    Server& server = which == 0 ? ours : hpa;
                    // Old results are removed first, so that a transfer which writes nothing
                    // cannot pass the digest check with a file left from an earlier run.
                    QFile::remove(fetched);
                    QFile::remove(server.folder + "/upload.bin");
                    const QStringList args = upload ? client.put(server.port, localFile)
                                                    : client.get(server.port, fetched);
                    const double seconds = timeRun(client.program, args);
                    const QString result = upload ? server.folder + "/upload.bin" : fetched;
                    if (seconds < 0 || digest(result) != expected) {
                        out() << client.name << (upload ? " upload" : " download") << " from "
                              << server.name << ": transfer failed or file differs" << Qt::endl;
                        // The last line keeps the "worst ratio: X" form even on failure, with 0
                        // marking it.
                        out() << "worst ratio: 0" << Qt::endl;
                        return 1;
                    }
                    times[which].push_back(seconds);
                }
            }
            const double mb = double(FileSize) / 1e6;
            // times[0] are ours and times[1] are tftpd-hpa's, so their time over ours equals our
            // throughput over theirs. For example, 0.6 s against 0.5 s gives 1.2, meaning ours is
            // 20% faster.
            const double ratio = median(times[1]) / median(times[0]);
            const double bestRatio = best(times[1]) / best(times[0]);
            worst = std::min(worst, ratio);
            worstBest = std::min(worstBest, bestRatio);
            out() << QString::asprintf("%-6s %-8s ours %6.1f MB/s (best %6.1f)  tftpd-hpa "
                                       "%6.1f MB/s (best %6.1f)  ratio %.3f (best runs %.3f)",
                                       qPrintable(client.name), upload ? "upload" : "download",
                                       mb / median(times[0]), mb / best(times[0]),
                                       mb / median(times[1]), mb / best(times[1]), ratio, bestRatio)
                  << Qt::endl;
            if (verbose) {
                for (int which = 0; which < 2; ++which) {
                    // Copies before sorting so the stored times keep run order, then prints each
                    // in whole milliseconds.
                    std::vector<double> sorted = times[which];
                    std::sort(sorted.begin(), sorted.end());
                    out() << "    " << (which == 0 ? "ours     " : "tftpd-hpa") << " ms:";
                    for (double t : sorted)
                        out() << ' ' << qRound(t * 1000);
                    out() << Qt::endl;
                }
            }
        }
    }
    // The worst ratio of the best runs is printed last, as the headline figure.
    out() << QString::asprintf("worst median ratio: %.3f", worst) << Qt::endl;
    out() << QString::asprintf("worst ratio: %.3f", worstBest) << Qt::endl;
    return 0;
}
