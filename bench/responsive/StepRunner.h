#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

// Runs a user's steps one after the other from a timer. The timer fires in whatever event
// loop runs at the moment (a page's modal loop, the local loop of a request that waits), so
// the next step can happen while an earlier one's handler still waits; a step therefore
// only posts what the user does and never blocks. Every step is bounded in time.
class StepRunner : public QObject
{
public:
    enum class OnTimeout
    {
        Fail,    // a fault: the remaining steps are skipped, but for the cleanup steps
        Continue // the next step is a fallback: go on
    };

    struct Step
    {
        QString name;
        std::function<void()> act;  // starts the step (may be empty)
        std::function<bool()> done; // whether it has ended (empty: at once)
        std::chrono::milliseconds bound{10000};
        OnTimeout onTimeout = OnTimeout::Fail;
        bool cleanup = false; // runs also after a fault
    };

    StepRunner();

    void add(Step step);
    // Runs the steps in a local event loop until the last one ended; the faults found (empty
    // when every step ended in time).
    QStringList run();

private:
    void advance();

    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_started = false;
    bool m_failed = false;
    std::chrono::steady_clock::time_point m_stepStart;
    QStringList m_faults;
    QTimer m_tick;
    std::function<void()> m_finished;
};
