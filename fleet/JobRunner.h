#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class DeviceJob;

// Runs jobs, at most `parallel` at a time, in order; a job that fails never stops the others
// unless the stop rule says so.
class JobRunner : public QObject
{
    Q_OBJECT

public:
    explicit JobRunner(int parallel, QObject* parent = nullptr);
    ~JobRunner() override;

    void add(std::unique_ptr<DeviceJob> job);
    // Asked before each job starts; false leaves it and every later job untried.
    void setStartRule(std::function<bool()> rule) { m_startRule = std::move(rule); }
    // Changes how many run at once from the next start on.
    void setParallel(int parallel) { m_parallel = parallel < 1 ? 1 : parallel; }

    void start();
    const std::vector<std::unique_ptr<DeviceJob>>& jobs() const { return m_jobs; }
    int failures() const { return m_failures; }
    int running() const { return m_running; }
    // Jobs that were never started (the start rule stopped them).
    std::vector<DeviceJob*> untried() const;

signals:
    void jobFinished(DeviceJob* job);
    void allDone();

private:
    void startMore();
    void onFinished(DeviceJob* job);

    int m_parallel;
    std::vector<std::unique_ptr<DeviceJob>> m_jobs;
    std::vector<bool> m_started;
    size_t m_next = 0;
    int m_running = 0;
    int m_failures = 0;
    bool m_stopped = false;
    bool m_signalled = false;
    std::function<bool()> m_startRule;
};
