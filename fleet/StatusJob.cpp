/*
 * Reads one device's identity and radio items in a single present-only request, then walks its
 * client table to count stations, filling a DeviceStatus and finishing the job. When the first
 * request fails, a time-out on an SNMPv1/v2c device goes to a community probe; any other failure
 * is recorded as the reason. Probes share a file-wide queue and the g_probing flag, so only one
 * runs at a time. Each probe, once answered, starts the next from the event loop, and a job
 * deleted while its probe waits is skipped through its QPointer.
 */
#include "fleet/StatusJob.h"

#include "device/ClientTables.h"
#include "device/DevInfoTables.h"
#include "device/InformationTables.h"
#include "fleet/DeviceQuery.h"
#include "fleet/TableLookup.h"
#include "snmp/ErrorCode.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <deque>
#include <functional>

namespace {

// The enumerators follow the order of the items in start()'s instance list, so each one indexes
// its own answer: kSsid is 5, the sixth item.
enum StatusItem
{
    kName,
    kLocation,
    kUptime,
    kFirmware,
    kLanAddress,
    kSsid,
    kChannel
};

// A user no device knows: an SNMPv3 agent answers it with a report, which proves the agent
// is there.
const QString kProbeUser = QStringLiteral("tarvoctl-probe");
// Written into the probe's SecurityModel in runProbe.
constexpr qint32 kUserBasedModel = 3;

// Compared with the address column in readClients; a row that holds it is not counted.
const QString kZeroMac = QStringLiteral("000000000000");

// Probes waiting for their turn, and whether one is on its way.
std::deque<std::function<void()>>& probeQueue()
{
    // A function-local static: one queue shared by every StatusJob in the process.
    static std::deque<std::function<void()>> queue;
    return queue;
}
// Set while a probe is on its way; probeCommunity starts a probe directly only while it is false.
bool g_probing = false;

} // namespace

StatusJob::StatusJob(const FleetDevice& device, int timeout, int retries, QObject* parent)
    : DeviceJob(device, parent), m_timeout(timeout), m_retries(retries)
{
    m_status.device = device.label;
}

StatusJob::~StatusJob() = default;

QString StatusJob::ReasonOf(int code, const QString& message)
{
    // Unlisted codes pass the query's own message through unchanged.
    switch (code) {
    case ErrorCode::RequestTimedOut:
        return QStringLiteral("time-out (no answer)");
    case ErrorCode::AuthenticationFailure:
    case ErrorCode::AuthenticationError:
        return QStringLiteral("authentication failure (wrong pass phrase)");
    case ErrorCode::UnknownSecurityName:
        return QStringLiteral("authentication failure (unknown SNMPv3 user)");
    case ErrorCode::UnsupportedSecurityLevel:
        return QStringLiteral("authentication failure (security level not supported)");
    case ErrorCode::DecryptionError:
        return QStringLiteral("authentication failure (wrong privacy pass phrase)");
    default:
        return message;
    }
}

qint64 StatusJob::SecondsOf(const QString& uptime)
{
    // "1 day 2:03:04.05" gives 9378405 hundredths, so 93784 seconds; the fraction is dropped, and
    // -1 passes through.
    const qint64 hundredths = HundredthsOf(uptime);
    return hundredths < 0 ? -1 : hundredths / 100;
}

qint64 StatusJob::HundredthsOf(const QString& uptime)
{
    // An optional "N day" or "N days" prefix (comma allowed), then H:M:S with an optional
    // fraction, with whitespace allowed around it; static, so it is compiled once.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:(\\d+)\\s+days?,?\\s+)?(\\d+):(\\d+):(\\d+)(?:\\.(\\d+))?\\s*$"));
    const QRegularExpressionMatch m = form.match(uptime);
    if (!m.hasMatch())
        return -1;
    // An absent day group captures an empty string, which converts to 0. Hours and minutes are not
    // range-checked: "0:99:00" gives 5940 seconds.
    const qint64 seconds = m.captured(1).toLongLong() * 86400 + m.captured(2).toLongLong() * 3600 +
                           m.captured(3).toLongLong() * 60 + m.captured(4).toLongLong();
    // Only the first two fraction digits count, padded on the right: ".5" gives 50, ".123" gives
    // 12, and no fraction gives 0.
    return seconds * 100 + m.captured(5).left(2).leftJustified(2, QLatin1Char('0')).toLongLong();
}

void StatusJob::start()
{
    using namespace TableLookup;
    // Kept as a member so that it outlives the request and can be reused by readClients.
    m_query = std::make_unique<DeviceQuery>(device(), m_timeout, m_retries);
    const SnmpVarDesc* info = InformationTables::kInformation;
    const SnmpVarDesc* radio = DevInfoTables::kRadioStatus;
    const DeRAVAVarList list = DeviceQuery::InstanceList({
        ScalarItem(Named(info, "System Name")),
        ScalarItem(Named(info, "System Location")),
        ScalarItem(Named(info, "System Uptime")),
        ScalarItem(Named(DevInfoTables::kDevice, "Firmware Version")),
        ScalarItem(Named(DevInfoTables::kDevice, "IP Address")),
        InstanceItem(&radio[DevInfoTables::kSsidRow]),
        InstanceItem(&radio[DevInfoTables::kChannelRow]),
    });
    // Variables the device lacks are reported in outcome.absent and do not fail the request.
    m_query->getPresent(
        list, [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList& answer) {
            if (!outcome.ok()) {
                const QString reason = ReasonOf(outcome.code, outcome.message);
                // Only an SNMPv1/v2c time-out is probed; an SNMPv3 time-out stays as it is.
                if (outcome.code == ErrorCode::RequestTimedOut && device().security.Version != 3)
                    return probeCommunity(reason);
                m_status.reason = reason;
                return finish(false, reason);
            }
            // Set before the client walk, so a failed walk still reports the device as answering.
            m_status.answers = true;
            // What the device lacks stays empty.
            const auto value = [&](int item) {
                return outcome.absent.contains(item) ? QString() : answer.Item(item).Value;
            };
            m_status.name = value(kName);
            m_status.location = value(kLocation);
            m_status.uptime = value(kUptime);
            m_status.uptimeSeconds = SecondsOf(m_status.uptime);
            m_status.firmware = value(kFirmware);
            m_status.lanAddress = value(kLanAddress);
            m_status.ssid = value(kSsid);
            bool ok = false;
            // An absent or non-numeric channel gives -1, which the reports leave empty or omit.
            const qint64 channel = value(kChannel).toLongLong(&ok);
            m_status.channel = ok ? channel : -1;
            readClients();
        });
}

void StatusJob::readClients()
{
    // A station row with the all-zero address is an empty slot of the device's table.
    constexpr int kMacColumn = ClientTables::kMacVar;
    // A key count of 1: each row has one index part.
    m_query->walk(ClientTables::kClientTable, 1,
                  [this](const DeviceQuery::Outcome& outcome, const QList<QStringList>& rows) {
                      if (outcome.ok()) {
                          qint64 count = 0;
                          for (const QStringList& row : rows) {
                              // Short rows, empty addresses and the all-zero address are not
                              // counted.
                              if (row.size() > kMacColumn && !row[kMacColumn].isEmpty() &&
                                  row[kMacColumn] != kZeroMac)
                                  ++count;
                          }
                          // After a failed walk, clients stays -1, and the job still finishes as
                          // succeeded.
                          m_status.clients = count;
                      }
                      finish(true);
                  });
}

void StatusJob::probeCommunity(const QString& reason)
{
    // The queued closure checks the QPointer; for a deleted job it starts the next probe itself,
    // so the queue does not stall.
    QPointer<StatusJob> self(this);
    probeQueue().push_back([self, reason] {
        if (self)
            self->runProbe(reason);
        else
            StatusJob::startNextProbe();
    });
    // If a probe is on its way, this one waits; that probe's answer schedules the next.
    if (!g_probing)
        startNextProbe();
}

void StatusJob::startNextProbe()
{
    // Recomputed on every call, so the flag clears once the queue is drained.
    g_probing = !probeQueue().empty();
    if (!g_probing)
        return;
    auto next = std::move(probeQueue().front());
    probeQueue().pop_front();
    next();
}

void StatusJob::runProbe(const QString& reason)
{
    // A copy of the device set to SNMPv3 with the unknown user and no retries, so a silent device
    // costs a single time-out.
    FleetDevice probe = device();
    probe.security.Version = 3;
    probe.security.SecurityModel = kUserBasedModel;
    probe.security.SecurityLevel = 1;
    probe.security.SecurityName = kProbeUser;
    probe.security.AuthProtocol = 1;
    probe.security.PrivProtocol = 1;
    m_probe = std::make_unique<DeviceQuery>(probe, m_timeout, 0);
    const DeRAVAVarList list = DeviceQuery::InstanceList({TableLookup::ScalarItem(
        TableLookup::Named(InformationTables::kInformation, "System Name"))});
    m_probe->get(list, [this, reason](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
        // The probe timing out too means nothing answers, so the first reason stands; any other
        // outcome, an error report included, means an agent is there.
        if (outcome.code == ErrorCode::RequestTimedOut) {
            m_status.reason = reason;
        } else {
            m_status.reason = QStringLiteral("wrong community (the device answers, but not to "
                                             "this community)");
        }
        finish(false, m_status.reason);
        // Started from the event loop, after this callback returns, rather than nested inside it.
        QTimer::singleShot(0, &StatusJob::startNextProbe);
    });
}
