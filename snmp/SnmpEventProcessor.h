#pragma once

#include <QObject>
#include <functional>

// Lives on the user-interface thread and runs the completions of asynchronous SNMP
// operations there, in the order their answers arrived. The engine's worker thread posts
// to it as soon as an answer, a timeout or a send failure is known.
class SnmpEventProcessor : public QObject
{
    Q_OBJECT
public:
    // The process-wide processor; created on first use on the application's thread.
    static SnmpEventProcessor& instance();

    // Queues a completion to run on the user-interface thread (callable from any thread).
    void post(std::function<void()> completion);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Completions posted and not yet run (from any thread).
    int queuedCount() const;

private:
    explicit SnmpEventProcessor(QObject* parent = nullptr);
    bool m_enabled = false;
};
