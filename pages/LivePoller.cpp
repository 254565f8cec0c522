#include "pages/LivePoller.h"

#include <QDateTime>
#include <QEvent>
#include <algorithm>

namespace {
constexpr int kMinIntervalMs = 1;
} // namespace

LivePoller::LivePoller(QObject* page) : QObject(page)
{
    m_timer.setInterval(DefaultIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LivePoller::tick);
    if (page)
        page->installEventFilter(this);
}

bool LivePoller::eventFilter(QObject* watched, QEvent* event)
{
    // Nothing keeps reading behind a page that is no longer on screen.
    if (watched == parent() && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        stop();
    return false;
}

void LivePoller::setIntervalMs(int intervalMs)
{
    m_timer.setInterval(std::max(kMinIntervalMs, intervalMs));
}

qint64 LivePoller::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void LivePoller::start()
{
    if (m_timer.isActive())
        return;
    m_timer.start();
    tick();
}

void LivePoller::stop(const QString& reason)
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    emit stopped(reason);
}

void LivePoller::tick()
{
    if (m_reading)
        return; // the last reading is still on its way: no second one behind it
    m_reading = true;
    emit readingDue();
}
