#include "snmp/SnmpEventProcessor.h"

#include "snmp/SnmpEngine.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

SnmpEventProcessor::SnmpEventProcessor(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("SnmpEventProcessor"));
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

SnmpEventProcessor::~SnmpEventProcessor()
{
    m_attendTimer.reset();
    m_runTimer.reset();
    m_notifier.reset();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

SnmpEventProcessor& SnmpEventProcessor::instance()
{
    // One object for the whole process, living on the application's thread.
    static SnmpEventProcessor processor;
    static const bool ready = [] {
        QCoreApplication* app = QCoreApplication::instance();
        if (app && processor.thread() != app->thread())
            processor.moveToThread(app->thread());
        if (QThread::currentThread() == processor.thread())
            processor.createNotifier();
        else
            QMetaObject::invokeMethod(
                &processor, [] { processor.createNotifier(); }, Qt::QueuedConnection);
        return true;
    }();
    Q_UNUSED(ready);
    return processor;
}

namespace {
// How soon attended answers are looked for when the thread did not sleep meanwhile.
constexpr int kAttendLateMs = 5;

qint64 steadyNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// An answer due this soon after its request is waited for on this thread: in the library's
// sockets when the thread sent it itself (attended), else by polling for a shorter time.
constexpr qint64 kAttendWindowNs = 2'000'000;
constexpr qint64 kPollWindowNs = 300'000;
// While answers come later than that (a device farther away), only every so many waits
// poll, to notice when they become quick again.
constexpr unsigned kSlowProbeEvery = 16;
// How long answers and the operations their completions send may be served before the
// event loop gets its turn again (well under a frame).
constexpr qint64 kRunHereBudgetNs = 2'000'000;
// With more answers than this on their way, one of them wakes the thread soon anyway (a run
// over many devices): waiting or polling for answers would only take the processor from the
// work that is ready.
constexpr int kAttendMostAwaited = 4;
// Slack for the deadline of the wait for attended answers (see relaxDeadlines).
constexpr unsigned long kAttendSlackNs = 5'000'000;

// A loop pass sooner than this after the newest send does not look for its answer.
constexpr qint64 kCollectAfterNs = 50'000;
} // namespace

void SnmpEventProcessor::createNotifier()
{
    if (m_notifier || m_wakeFd < 0)
        return;
    m_usualSlack = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    m_notifier = std::make_unique<QSocketNotifier>(m_wakeFd, QSocketNotifier::Read);
    m_attendTimer = std::make_unique<QTimer>();
    m_attendTimer->setSingleShot(true);
    m_attendTimer->setInterval(kAttendLateMs);
    connect(m_attendTimer.get(), &QTimer::timeout, this, &SnmpEventProcessor::attendLate);
    m_runTimer = std::make_unique<QTimer>();
    m_runTimer->setSingleShot(true);
    m_runTimer->setInterval(0);
    connect(m_runTimer.get(), &QTimer::timeout, this, &SnmpEventProcessor::runQueued);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SnmpEventProcessor::runQueued);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &SnmpEventProcessor::pollBeforeSleep, Qt::DirectConnection);
        // A loop that handles events without ever waiting (processEvents in a loop) takes
        // the answers that arrived at each pass.
        connect(dispatcher, &QAbstractEventDispatcher::awake, this,
                &SnmpEventProcessor::collectAnswers, Qt::DirectConnection);
    }
    // Completions queued before the notifier existed left the counter readable.
}

bool SnmpEventProcessor::expect()
{
    const int awaited = m_awaited.fetch_add(1, std::memory_order_relaxed) + 1;
    m_lastExpect.store(steadyNanos(), std::memory_order_relaxed);
    // Answers that come late (a device farther away) are better left to the engine's worker.
    const bool attended = QThread::currentThread() == thread() && m_attendTimer &&
                          !m_slowAnswers.load(std::memory_order_relaxed) &&
                          awaited <= kAttendMostAwaited;
    if (attended && !m_attendTimer->isActive())
        m_attendTimer->start();
    return attended;
}

void SnmpEventProcessor::attendLate()
{
    // A thread that waited for answers lately still does so: leave its operations alone.
    const bool attending = steadyNanos() - m_lastAttend < qint64(kAttendLateMs) * 1'000'000;
    if (attending || SnmpEngine::instance().attend(0))
        m_attendTimer->start();
}

void SnmpEventProcessor::collectAnswers()
{
    // An answer is not looked for before it can have come: a loop that goes to sleep next
    // waits for it in pollBeforeSleep anyway.
    if (m_awaited.load(std::memory_order_relaxed) == 0 ||
        steadyNanos() - m_lastExpect.load(std::memory_order_relaxed) < kCollectAfterNs)
        return;
    SnmpEngine::instance().attend(0, false);
}

void SnmpEventProcessor::relaxDeadlines(bool relaxed)
{
    // A wait with a near, exact deadline makes the kernel program the processor's timer for
    // it, which is costly (under virtualisation it leaves the guest). With slack the deadline
    // can share a timer event that is due anyway; an answer still ends the wait at once, and
    // the window for answers is a heuristic that tolerates a late end.
    if (m_usualSlack < 0 || m_relaxed == relaxed)
        return;
    m_relaxed = relaxed;
    ::prctl(PR_SET_TIMERSLACK, relaxed ? kAttendSlackNs : static_cast<unsigned long>(m_usualSlack),
            0, 0, 0);
}

void SnmpEventProcessor::pollBeforeSleep()
{
    // The loop sleeps (and a loop nested in a completion run below runs) with the thread's
    // usual timer precision.
    struct Usual
    {
        SnmpEventProcessor& processor;
        ~Usual() { processor.relaxDeadlines(false); }
    } usual{*this};
    relaxDeadlines(false);
    // A local agent answers within tens of microseconds: polling for that long saves the
    // sleeping thread's slow wake-up. Other events still wait no longer than the window.
    if (!m_enabled || !attendable())
        return;
    if (m_slowAnswers.load(std::memory_order_relaxed) && ++m_slowWaits % kSlowProbeEvery != 0)
        return;
    // Answers received here run here, and the operations their completions send are waited
    // for in turn, for a short time at most: then the loop's pass handles everything else.
    // A loop nested in one of these completions (a message box) takes its answers the
    // ordinary way, through a loop pass.
    const bool runHere = !m_runningHere;
    const qint64 budgetEnd = steadyNanos() + kRunHereBudgetNs;
    for (;;) {
        const qint64 sent = m_lastExpect.load(std::memory_order_relaxed);
        // Waits for attended answers in the library's own sockets (no polling), then hands
        // the rest to the engine's worker.
        m_lastAttend = steadyNanos();
        m_receivedHere = false;
        relaxDeadlines(true);
        m_attending.store(true, std::memory_order_relaxed);
        SnmpEngine::instance().attend(int((sent + kAttendWindowNs - m_lastAttend) / 1000));
        m_attending.store(false, std::memory_order_relaxed);
        if (!m_receivedHere) {
            const qint64 until = sent + kPollWindowNs;
            // Ends as soon as a wake-up is on its way: the sleep that follows returns at once.
            while (!m_signalled.load(std::memory_order_acquire) && steadyNanos() < until)
                std::this_thread::yield();
            return;
        }
        if (!runHere || steadyNanos() >= budgetEnd) {
            m_runTimer->start(); // the loop's next pass runs them, without sleeping
            return;
        }
        // Completions run with relaxed deadlines: a loop they open restores the usual ones
        // when it is about to sleep, and any other timed wait may end a little late.
        m_runningHere = true;
        runQueued();
        m_runningHere = false;
        if (!m_enabled || !attendable() || m_slowAnswers.load(std::memory_order_relaxed))
            return;
    }
}

bool SnmpEventProcessor::attendable() const
{
    const int awaited = m_awaited.load(std::memory_order_relaxed);
    return awaited > 0 && awaited <= kAttendMostAwaited;
}

void SnmpEventProcessor::post(std::function<void()> completion, bool awaited)
{
    m_queued.fetch_add(1, std::memory_order_relaxed);
    if (awaited) {
        m_awaited.fetch_sub(1, std::memory_order_relaxed);
        const qint64 latency = steadyNanos() - m_lastExpect.load(std::memory_order_relaxed);
        m_slowAnswers.store(latency > kAttendWindowNs, std::memory_order_relaxed);
    }
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(completion));
    }
    signal();
}

void SnmpEventProcessor::signal()
{
    // Answers this thread receives in pollBeforeSleep are run from there, without a
    // wake-up through the counter.
    if (m_attending.load(std::memory_order_relaxed) && QThread::currentThread() == thread()) {
        m_receivedHere = true;
        return;
    }
    // Only the first completion after a wake-up was taken writes to the counter.
    if (!m_signalled.exchange(true)) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

void SnmpEventProcessor::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Completions held back meanwhile run from the next event loop pass.
    if (enabled && m_queued.load() > 0)
        signal();
}

void SnmpEventProcessor::runQueued()
{
    if (m_signalled.load()) {
        uint64_t value = 0;
        [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &value, sizeof value);
        // Cleared before draining: a completion queued from now on signals again.
        m_signalled.store(false);
    }
    if (!m_enabled)
        return; // held until a session has started (setEnabled)
    // One at a time: a completion may run a nested event loop that takes the next ones,
    // and they still start in arrival order.
    for (;;) {
        std::function<void()> completion;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
            completion = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_queued.fetch_sub(1, std::memory_order_relaxed);
        completion();
    }
}

int SnmpEventProcessor::queuedCount() const
{
    return m_queued.load();
}
