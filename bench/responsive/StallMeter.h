#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class GdbSampler;

// Measures the longest time the user-interface thread goes without returning to its event
// loop: a 1-ms timer notes each of its ticks, and the largest gap between two ticks inside a
// measured span is that span's longest stall. The time the system kept the thread waiting for
// a processor (its scheduler statistics) is no stall of the program and is left out, so that
// other work on a shared machine does not count; each long gap is shown split into running,
// waiting for a processor, and blocked (in a system call, or stopped).
//
// A watchdog thread looks at the ticks every few milliseconds. When a stall passes
// kEvidenceMs it notes where the user-interface thread is: the events it is dispatching and,
// with a gdb sampler, its call stack (the moment the thread is stopped for that is not counted
// as stall). When the thread stalls for kHangMs, or a span outlives its deadline, the watchdog
// gives up on the program: it calls the abort handler (which prints what was measured) on its
// own thread and ends the process.
class StallMeter : public QObject
{
public:
    static constexpr int kEvidenceMs = 100;
    static constexpr int kHangMs = 180000;

    using Clock = std::chrono::steady_clock;

    // whereNow: the events the user-interface thread is dispatching, callable from any thread.
    explicit StallMeter(std::function<QStringList()> whereNow);
    ~StallMeter() override;

    // Takes the user-interface thread's call stack at each stall that passes kEvidenceMs.
    void setSampler(GdbSampler* sampler) { m_sampler = sampler; }
    // Called on the watchdog's thread, with the reason, before the program ends.
    void setAbortHandler(std::function<void(const QString& reason)> handler);

    struct Stall
    {
        double ms = 0;        // the gap without the waits for a processor
        double gapMs = 0;     // between the ticks
        double runningMs = 0; // on a processor
        double waitingMs = 0; // ready, waiting for a processor
        QStringList where;    // empty when the watchdog did not catch it
    };
    struct Result
    {
        double worstMs = 0;
        std::vector<Stall> overEvidence; // every gap past kEvidenceMs, longest stall first
    };
    // A measured span; the deadline bounds it (the program ends when it passes).
    void begin(Clock::duration deadline);
    Result end();

    // The benchmark's own blocking calls (talking to the simulated device) are not stalls.
    class Pause
    {
    public:
        explicit Pause(StallMeter& meter);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        StallMeter& m_meter;
    };

private:
    // A stall the watchdog caught while it lasted.
    struct Episode
    {
        qint64 tickNs = 0;    // the last tick before it
        qint64 sampledNs = 0; // how long the sampler held the thread
        QStringList where;
    };
    // The user-interface thread's time on a processor and waiting for one, as the system
    // counts it.
    struct Sched
    {
        qint64 runningNs = 0;
        qint64 waitingNs = 0;
    };
    // A gap between ticks long enough to have an episode.
    struct LongGap
    {
        qint64 tickNs;
        qint64 gapNs;
        Sched spent;
    };

    Sched sched() const;
    void tick();
    void watch();
    static qint64 nowNs();

    std::function<QStringList()> m_whereNow;
    std::function<void(const QString&)> m_abort;
    GdbSampler* m_sampler = nullptr;
    QTimer m_timer;

    std::atomic<qint64> m_lastTickNs{0};
    std::atomic<bool> m_measuring{false};
    std::atomic<int> m_paused{0};
    std::atomic<qint64> m_deadlineNs{0};

    // User-interface thread only.
    int m_schedFile = -1;
    Sched m_lastSched;
    qint64 m_worstShortNs = 0;
    std::vector<LongGap> m_longGaps;

    // Shared with the watchdog, under m_mutex.
    std::mutex m_mutex;
    std::vector<Episode> m_episodes;
    bool m_stop = false;
    std::condition_variable m_wake;
    std::thread m_watchdog;
};
