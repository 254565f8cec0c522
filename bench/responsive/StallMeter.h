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

// Measures the longest time the user-interface thread goes without returning to its event
// loop: a 1-ms timer notes each of its ticks, and the largest gap between two ticks inside a
// measured span is that span's longest stall.
//
// A watchdog thread looks at the ticks every few milliseconds. When a stall passes
// kEvidenceMs it notes where the user-interface thread is (the events it is dispatching,
// and with gdb its call stack), so that the longest stall comes with its place. When the
// thread stalls for kHangMs, or a span outlives its deadline, the watchdog gives up on the
// program: it calls the abort handler (which prints what was measured) on its own thread.
class StallMeter : public QObject
{
public:
    static constexpr int kEvidenceMs = 60;
    static constexpr int kHangMs = 180000;

    using Clock = std::chrono::steady_clock;

    // whereNow: where the user-interface thread is now, callable from any thread.
    explicit StallMeter(std::function<QStringList()> whereNow);
    ~StallMeter() override;

    // Also takes the call stack of the user-interface thread with gdb at the first stall of
    // each span (slow: the stall it looks at grows by the time gdb takes).
    void setUseGdb(bool use) { m_useGdb = use; }
    // Called on the watchdog's thread, with the reason, before the program ends.
    void setAbortHandler(std::function<void(const QString& reason)> handler);

    struct Result
    {
        double worstMs = 0;
        QStringList where; // the place of the worst stall, when it passed kEvidenceMs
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
    void tick();
    void watch();
    QStringList gdbStack() const;
    static qint64 nowNs();

    std::function<QStringList()> m_whereNow;
    std::function<void(const QString&)> m_abort;
    bool m_useGdb = false;
    QTimer m_timer;

    std::atomic<qint64> m_lastTickNs{0};
    std::atomic<bool> m_measuring{false};
    std::atomic<int> m_paused{0};
    std::atomic<qint64> m_deadlineNs{0};

    // User-interface thread only.
    double m_worstMs = 0;
    QStringList m_worstWhere;

    // Shared with the watchdog, under m_mutex.
    std::mutex m_mutex;
    qint64 m_episodeTickNs = -1; // the tick after which the noted stall began
    QStringList m_episodeWhere;
    bool m_gdbTaken = false;
    bool m_stop = false;
    std::condition_variable m_wake;
    std::thread m_watchdog;
};
