#pragma once

#include "fleet/DeviceQuery.h"

#include <QObject>
#include <QTimer>
#include <functional>

// Waits for a device to come back from a restart: it counts as back once it answers with an
// uptime clearly below what it would have without a restart (or after it was seen not
// answering). Reports the firmware version it runs then.
class RestartWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 1000;

    // done(back, firmware version, why not back)
    using Done = std::function<void(bool back, const QString& firmware, const QString& why)>;

    RestartWatch(DeviceQuery& query, QObject* parent = nullptr);

    // Reads the uptime before the restart is ordered; then() runs with the outcome.
    void before(std::function<void(bool ok, const QString& why)> then);
    // Polls until the device is back or waitMs passed.
    void watch(int waitMs, Done done);

private:
    void poll();

    DeviceQuery& m_query;
    qint64 m_uptimeBefore = -1; // hundredths of a second
    qint64 m_readAt = 0;        // when it was read (ms since the epoch)
    bool m_seenDown = false;
    qint64 m_deadline = 0;
    QTimer m_timer;
    Done m_done;
    bool m_polling = false;
};
