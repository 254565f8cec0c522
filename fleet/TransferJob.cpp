/*
 * Moves one file between a device and the run's shared TFTP server. The file is announced to the
 * server first, the device is then given the station and file name over SNMP, and a command item
 * finally tells it to move the file. Server signals are connected only while an announcement is
 * held. onFinished stores the outcome, so awaitTransfer either answers at once or keeps its
 * callback until the outcome arrives or the idle timer fires. end() stops the timer, drops the
 * waiting callback, withdraws the announcement and disconnects before finishing the job.
 */
#include "fleet/TransferJob.h"

#include "device/TftpCommands.h"
#include "fleet/DeviceQuery.h"
#include "fleet/FleetTftp.h"
#include "fleet/RestartWatch.h"
#include "snmp/CvOptionList.h"
#include "snmp/ErrorCode.h"
#include "tftp/CvTFTPMsg.h"
#include "tftp/StationAddress.h"

#include <QHostInfo>

TransferJob::TransferJob(const FleetDevice& device, FleetTftp& tftp, const QString& station,
                         int timeout, int retries, QObject* parent)
    : DeviceJob(device, parent), m_tftp(tftp), m_station(station),
      m_query(std::make_unique<DeviceQuery>(device, timeout, retries))
{
    // Single shot: progress restarts it, so it fires only after a whole interval with no block.
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (!m_waiting)
            return;
        // Cleared before the call, so the callback may start a new wait or end the job without its
        // own state being overwritten.
        auto waiting = std::move(m_waiting);
        m_waiting = nullptr;
        waiting(false, QStringLiteral("the transfer neither began nor progressed in time"));
    });
}

TransferJob::~TransferJob()
{
    // A job destroyed while its file is still announced takes the announcement back; end() has
    // already done so and set it to 0.
    if (m_announcement != 0)
        m_tftp.withdraw(m_announcement);
}

QString TransferJob::deviceAddress() const
{
    const QString address = device().address;
    // A literal address is used as given; a host name is resolved with a blocking lookup, and its
    // first IPv4 address is used.
    if (!QHostAddress(address).isNull())
        return address;
    const QHostInfo info = QHostInfo::fromName(address);
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    }
    // With no IPv4 result, the name itself is handed on unchanged.
    return address;
}

QString TransferJob::stationAddress()
{
    // A station given on the command line wins; otherwise one is derived from the device's
    // address, and an empty result means none was found.
    if (!m_station.isEmpty())
        return m_station;
    return RouteSourceAddress(deviceAddress());
}

bool TransferJob::announce(int request, const QString& name, const QString& localPath)
{
    // Reset so that a result from an earlier transfer of this job is not reported for this one.
    m_transferEnded = false;
    m_transferOk = false;
    // A write request with no local path is collected in memory, up to kMemoryLimit; every other
    // case goes through a file. A result of 0 means the server refused.
    m_announcement = localPath.isEmpty() && request == CvTFTPMsg::WriteRequest
                         ? m_tftp.announceInMemory(deviceAddress(), name, kMemoryLimit)
                         : m_tftp.announce(deviceAddress(), request, name, localPath);
    if (m_announcement != 0)
        listenToServer();
    return m_announcement != 0;
}

void TransferJob::listenToServer()
{
    // Only while the job has a file announced: the server reports every block of every
    // device, and a run holds a job for each device.
    stopListening();
    m_serverConnections[0] = connect(&m_tftp, &FleetTftp::finished, this,
                                     [this](int announcement, bool ok, const QString& text,
                                            qint64) { onFinished(announcement, ok, text); });
    m_serverConnections[1] =
        connect(&m_tftp, &FleetTftp::progress, this, [this](int announcement, qint64) {
            // The device is sending: the wait counts from its latest block.
            if (announcement == m_announcement && m_idle.isActive())
                m_idle.start();
        });
}

void TransferJob::stopListening()
{
    for (QMetaObject::Connection& connection : m_serverConnections)
        disconnect(connection);
}

QByteArray TransferJob::received()
{
    // Empty when nothing is announced.
    return m_announcement != 0 ? m_tftp.received(m_announcement) : QByteArray();
}

void TransferJob::moveFile(int request, const QString& name, const QString& localPath,
                           int commandItem, int commandTimeout, const QString& what,
                           std::function<void(bool ok, const QString& message)> done)
{
    using namespace TftpCommands;
    const QString station = stationAddress();
    if (station.isEmpty())
        return end(false, QStringLiteral("no address of this station reaches the device (give "
                                         "--station)"));
    if (!announce(request, name, localPath))
        return end(false, QStringLiteral("cannot announce %1 to the TFTP server").arg(name));
    // The device holds the station and the name before it is told to move anything.
    DeRAVAVarList address(Address, SnmpListKind::Scalars, 0);
    address.Item(ServerRow).Value = station;
    address.Item(FileRow).Value = name;
    query().set(address, [this, commandItem, commandTimeout, what,
                          done](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
        if (isDone())
            return; // ended meanwhile: the device is not told to move anything
        if (!outcome.ok())
            return end(false,
                       QStringLiteral("telling the device the station failed: ") + outcome.message);
        DeRAVAVarList command(Command, SnmpListKind::Scalars, 0);
        // The command's item number is turned into its option label, and the command is sent with
        // commandTimeout instead of the query's default.
        command.Item(0).Value = command.Item(0).Options->Label(commandItem);
        query().set(
            command,
            [this, what, done](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
                if (!outcome.ok())
                    return end(false, what + QStringLiteral(": ") + outcome.message + reachHint());
                // Success here means only that the device accepted the command; the transfer's own
                // result comes through awaitTransfer.
                done(true, QString());
            },
            commandTimeout);
    });
}

void TransferJob::awaitTransfer(int idleMs, std::function<void(bool, const QString&)> done)
{
    if (isDone())
        return; // ended meanwhile by another part of the job
    // The transfer ended before anyone waited, so its stored outcome answers at once.
    if (m_transferEnded)
        return done(m_transferOk, m_transferText);
    m_waiting = std::move(done);
    // Later progress calls start() with no argument, which reuses this idleMs interval.
    m_idle.start(idleMs);
}

void TransferJob::onFinished(int announcement, bool ok, const QString& text)
{
    // The server reports for every device, so outcomes of other announcements, and any that arrive
    // after end() cleared it, are ignored.
    if (announcement != m_announcement || m_announcement == 0)
        return;
    m_transferEnded = true;
    m_transferOk = ok;
    m_transferText = text;
    // With no waiter, the outcome only stays stored for a later awaitTransfer.
    if (m_waiting) {
        m_idle.stop();
        auto waiting = std::move(m_waiting);
        m_waiting = nullptr;
        waiting(ok, text);
    }
}

void TransferJob::upgradeCommand(int item, int timeout, const QString& what,
                                 std::function<void()> then)
{
    DeRAVAVarList upgrade(TftpCommands::Upgrade, SnmpListKind::Scalars, 0);
    upgrade.Item(0).Value = upgrade.Item(0).Options->Label(item);
    query().set(
        upgrade,
        [this, what, then](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
            if (!outcome.ok())
                return end(false, what + QStringLiteral(": ") + outcome.message);
            then();
        },
        timeout);
}

void TransferJob::restartAndWait(RestartWatch& watch, int waitMs, const QString& done,
                                 std::function<void(const QString& firmware)> back)
{
    setState(QStringLiteral("restarting"));
    DeRAVAVarList reboot(TftpCommands::Upgrade, SnmpListKind::Scalars, 0);
    reboot.Item(0).Value = reboot.Item(0).Options->Label(TftpCommands::RebootItem);
    query().set(
        reboot,
        [this, &watch, waitMs, done, back](const DeviceQuery::Outcome& outcome,
                                           const DeRAVAVarList&) {
            // A timeout is accepted, because a device that is restarting may not answer the reboot
            // request.
            if (!outcome.ok() && outcome.code != ErrorCode::RequestTimedOut)
                return end(false,
                           done + QStringLiteral(", but the restart failed: ") + outcome.message);
            setState(QStringLiteral("waiting for the restart"));
            // watch is captured by reference and must outlive the wait.
            watch.watch(waitMs, [this, done, back](bool isBack, const QString& firmware,
                                                   const QString& why) {
                if (!isBack)
                    return end(false, done + QStringLiteral(", but ") + why);
                back(firmware);
            });
        },
        kRebootTimeout);
}

QString TransferJob::reachHint() const
{
    // The hint is empty once the server has heard any request from the device, since then the
    // route and port evidently work.
    if (m_tftp.heardFrom(device().address))
        return {};
    return QStringLiteral(" (no TFTP request from the device reached this station on port %1: "
                          "check --station, a firewall, or the redirect of port 69)")
        .arg(m_tftp.port());
}

void TransferJob::end(bool ok, const QString& reason)
{
    // Teardown comes before finish, so no timer or server signal can reach the job after it has
    // ended.
    m_idle.stop();
    m_waiting = nullptr;
    if (m_announcement != 0) {
        m_tftp.withdraw(m_announcement);
        m_announcement = 0;
    }
    stopListening();
    finish(ok, reason);
}
