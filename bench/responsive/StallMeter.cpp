/*
 * Implements the meter on two threads. On the user-interface thread, the 1-ms timer calls tick(),
 * which publishes each tick time atomically, reads the thread's scheduler statistics and either
 * folds a short gap into the worst so far or keeps a long one for end(). The watchdog thread in
 * watch() wakes every 5 ms under m_mutex, records one Episode per long stall keyed by the last
 * tick, and ends the process on a hang or a passed deadline. end() matches each long gap with its
 * episode and subtracts both the sampler's hold and the waits for a processor. A span runs from
 * begin() to end(), and Pause brackets blocking calls.
 */
#include "StallMeter.h"

#include "GdbSampler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr auto kWatchInterval = std::chrono::milliseconds(5);
// 100 ms gives 100,000,000 ns.
constexpr qint64 kEvidenceNs = qint64(StallMeter::kEvidenceMs) * 1000000;
// The result of setpriority is not checked: without permission, the watchdog keeps the default
// priority.
constexpr int kWatchdogNice = -10;
} // namespace

StallMeter::StallMeter(std::function<QStringList()> whereNow) : m_whereNow(std::move(whereNow))
{
    // The statistics of the thread that makes the meter: the user-interface thread.
    m_schedFile = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_lastTickNs = nowNs();
    m_watchdog = std::thread([this] { watch(); });
}

StallMeter::~StallMeter()
{
    {
        // m_stop is set under the mutex before notifying, so the watchdog, which waits on m_wake
        // holding that mutex, sees it; it is joined before the file is closed.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_watchdog.join();
    if (m_schedFile >= 0)
        ::close(m_schedFile);
}

StallMeter::Sched StallMeter::sched() const
{
    // "running-ns waiting-ns timeslices"
    char text[128];
    // Reads from offset 0 on each call, so the same descriptor gives fresh figures without
    // seeking. E.g. "1500000 200000 30" gives runningNs 1500000 and waitingNs 200000, and the
    // third field is ignored.
    const ssize_t n = m_schedFile >= 0 ? ::pread(m_schedFile, text, sizeof text - 1, 0) : -1;
    // A missing file or a failed read gives zeros.
    if (n <= 0)
        return {};
    text[n] = 0;
    char* rest = nullptr;
    Sched s;
    s.runningNs = std::strtoll(text, &rest, 10);
    s.waitingNs = std::strtoll(rest, nullptr, 10);
    return s;
}

void StallMeter::setAbortHandler(std::function<void(const QString&)> handler)
{
    std::lock_guard lock(m_mutex);
    m_abort = std::move(handler);
}

qint64 StallMeter::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

void StallMeter::begin(Clock::duration deadline)
{
    m_worstShortNs = 0;
    m_longGaps.clear();
    {
        std::lock_guard lock(m_mutex);
        m_episodes.clear();
    }
    // An absolute steady-clock time in ns; 0 means no deadline to the watchdog.
    m_deadlineNs = nowNs() + std::chrono::duration_cast<std::chrono::nanoseconds>(deadline).count();
    m_lastSched = sched();
    // Reset so that the first gap does not include the time before begin().
    m_lastTickNs = nowNs();
    m_measuring = true;
    m_timer.start();
}

StallMeter::Result StallMeter::end()
{
    tick(); // a stall that lasted until now counts too
    m_measuring = false;
    m_timer.stop();
    m_deadlineNs = 0;

    Result result;
    result.worstMs = double(m_worstShortNs) / 1e6;
    // Held until the return, because the watchdog may still be appending episodes.
    std::lock_guard lock(m_mutex);
    for (const LongGap& gap : m_longGaps) {
        Stall stall;
        stall.gapMs = double(gap.gapNs) / 1e6;
        stall.runningMs = double(gap.spent.runningNs) / 1e6;
        stall.waitingMs = double(gap.spent.waitingNs) / 1e6;
        qint64 sampledNs = 0;
        const auto episode =
            std::find_if(m_episodes.begin(), m_episodes.end(),
                         [&gap](const Episode& e) { return e.tickNs == gap.tickNs; });
        if (episode != m_episodes.end()) {
            sampledNs = episode->sampledNs;
            stall.where = episode->where;
        }
        // E.g. a 250 ms gap with 40 ms sampled and 30 ms waiting gives 180 ms; the result never
        // goes below 0.
        stall.ms = double(std::max<qint64>(0, gap.gapNs - sampledNs - gap.spent.waitingNs)) / 1e6;
        result.worstMs = std::max(result.worstMs, stall.ms);
        result.overEvidence.push_back(stall);
    }
    std::sort(result.overEvidence.begin(), result.overEvidence.end(),
              [](const Stall& a, const Stall& b) { return a.ms > b.ms; });
    return result;
}

void StallMeter::tick()
{
    const qint64 now = nowNs();
    // Published before the measuring check, so even when paused or idle the watchdog sees fresh
    // ticks and finds no hang.
    const qint64 previous = m_lastTickNs.exchange(now);
    if (!m_measuring || m_paused > 0)
        return;
    const Sched before = m_lastSched;
    m_lastSched = sched();
    const Sched spent{m_lastSched.runningNs - before.runningNs,
                      m_lastSched.waitingNs - before.waitingNs};
    const qint64 gap = now - previous;
    // Long gaps are settled at the end, with what the watchdog found out about them (it may
    // be busy with one right now: the user-interface thread never waits for it).
    if (gap >= kEvidenceNs)
        m_longGaps.push_back({previous, gap, spent});
    else
        m_worstShortNs = std::max(m_worstShortNs, gap - spent.waitingNs);
}

StallMeter::Pause::Pause(StallMeter& meter) : m_meter(meter)
{
    // A counter, so that pauses can nest; while it is positive, both tick() and the watchdog skip
    // their work.
    ++m_meter.m_paused;
}

StallMeter::Pause::~Pause()
{
    // The baselines are renewed before the counter drops, so the first tick after the pause does
    // not count the paused span.
    m_meter.m_lastSched = m_meter.sched();
    m_meter.m_lastTickNs = nowNs();
    --m_meter.m_paused;
}

void StallMeter::watch()
{
    // Ahead of other programs on a busy machine where the system allows it, so that the
    // watchdog is there while the stall lasts.
    ::setpriority(PRIO_PROCESS, ::gettid(), kWatchdogNice);
    std::unique_lock lock(m_mutex);
    // Ensures one episode per stall: a stall that spans many 5-ms wakes is sampled only once.
    qint64 caughtTick = -1;
    while (!m_stop) {
        // Releases the mutex while waiting; a timeout and a notify lead to the same checks.
        m_wake.wait_for(lock, kWatchInterval);
        // gdb's output is drained on every wake, even outside a measured span.
        if (m_sampler)
            m_sampler->drain();
        if (m_stop || !m_measuring || m_paused > 0)
            continue;
        const qint64 now = nowNs();
        const qint64 lastTick = m_lastTickNs;
        // E.g. 250,000,000 ns since the last tick gives 250.
        const qint64 stalledMs = (now - lastTick) / 1000000;
        const qint64 deadline = m_deadlineNs;
        QString reason;
        if (stalledMs >= kHangMs)
            reason = QStringLiteral("the user-interface thread has not handled events for %1 s")
                         .arg(stalledMs / 1000);
        else if (deadline > 0 && now > deadline)
            reason = QStringLiteral("a page did not finish within its time limit");
        if (!reason.isEmpty()) {
            const QStringList where = m_whereNow();
            if (m_abort) {
                auto abort = m_abort;
                // The handler runs on a copy without m_mutex held.
                lock.unlock();
                abort(reason + QStringLiteral("; it was dispatching:\n    ") +
                      where.join(QStringLiteral("\n    ")));
            }
            // _exit skips destructors and atexit handlers, so stdio is flushed by hand; the
            // process ends with 3 even when no handler is set.
            std::fflush(nullptr);
            ::_exit(3);
        }
        if (stalledMs < kEvidenceMs || caughtTick == lastTick)
            continue;
        caughtTick = lastTick;
        Episode episode;
        episode.tickNs = lastTick;
        episode.where = m_whereNow();
        if (m_sampler) {
            const qint64 before = nowNs();
            episode.where += m_sampler->sample();
            // The thread is stopped while it is sampled; end() subtracts this time from the stall.
            episode.sampledNs = nowNs() - before;
        }
        m_episodes.push_back(episode);
    }
}
