#pragma once

#include "fleet/TransferJob.h"

class RestartWatch;

// `tarvoctl restore`: the configuration page's Update. The device fetches the file from the
// run's TFTP server, stores it, and restarts; the job waits until it answers again.
class RestoreJob : public TransferJob
{
    Q_OBJECT

public:
    static constexpr int kCommandTimeout = 10000;
    static constexpr int kStoreTimeout = 30000;

    RestoreJob(const FleetDevice& device, FleetTftp& tftp, const QString& station, int timeout,
               int retries, const QString& file, int restartWaitMs, QObject* parent = nullptr);
    ~RestoreJob() override;

    void start() override;

private:
    void store();

    QString m_file;
    int m_restartWaitMs;
    std::unique_ptr<RestartWatch> m_watch;
};
