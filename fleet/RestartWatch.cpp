/*
 * Tells a restart by the uptime: before() records the uptime and the clock, and watch() sets a
 * deadline and polls once a second by SNMP. Each answer is compared with the uptime expected
 * without a restart, and a failed poll marks the device as seen down. done runs once, when the
 * device is back or the deadline passed, and answers after that are ignored.
 */
#include "fleet/RestartWatch.h"

#include "device/DevInfoTables.h"
#include "device/InformationTables.h"
#include "fleet/StatusJob.h"
#include "fleet/TableLookup.h"

#include <QDateTime>

namespace {
// Hundredths of a second the uptime may lag behind the clock without meaning a restart.
constexpr qint64 kSlack = 30;

DeRAVAVarList uptimeAndVersion()
{
    using namespace TableLookup;
    // Item 0 is the uptime and item 1 the firmware version; both readers take them by these
    // positions.
    return DeviceQuery::InstanceList({
        ScalarItem(Named(InformationTables::kInformation, "System Uptime")),
        ScalarItem(Named(DevInfoTables::kDevice, "Firmware Version")),
    });
}
} // namespace

RestartWatch::RestartWatch(DeviceQuery& query, QObject* parent) : QObject(parent), m_query(query)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RestartWatch::poll);
}

void RestartWatch::before(std::function<void(bool ok, const QString& why)> then)
{
    m_query.get(uptimeAndVersion(),
                [this, then](const DeviceQuery::Outcome& outcome, const DeRAVAVarList& answer) {
                    if (!outcome.ok())
                        return then(false, outcome.message);
                    m_uptimeBefore = StatusJob::HundredthsOf(answer.Item(0).Value);
                    m_readAt = QDateTime::currentMSecsSinceEpoch();
                    then(true, QString());
                });
}

void RestartWatch::watch(int waitMs, Done done)
{
    m_done = std::move(done);
    m_deadline = QDateTime::currentMSecsSinceEpoch() + waitMs;
    m_timer.start(kPollMs);
}

void RestartWatch::poll()
{
    if (!m_done)
        return;
    m_query.get(uptimeAndVersion(),
                [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList& answer) {
                    if (!m_done)
                        return;
                    // Taken before the answer is judged, so an answer that shows the restart still
                    // counts after the deadline.
                    const bool late = QDateTime::currentMSecsSinceEpoch() >= m_deadline;
                    if (outcome.ok()) {
                        // Without a restart the uptime would have grown by the time since.
                        const qint64 uptime = StatusJob::HundredthsOf(answer.Item(0).Value);
                        // Example: 500000 hundredths read 20000 ms ago expect 502000; an answer of
                        // 1500 is more than 30 below and means a restart, 502010 does not.
                        const qint64 expected =
                            m_uptimeBefore + (QDateTime::currentMSecsSinceEpoch() - m_readAt) / 10;
                        // After any failed poll the next answer counts as back whatever its
                        // uptime; an unreadable (negative) uptime alone never does.
                        if (m_seenDown || (uptime >= 0 && uptime + kSlack < expected)) {
                            auto done = std::move(m_done);
                            m_done = nullptr;
                            return done(true, answer.Item(1).Value, QString());
                        }
                    } else {
                        m_seenDown = true;
                    }
                    if (late) {
                        auto done = std::move(m_done);
                        m_done = nullptr;
                        return done(false, QString(),
                                    outcome.ok() ? QStringLiteral("it did not restart")
                                                 : QStringLiteral("it did not answer again after "
                                                                  "its restart"));
                    }
                    // The single-shot timer is re-armed only after each answer, so polls never
                    // overlap.
                    m_timer.start(kPollMs);
                });
}
