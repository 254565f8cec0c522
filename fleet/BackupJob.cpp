#include "fleet/BackupJob.h"

#include "device/TftpCommands.h"
#include "fleet/DeviceQuery.h"
#include "fleet/FleetTftp.h"
#include "fleet/SettingsSnapshot.h"
#include "snmp/CvOptionList.h"
#include "tftp/CvTFTPMsg.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSaveFile>

BackupJob::BackupJob(const FleetDevice& device, FleetTftp& tftp, const QString& station,
                     int timeout, int retries, const QString& scratch, bool withSecrets,
                     const QByteArray& nameKey, QObject* parent)
    : TransferJob(device, tftp, station, timeout, retries, parent), m_scratch(scratch),
      m_withSecrets(withSecrets), m_nameKey(nameKey)
{
}

BackupJob::~BackupJob() = default;

QString BackupJob::configurationPath() const
{
    return QDir(m_scratch).filePath(device().fileName() + QStringLiteral(".dcf"));
}

QString BackupJob::settingsPath() const
{
    return QDir(m_scratch).filePath(device().fileName() + QStringLiteral(".settings"));
}

void BackupJob::start()
{
    setState(QStringLiteral("reading settings"));
    m_snapshot = std::make_unique<SettingsSnapshot>(query(), m_withSecrets);
    m_snapshot->read([this](const DeviceQuery::Outcome& outcome, const QString& text) {
        if (!outcome.ok())
            return end(false, QStringLiteral("reading its settings failed: ") + outcome.message);
        QSaveFile file(settingsPath());
        const QByteArray bytes = text.toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return end(false, QStringLiteral("cannot write %1").arg(settingsPath()));
        saveConfiguration();
    });
}

void BackupJob::saveConfiguration()
{
    using namespace TftpCommands;
    setState(QStringLiteral("saving configuration"));
    const QString station = stationAddress();
    if (station.isEmpty())
        return end(false, QStringLiteral("no address of this station reaches the device (give "
                                         "--station)"));
    const QByteArray tag = QMessageAuthenticationCode::hash(device().label.toUtf8(), m_nameKey,
                                                            QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    const QString name =
        QStringLiteral("tarvoctl-%1-%2.dcf").arg(device().fileName(), QString::fromLatin1(tag));
    if (!announce(CvTFTPMsg::WriteRequest, name, configurationPath()))
        return end(false, QStringLiteral("cannot announce %1 to the TFTP server").arg(name));

    // The device holds the station and the name before it is told to move anything.
    DeRAVAVarList address(Address, SnmpListKind::Scalars, 0);
    address.Item(ServerRow).Value = station;
    address.Item(FileRow).Value = name;
    query().set(address, [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
        if (!outcome.ok())
            return end(false,
                       QStringLiteral("telling the device the station failed: ") + outcome.message);
        DeRAVAVarList command(Command, SnmpListKind::Scalars, 0);
        command.Item(0).Value = command.Item(0).Options->Label(PutItem);
        query().set(
            command,
            [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
                if (!outcome.ok())
                    return end(false, QStringLiteral("the device could not write its "
                                                     "configuration: ") +
                                          outcome.message + reachHint());
                // Saved means the file arrived here whole, not only that the device says so.
                awaitTransfer(kTransferIdleMs, [this](bool ok, const QString& text) {
                    if (!ok || !QFile::exists(configurationPath()))
                        return end(false, QStringLiteral("the configuration file did not arrive "
                                                         "whole: ") +
                                              text + reachHint());
                    end(true);
                });
            },
            kCommandTimeout);
    });
}
