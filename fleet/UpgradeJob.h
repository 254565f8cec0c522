#pragma once

#include "fleet/TransferJob.h"

class RestartWatch;

// One device of a firmware rollout, as the firmware page moves it: the device fetches the
// image from the run's TFTP server, writes it to flash, and restarts once. It counts as
// upgraded only when it answers again after its restart and reports the expected version.
class UpgradeJob : public TransferJob
{
    Q_OBJECT

public:
    // Per-try waits (hundredths of a second), as the firmware page sets them.
    static constexpr int kCommandTimeout = 15000;
    static constexpr int kFlashTimeout = 30000;

    // expectedVersion: empty when neither the image nor the user names one.
    UpgradeJob(const FleetDevice& device, FleetTftp& tftp, const QString& station, int timeout,
               int retries, const QString& image, const QString& expectedVersion, int restartWaitMs,
               QObject* parent = nullptr);
    ~UpgradeJob() override;

    void start() override;
    // The version the device reported after its restart.
    const QString& firmware() const { return m_firmware; }

    // The version an image names in its first line, "Tarvo-600 firmware VERSION"; empty
    // when it names none (or cannot be read).
    static QString ImageVersion(const QString& path);

private:
    void fetch();
    void flash();

    QString m_image;
    QString m_expected;
    int m_restartWaitMs;
    QString m_firmware;
    std::unique_ptr<RestartWatch> m_watch;
};
