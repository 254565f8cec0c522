/*
 * Starts jobs in the order they were added, with at most m_parallel running; each finish arrives
 * queued, frees a slot and starts the next. allDone fires once, when nothing runs and either every
 * job started or the start rule stopped the run; with no jobs at all it fires right after start().
 */
#include "fleet/JobRunner.h"

#include "fleet/DeviceJob.h"

#include <QTimer>

JobRunner::JobRunner(int parallel, QObject* parent)
    : QObject(parent), m_parallel(parallel < 1 ? 1 : parallel)
{
}

JobRunner::~JobRunner() = default;

void JobRunner::add(std::unique_ptr<DeviceJob> job)
{
    connect(job.get(), &DeviceJob::finished, this, &JobRunner::onFinished, Qt::QueuedConnection);
    m_jobs.push_back(std::move(job));
    m_started.push_back(false);
}

void JobRunner::start()
{
    startMore();
}

std::vector<DeviceJob*> JobRunner::untried() const
{
    std::vector<DeviceJob*> list;
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        if (!m_started[i])
            list.push_back(m_jobs[i].get());
    }
    return list;
}

void JobRunner::startMore()
{
    // Example: parallel 2 and five jobs start two here, and each finish starts one more until all
    // five have started.
    while (!m_stopped && m_running < m_parallel && m_next < m_jobs.size()) {
        if (m_startRule && !m_startRule()) {
            m_stopped = true;
            break;
        }
        const size_t index = m_next++;
        m_started[index] = true;
        ++m_running;
        m_jobs[index]->start();
    }
    if (m_running == 0 && (m_stopped || m_next >= m_jobs.size()) && !m_signalled) {
        m_signalled = true;
        // Delivered from the event loop, so that a receiver may end it.
        QTimer::singleShot(0, this, &JobRunner::allDone);
    }
}

void JobRunner::onFinished(DeviceJob* job)
{
    --m_running;
    if (!job->succeeded())
        ++m_failures;
    // jobFinished comes before the next start, so a receiver can change the start rule or the
    // parallel count in time for it.
    emit jobFinished(job);
    startMore();
}
