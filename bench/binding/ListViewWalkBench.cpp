// Walks a 1,000-row table of the simulated device twice in each round: once with the bare
// request walk loop, once through a bound request into a visible list view. Prints the best
// and the median times of both, their ratios (goal: at most 1.3) and how long the window
// went without handling events during the list-view walk. The best times are the ones to
// compare on a shared machine: other processes only ever add to a round. The processor time
// of both walks (this process, all threads) is printed too: it hardly depends on the load.
#include "binding/DeRAVARequest2Edits.h"
#include "common/SimDevice.h"
#include "snmp/SnmpSession.h"
#include "snmp/SnmpVarDesc.h"
#include "snmp/ValueText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kRows = 1000;
constexpr int kRounds = 15;

#define SURVEY "1.3.6.1.4.1.32473.11.37.4.2.8.2.1"
const SnmpVarDesc kSurvey[] = {
    {"", "No.", ValueText::Integer, SnmpAccess::IndexColumn},
    {SURVEY ".2", "Type", ValueText::DisplayString, SnmpAccess::Read},
    {SURVEY ".3", "Channel", ValueText::Integer, SnmpAccess::Read},
    {SURVEY ".4", "Signal", ValueText::Integer, SnmpAccess::Read},
    {SURVEY ".5", "BSSID", ValueText::MacAddress, SnmpAccess::Read},
    {SURVEY ".6", "Security", ValueText::DisplayString, SnmpAccess::Read},
    {SURVEY ".7", "SSID", ValueText::DisplayString, SnmpAccess::Read},
    {nullptr},
};

// A state file in which the device's site-survey table holds kRows networks.
bool writeSurveyState(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray text = "rows.T1 = " + QByteArray::number(kRows) + "\n";
    for (int row = 1; row <= kRows; ++row) {
        const QByteArray r = QByteArray::number(row);
        text += "adSurveyType." + r + " = AP\n";
        text += "adSurveyChannel." + r + " = " + QByteArray::number(1 + row % 11) + "\n";
        text += "adSurveySignal." + r + " = " + QByteArray::number(20 + row % 70) + "\n";
        text += "adSurveyBSSID." + r + " = 00A0C5" +
                QByteArray::number(0x100000 + row, 16).toUpper() + "\n";
        text += "adSurveySecurity." + r + " = WPA2\n";
        text += "adSurveySSID." + r + " = Neighbour-" + r + "\n";
    }
    return file.write(text) == text.size();
}

// Processor time of the whole process (every thread), in nanoseconds.
qint64 processCpuNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

qint64 best(const std::vector<qint64>& values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TARVO_APSIM"))
        qputenv("TARVO_APSIM", TARVO_APSIM_PATH);
    QApplication app(argc, argv);

    QTemporaryDir sessionDir;
    InitSnmpSession(sessionDir.path());
    SimDevice sim;
    if (!writeSurveyState(sim.statePath()) || !sim.start()) {
        std::fprintf(stderr, "cannot start the simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }
    DefaultDevice = DeRAVADevice{sim.address(), sim.port()};
    DefaultTimeout = 200;

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new QTreeWidget(&window);
    layout->addWidget(view);
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();

    DeRAVARequest2Edits bound(&window);
    bound.Async = 0;
    bound.Request.VarList.Assign(DeRAVAVarList(kSurvey, 2, 1));
    bound.BindListView(view, true);

    DeRAVARequest bare;
    bare.VarList.Assign(DeRAVAVarList(kSurvey, 2, 1));

    // Longest stretch without event handling while the list-view walk runs.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });

    std::vector<qint64> bareTimes, boundTimes, bareCpu, boundCpu, gaps;
    int bareRows = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        qint64 cpu = processCpuNs();
        bool ok = true;
        bareRows = 0;
        for (bool first = true; bare.Get(ok, first); first = false)
            ++bareRows;
        bareTimes.push_back(timer.nsecsElapsed());
        bareCpu.push_back(processCpuNs() - cpu);

        lastTick = clock.elapsed();
        longestGap = 0;
        ticker.start();
        timer.restart();
        cpu = processCpuNs();
        const bool boundOk = bound.Refresh();
        boundTimes.push_back(timer.nsecsElapsed());
        boundCpu.push_back(processCpuNs() - cpu);
        ticker.stop();
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        gaps.push_back(longestGap);
        if (!ok || !boundOk || bareRows != kRows || view->topLevelItemCount() != kRows) {
            std::fprintf(stderr, "walk failed: bare %d rows (%s), list view %d rows (%s)\n",
                         bareRows, ok ? "ok" : "failed", view->topLevelItemCount(),
                         boundOk ? "ok" : "failed");
            return 1;
        }
    }

    const double bareBest = best(bareTimes) / 1e6;
    const double boundBest = best(boundTimes) / 1e6;
    const double bareMedian = median(bareTimes) / 1e6;
    const double boundMedian = median(boundTimes) / 1e6;
    std::printf("table walk of %d rows, %d rounds          best     median\n", kRows, kRounds);
    std::printf("  bare request walk:          %8.1f ms %8.1f ms\n", bareBest, bareMedian);
    std::printf("  list-view bound walk:       %8.1f ms %8.1f ms\n", boundBest, boundMedian);
    std::printf("  ratio (goal <= 1.3):        %8.2f    %8.2f\n", boundBest / bareBest,
                boundMedian / bareMedian);
    std::printf("  processor time: bare %.1f ms, list view %.1f ms (medians), ratio %.2f\n",
                median(bareCpu) / 1e6, median(boundCpu) / 1e6,
                double(median(boundCpu)) / double(median(bareCpu)));
    std::printf("  longest time without event handling in a list-view walk: %lld ms (median "
                "of the rounds), %lld ms (worst round)\n",
                static_cast<long long>(median(gaps)),
                static_cast<long long>(*std::max_element(gaps.begin(), gaps.end())));
    return 0;
}
