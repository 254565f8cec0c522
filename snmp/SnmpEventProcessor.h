#pragma once

#include <QObject>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;
class QTimer;

// Lives on the user-interface thread and runs the completions of asynchronous SNMP
// operations there, in the order their answers arrived. The engine's worker thread queues
// them as soon as an answer, a timeout or a send failure is known; one wake-up of the
// user-interface thread (an event counter watched by a socket notifier) runs every
// completion queued by then. Answers the user-interface thread waits for itself, just before
// its event loop sleeps, run right there, and so do the answers to the operations those
// completions send, for up to a couple of milliseconds before the loop gets its turn.
class SnmpEventProcessor : public QObject
{
    Q_OBJECT
public:
    // The process-wide processor; created on first use on the application's thread.
    static SnmpEventProcessor& instance();

    // Queues a completion to run on the user-interface thread (callable from any thread).
    // `awaited` marks the completion of an operation announced with expect().
    void post(std::function<void()> completion, bool awaited = false);

    // Announces an asynchronous operation about to be sent. Returns whether the calling
    // thread (this processor's) receives its answer itself: it sends at once and, while the
    // answer is due soon, waits for it before it sleeps (SnmpEngine::attend). Pass the result
    // to SnmpEngine::submit.
    bool expect();

    // Completions run only while enabled (from a successful session start on); those that
    // arrive before stay queued, in order, and run once it is enabled. User-interface thread.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Completions posted and not yet run (from any thread).
    int queuedCount() const;

    ~SnmpEventProcessor() override;

private:
    explicit SnmpEventProcessor(QObject* parent = nullptr);
    void createNotifier();
    void runQueued();
    void pollBeforeSleep();
    void relaxDeadlines(bool relaxed);
    void attendLate();
    void collectAnswers();
    void signal();
    // Few enough answers are on their way that waiting for them here pays.
    bool attendable() const;

    bool m_enabled = false;
    int m_wakeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Receives attended answers also when the thread never sleeps (busy event loops).
    std::unique_ptr<QTimer> m_attendTimer;
    // Runs the completions this thread received itself before its loop slept.
    std::unique_ptr<QTimer> m_runTimer;
    std::atomic<bool> m_attending{false}; // this thread waits for answers in pollBeforeSleep
    bool m_receivedHere = false;          // it received some meanwhile (this thread only)
    bool m_runningHere = false; // it runs completions from pollBeforeSleep (this thread only)
    long m_usualSlack = -1;     // its timer slack (ns); -1 when it cannot be changed
    bool m_relaxed = false;     // its timer slack is kAttendSlackNs meanwhile
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
    std::atomic<int> m_queued{0};
    std::atomic<bool> m_signalled{false};   // the counter holds a wake-up not yet taken
    std::atomic<int> m_awaited{0};          // announced operations not yet completed
    std::atomic<qint64> m_lastExpect{0};    // when the newest one was sent (ns, steady clock)
    std::atomic<bool> m_slowAnswers{false}; // the last one took longer than polling lasts
    unsigned m_slowWaits = 0;               // waits since then (user-interface thread only)
    qint64 m_lastAttend = 0;                // when it last waited for answers (ns)
};
