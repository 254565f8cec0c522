#include "StallMeter.h"

#include <QCoreApplication>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
constexpr auto kWatchInterval = std::chrono::milliseconds(5);
constexpr int kGdbSeconds = 30;
constexpr int kGdbFrames = 40;
} // namespace

StallMeter::StallMeter(std::function<QStringList()> whereNow) : m_whereNow(std::move(whereNow))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_lastTickNs = nowNs();
    m_watchdog = std::thread([this] { watch(); });
}

StallMeter::~StallMeter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_watchdog.join();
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
    m_worstMs = 0;
    m_worstWhere.clear();
    {
        std::lock_guard lock(m_mutex);
        m_episodeTickNs = -1;
        m_episodeWhere.clear();
        m_gdbTaken = false;
    }
    m_deadlineNs = nowNs() + std::chrono::duration_cast<std::chrono::nanoseconds>(deadline).count();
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
    return {m_worstMs, m_worstWhere};
}

void StallMeter::tick()
{
    const qint64 now = nowNs();
    const qint64 previous = m_lastTickNs.exchange(now);
    if (!m_measuring || m_paused > 0)
        return;
    const double gapMs = double(now - previous) / 1e6;
    if (gapMs <= m_worstMs)
        return;
    m_worstMs = gapMs;
    std::lock_guard lock(m_mutex);
    m_worstWhere = m_episodeTickNs == previous ? m_episodeWhere : QStringList();
}

StallMeter::Pause::Pause(StallMeter& meter) : m_meter(meter)
{
    ++m_meter.m_paused;
}

StallMeter::Pause::~Pause()
{
    m_meter.m_lastTickNs = nowNs();
    --m_meter.m_paused;
}

void StallMeter::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, kWatchInterval);
        if (m_stop || !m_measuring || m_paused > 0)
            continue;
        const qint64 now = nowNs();
        const qint64 lastTick = m_lastTickNs;
        const qint64 stalledMs = (now - lastTick) / 1000000;
        const qint64 deadline = m_deadlineNs;
        QString reason;
        if (stalledMs >= kHangMs)
            reason = QStringLiteral("the user-interface thread has not handled events for %1 s")
                         .arg(stalledMs / 1000);
        else if (deadline > 0 && now > deadline)
            reason = QStringLiteral("a page did not finish within its time limit");
        if (!reason.isEmpty()) {
            QStringList where = m_whereNow();
            if (m_abort) {
                auto abort = m_abort;
                lock.unlock();
                abort(reason + QStringLiteral("; it was dispatching:\n    ") +
                      where.join(QStringLiteral("\n    ")));
            }
            std::fflush(nullptr);
            ::_exit(3);
        }
        if (stalledMs < kEvidenceMs || m_episodeTickNs == lastTick)
            continue;
        m_episodeTickNs = lastTick;
        m_episodeWhere = m_whereNow();
        if (m_useGdb && !m_gdbTaken) {
            m_gdbTaken = true;
            lock.unlock();
            const QStringList stack = gdbStack();
            lock.lock();
            if (m_episodeTickNs == lastTick)
                m_episodeWhere += stack;
        }
    }
}

QStringList StallMeter::gdbStack() const
{
    // Another process may look into this one (where the system restricts ptrace to parents).
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const QByteArray command =
        QStringLiteral("timeout %1 gdb -nx -batch -p %2 -ex 'thread 1' -ex 'bt %3' 2>/dev/null")
            .arg(kGdbSeconds)
            .arg(::getpid())
            .arg(kGdbFrames)
            .toLocal8Bit();
    QStringList frames;
    if (FILE* gdb = ::popen(command.constData(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, gdb)) {
            if (line[0] == '#')
                frames.append(QStringLiteral("gdb: ") + QString::fromLocal8Bit(line).trimmed());
        }
        ::pclose(gdb);
    }
    return frames;
}
