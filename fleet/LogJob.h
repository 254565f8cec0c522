#pragma once

#include "fleet/TransferJob.h"

// One device of `tarvoctl log`: the device writes its log through the run's TFTP server, as
// the log page fetches it, into OUT/DEVICE.log.
class LogJob : public TransferJob
{
    Q_OBJECT

public:
    // A log transfer that neither begins nor progresses this long has failed.
    static constexpr int kTransferIdleMs = 5000;

    LogJob(const FleetDevice& device, FleetTftp& tftp, const QString& station, int timeout,
           int retries, const QString& outFolder, QObject* parent = nullptr);

    void start() override;
    QString logPath() const;

private:
    QString m_out;
};
