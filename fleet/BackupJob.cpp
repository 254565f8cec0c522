#include "fleet/BackupJob.h"

#include "device/TftpCommands.h"
#include "fleet/DeviceQuery.h"
#include "fleet/FleetTftp.h"
#include "fleet/SettingsSnapshot.h"
#include "tftp/CvTFTPMsg.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

BackupJob::BackupJob(const FleetDevice& device, FleetTftp& tftp, const QString& station,
                     int timeout, int retries, bool withSecrets, const QByteArray& nameKey,
                     QObject* parent)
    : TransferJob(device, tftp, station, timeout, retries, parent), m_withSecrets(withSecrets),
      m_nameKey(nameKey)
{
}

BackupJob::~BackupJob() = default;

void BackupJob::start()
{
    // The snapshot and the file are independent: both are asked at once, and the job ends
    // when both are in (or at the first failure).
    setState(QStringLiteral("reading settings and saving configuration"));
    m_snapshot = std::make_unique<SettingsSnapshot>(query(), m_withSecrets);
    m_snapshot->read([this](const DeviceQuery::Outcome& outcome, const QString& text) {
        // The snapshot is done with; it runs this very function, so it goes once that returned
        // (or with the job).
        SettingsSnapshot* snapshot = m_snapshot.release();
        snapshot->setParent(this);
        snapshot->deleteLater();
        if (!outcome.ok())
            return end(false, QStringLiteral("reading its settings failed: ") + outcome.message);
        m_settings = text.toUtf8();
        m_settingsRead = true;
        endWhenBothIn();
    });
    saveConfiguration();
}

void BackupJob::endWhenBothIn()
{
    if (m_settingsRead && !m_configuration.isEmpty())
        end(true);
}

void BackupJob::saveConfiguration()
{
    const QByteArray tag = QMessageAuthenticationCode::hash(device().label.toUtf8(), m_nameKey,
                                                            QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    const QString name =
        QStringLiteral("tarvoctl-%1-%2.dcf").arg(device().fileName(), QString::fromLatin1(tag));
    moveFile(CvTFTPMsg::WriteRequest, name, QString(), TftpCommands::PutItem, kCommandTimeout,
             QStringLiteral("the device could not write its configuration"),
             [this](bool, const QString&) {
                 // Saved means the file arrived here whole, not only that the device says so.
                 awaitTransfer(kTransferIdleMs, [this](bool ok, const QString& text) {
                     if (!ok)
                         return end(false, QStringLiteral(
                                               "the configuration file did not arrive whole: ") +
                                               text + reachHint());
                     m_configuration = received();
                     if (m_configuration.isEmpty())
                         return end(false, QStringLiteral("the device sent an empty "
                                                          "configuration file"));
                     endWhenBothIn();
                 });
             });
}
