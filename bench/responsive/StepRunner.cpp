/*
 * Steps are driven by a 2-ms precise timer plus one zero-delay shot, both of which call advance().
 * advance() walks the list from m_next as far as it can: it starts a step once with act, moves on
 * when done is true, returns to wait otherwise, and gives a step up once its bound has passed.
 * run() blocks in a local event loop that advance() quits after the last step.
 */
#include "StepRunner.h"

#include <QEventLoop>

namespace {
constexpr int kTickMs = 2;
} // namespace

StepRunner::StepRunner()
{
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, [this] { advance(); });
}

void StepRunner::add(Step step)
{
    m_steps.push_back(std::move(step));
}

QStringList StepRunner::run()
{
    QEventLoop loop;
    // Cleared after the loop so that a later advance() does not reach the destroyed loop.
    m_finished = [&loop] { loop.quit(); };
    m_tick.start();
    QTimer::singleShot(0, this, [this] { advance(); });
    loop.exec();
    m_tick.stop();
    m_finished = nullptr;
    return m_faults;
}

void StepRunner::advance()
{
    // Several steps can end in one call when their done is already true.
    while (m_next < m_steps.size()) {
        Step& step = m_steps[m_next];
        // After a fault, only cleanup steps still run.
        if (m_failed && !step.cleanup) {
            ++m_next;
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        // m_started makes act run once per step, though advance() comes back to the step on every
        // tick.
        if (!m_started) {
            m_started = true;
            m_stepStart = now;
            if (step.act)
                step.act();
        }
        if (!step.done || step.done()) {
            ++m_next;
            m_started = false;
            continue;
        }
        // Measured from act, e.g. with a bound of 5000 ms, a check at 5002 ms ends the step.
        if (now - m_stepStart < step.bound)
            return;
        if (step.onTimeout == OnTimeout::Fail) {
            m_faults.append(QStringLiteral("%1: not done after %2 s")
                                .arg(step.name)
                                .arg(double(step.bound.count()) / 1000.0));
            m_failed = true;
        }
        ++m_next;
        m_started = false;
    }
    m_tick.stop();
    if (m_finished)
        m_finished();
}
