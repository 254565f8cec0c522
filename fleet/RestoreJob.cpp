#include "fleet/RestoreJob.h"

#include "device/TftpCommands.h"
#include "fleet/DeviceQuery.h"
#include "fleet/FleetTftp.h"
#include "fleet/RestartWatch.h"
#include "snmp/CvOptionList.h"
#include "snmp/ErrorCode.h"
#include "tftp/CvTFTPMsg.h"

#include <QFileInfo>

using namespace TftpCommands;

RestoreJob::RestoreJob(const FleetDevice& device, FleetTftp& tftp, const QString& station,
                       int timeout, int retries, const QString& file, int restartWaitMs,
                       QObject* parent)
    : TransferJob(device, tftp, station, timeout, retries, parent), m_file(file),
      m_restartWaitMs(restartWaitMs)
{
}

RestoreJob::~RestoreJob() = default;

void RestoreJob::start()
{
    m_watch = std::make_unique<RestartWatch>(query());
    m_watch->before([this](bool ok, const QString& why) {
        if (!ok)
            return end(false, QStringLiteral("does not answer: ") + why);
        const QString station = stationAddress();
        if (station.isEmpty())
            return end(false, QStringLiteral("no address of this station reaches the device "
                                             "(give --station)"));
        const QString name = FleetTftp::UniqueName(
            QStringLiteral("tarvoctl-") + device().fileName(), QStringLiteral(".dcf"));
        if (!announce(CvTFTPMsg::ReadRequest, name, QFileInfo(m_file).absoluteFilePath()))
            return end(false, QStringLiteral("cannot announce %1 to the TFTP server").arg(name));
        DeRAVAVarList address(Address, SnmpListKind::Scalars, 0);
        address.Item(ServerRow).Value = station;
        address.Item(FileRow).Value = name;
        query().set(address, [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
            if (!outcome.ok())
                return end(false, QStringLiteral("telling the device the station failed: ") +
                                      outcome.message);
            DeRAVAVarList command(Command, SnmpListKind::Scalars, 0);
            command.Item(0).Value = command.Item(0).Options->Label(GetItem);
            query().set(
                command,
                [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
                    if (!outcome.ok())
                        return end(false, QStringLiteral("the device could not fetch the file: ") +
                                              outcome.message + reachHint());
                    store();
                },
                kCommandTimeout);
        });
    });
}

void RestoreJob::store()
{
    DeRAVAVarList upgrade(Upgrade, SnmpListKind::Scalars, 0);
    upgrade.Item(0).Value = upgrade.Item(0).Options->Label(ConfigSaveItem);
    query().set(
        upgrade,
        [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
            if (!outcome.ok())
                return end(false,
                           QStringLiteral("the device did not take the file: ") + outcome.message);
            DeRAVAVarList reboot(Upgrade, SnmpListKind::Scalars, 0);
            reboot.Item(0).Value = reboot.Item(0).Options->Label(RebootItem);
            query().set(
                reboot,
                [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
                    if (!outcome.ok() && outcome.code != ErrorCode::RequestTimedOut)
                        return end(false, QStringLiteral("the file was stored, but the restart "
                                                         "failed: ") +
                                              outcome.message);
                    m_watch->watch(m_restartWaitMs, [this](bool back, const QString&,
                                                           const QString& why) {
                        if (!back)
                            return end(false, QStringLiteral("the file was stored, but ") + why);
                        end(true);
                    });
                },
                kRebootTimeout);
        },
        kStoreTimeout);
}
