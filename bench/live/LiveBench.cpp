// The cost of the Stats page's live view against a simulated radio:
// 1. processor time: the module with the page open and its live view on (a reading every
//    2 s, the chart redrawn each time) against the same module with the live view off, in
//    alternating rounds; prints the extra processor time per minute as a share of one core
//    (goal: at most 1 %);
// 2. memory: the live view runs a day of readings with its clock running fast (each reading
//    counts as 2 s later than the one before); prints the resident memory after one simulated
//    minute and after 24 simulated hours, and the growth between them (goal: none beyond the
//    fixed sample buffer).
// Last lines: "extra cpu: X %" and "memory growth: N kB".
// Options: --seconds N (length of each processor-time round, default 20), --rounds N
// (default 3), --hours N (simulated hours of the memory run, default 24).
#include "app/PageList.h"
#include "common/SimDevice.h"
#include "pages/LivePoller.h"
#include "pages/LiveSamples.h"
#include "pages/TFM_Static.h"
#include "shell/TMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace {

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Runs the event loop for a while (the module keeps polling its device meanwhile).
void run(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 20;
    int rounds = 3;
    int hours = 24;
    const char* const usage = "usage: tarvo_bench_live [--seconds N] [--rounds N] [--hours N]\n"
                              "  --seconds N  length of each processor-time round (default 20)\n"
                              "  --rounds N   processor-time rounds, live off and on (default 3)\n"
                              "  --hours N    simulated hours of the memory run (default 24)\n";
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        const int value = i + 1 < argc ? std::atoi(argv[i + 1]) : 0;
        if (std::strcmp(argv[i], "--seconds") == 0 && value > 0) {
            seconds = value;
        } else if (std::strcmp(argv[i], "--rounds") == 0 && value > 0) {
            rounds = value;
        } else if (std::strcmp(argv[i], "--hours") == 0 && value > 0) {
            hours = value;
        } else {
            // An unknown option or a missing or non-positive number: say so rather than
            // run for minutes with the defaults.
            std::fprintf(stderr, "tarvo_bench_live: bad option %s\n%s", argv[i], usage);
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TARVO_APSIM"))
        qputenv("TARVO_APSIM", TARVO_APSIM_PATH);

    SimDevice sim;
    if (!sim.start({QStringLiteral("--traffic-rate"), QStringLiteral("300")})) {
        std::fprintf(stderr, "the simulated device did not start: %s\n", qPrintable(sim.error()));
        return 1;
    }

    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("profiles"));
    QDir(dir.path()).mkpath(QStringLiteral("run"));
    qputenv("XDG_RUNTIME_DIR", (dir.path() + QStringLiteral("/run")).toUtf8());
    const QString profiles = dir.path() + QStringLiteral("/profiles/");
    if (!writeText(dir.filePath(QStringLiteral("settings.ini")),
                   "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]\nPath=" + profiles.toUtf8() + "\n") ||
        !writeText(profiles + QStringLiteral("127.0.0.1.cfg"),
                   "[Program Information]\nAgentPort=" + QByteArray::number(sim.port()) +
                       "\nVersion=0\nSecurityModel=1\n"))
        return 1;
    TMainForm::Environment env;
    env.parameters = {QStringLiteral("/I127.0.0.1"), QStringLiteral("/Rkestra"),
                      QStringLiteral("/Wmorelle")};
    env.settingsPath = dir.filePath(QStringLiteral("settings.ini"));
    env.programDirectory = dir.path();
    env.bootsDirectory = dir.path();
    TMainForm form(env);
    RegisterPages();
    QDeadlineTimer started(10000);
    while (!form.cell(QStringLiteral("Ed_FwVer")).startsWith(QLatin1Char('v')) &&
           !started.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (form.moduleEnded() || started.hasExpired()) {
        std::fprintf(stderr, "the module did not start against the simulator\n");
        return 1;
    }

    auto page = std::make_unique<TFM_Static>(form);
    page->show();
    QDeadlineTimer opened(10000);
    while (!page->IsIdle() && !opened.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    auto* live = page->findChild<QCheckBox*>(QStringLiteral("CB_Live"));
    if (!page->IsIdle() || !live) {
        std::fprintf(stderr, "the Stats page did not open\n");
        return 1;
    }

    // 1. Processor time, live view off and on in turn.
    double offSeconds = 0;
    double onSeconds = 0;
    const qint64 roundMs = qint64(seconds) * 1000;
    for (int round = 0; round < rounds; ++round) {
        for (const bool on : {false, true}) {
            live->setChecked(on);
            run(500); // the switch settles
            const double before = processorSeconds();
            run(roundMs);
            const double used = processorSeconds() - before;
            (on ? onSeconds : offSeconds) += used;
            std::printf("round %d, live %-3s: %.3f s of processor time in %d s\n", round + 1,
                        on ? "on" : "off", used, seconds);
        }
    }
    live->setChecked(false);
    const double totalMinutes = double(rounds) * seconds / 60.0;
    const double offPerMinute = offSeconds / totalMinutes;
    const double onPerMinute = onSeconds / totalMinutes;
    const double extraPercent = (onPerMinute - offPerMinute) / 60.0 * 100.0;
    std::printf("processor time per minute: live off %.3f s, live on %.3f s\n", offPerMinute,
                onPerMinute);

    // 2. Memory over a day of readings, each counted 2 s after the one before.
    qint64 fakeNow = QDateTime::currentMSecsSinceEpoch();
    LivePoller* poller = page->livePoller();
    const LiveSamples& samples = page->liveSamples();
    int readings = 0;
    QObject::connect(poller, &LivePoller::readingDue, page.get(), [&] {
        ++readings;
        fakeNow += LivePoller::DefaultIntervalMs;
    });
    poller->setClock([&fakeNow] { return fakeNow; });
    live->setChecked(true);
    poller->setIntervalMs(1);
    const int perMinute = 60000 / LivePoller::DefaultIntervalMs;
    const int perDay = hours * 3600 * 1000 / LivePoller::DefaultIntervalMs;
    QElapsedTimer wall;
    wall.start();
    long afterMinute = -1;
    long afterHour = -1; // the sample buffer (ten minutes) is full by then
    const int perHour = 3600 * 1000 / LivePoller::DefaultIntervalMs;
    QDeadlineTimer limit(30 * 60 * 1000);
    while (readings < perDay && poller->isRunning() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (afterMinute < 0 && readings >= perMinute)
            afterMinute = residentKb();
        if (afterHour < 0 && readings >= perHour)
            afterHour = residentKb();
    }
    const long afterDay = residentKb();
    live->setChecked(false);
    if (readings < perDay) {
        std::fprintf(stderr, "the memory run stopped after %d of %d readings\n", readings, perDay);
        return 1;
    }
    std::printf("%d readings (%d simulated hours) in %.1f s; %d samples kept\n", readings, hours,
                wall.elapsed() / 1000.0, samples.size());
    std::printf("resident memory: %ld kB after one simulated minute, %ld kB after one hour (the "
                "buffer full), %ld kB after %d hours\n",
                afterMinute, afterHour, afterDay, hours);
    std::printf("growth once the buffer was full: %ld kB\n", afterDay - afterHour);
    std::printf("extra cpu: %.2f %%\n", extraPercent);
    std::printf("memory growth: %ld kB\n", afterDay - afterMinute);
    page.reset();
    return 0;
}
