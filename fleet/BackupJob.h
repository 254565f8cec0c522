#pragma once

#include "fleet/TransferJob.h"

class SettingsSnapshot;

// One device of `tarvoctl backup`: its settings snapshot, then its configuration file written
// through the run's TFTP server as the configuration page's Save has the device do it, kept in
// memory; the run commits both.
class BackupJob : public TransferJob
{
    Q_OBJECT

public:
    // Per-try wait of the "Put" command: the device answers once it has written the file.
    static constexpr int kCommandTimeout = 10000;
    // A transfer that neither begins nor progresses this long after the device answered.
    static constexpr int kTransferIdleMs = 5000;

    // nameKey: the store's secret from which each device's file name is made (the device
    // keeps the name in its configuration, so it must stay the same from run to run, and
    // nobody without the key can guess it).
    BackupJob(const FleetDevice& device, FleetTftp& tftp, const QString& station, int timeout,
              int retries, bool withSecrets, const QByteArray& nameKey, QObject* parent = nullptr);
    ~BackupJob() override;

    void start() override;
    // The configuration file of a successful backup, as the device wrote it.
    const QByteArray& configuration() const { return m_configuration; }
    // The settings snapshot of a successful backup.
    const QByteArray& settings() const { return m_settings; }

private:
    void saveConfiguration();
    void endWhenBothIn();

    bool m_withSecrets;
    QByteArray m_nameKey;
    std::unique_ptr<SettingsSnapshot> m_snapshot;
    QByteArray m_settings;
    bool m_settingsRead = false;
    QByteArray m_configuration;
};
