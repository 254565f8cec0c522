/*
 * Fetches one device's log: it announces a random file name that only this device may write,
 * stored as OUT/DEVICE.log, then sets the device's fetch row by SNMP so that the device sends its
 * log to this station under that name, and then waits for the transfer.
 */
#include "fleet/LogJob.h"

#include "device/LogTables.h"
#include "fleet/DeviceQuery.h"
#include "fleet/FleetTftp.h"
#include "snmp/CvOptionList.h"
#include "tftp/CvTFTPMsg.h"

#include <QDir>

LogJob::LogJob(const FleetDevice& device, FleetTftp& tftp, const QString& station, int timeout,
               int retries, const QString& outFolder, QObject* parent)
    : TransferJob(device, tftp, station, timeout, retries, parent), m_out(outFolder)
{
}

QString LogJob::logPath() const
{
    return QDir(m_out).absoluteFilePath(device().fileName() + QStringLiteral(".log"));
}

void LogJob::start()
{
    using namespace LogTables;
    const QString station = stationAddress();
    if (station.isEmpty())
        return end(false, QStringLiteral("no address of this station reaches the device (give "
                                         "--station)"));
    const QString name = FleetTftp::UniqueName(QStringLiteral("tarvoctl-") + device().fileName(),
                                               QStringLiteral(".log"));
    if (!announce(CvTFTPMsg::WriteRequest, name, logPath()))
        return end(false, QStringLiteral("cannot announce %1 to the TFTP server").arg(name));
    DeRAVAVarList fetch(kFetch, SnmpListKind::Instances, 0);
    fetch.Item(kServerRow).Value = station;
    fetch.Item(kFileNameRow).Value = name;
    // The get-log row takes the label that the row's own option list gives the get item.
    fetch.Item(kGetLogRow).Value = fetch.Item(kGetLogRow).Options->Label(kGetItem);
    query().set(fetch, [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
        if (!outcome.ok())
            return end(false, QStringLiteral("asking for the log failed: ") + outcome.message);
        // Each step ends the job on failure; success needs both the SNMP set and a transfer that
        // never sits idle for 5 s.
        awaitTransfer(kTransferIdleMs, [this](bool ok, const QString& text) {
            if (!ok)
                return end(false, QStringLiteral("the log did not arrive: ") + text + reachHint());
            end(true);
        });
    });
}
