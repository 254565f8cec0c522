#pragma once

#include "fleet/DeviceJob.h"

#include <QTimer>
#include <functional>
#include <memory>

class DeviceQuery;
class FleetTftp;

// A device's flow that moves a file through the run's TFTP server: the station address the
// device reaches, the file announced for this device alone, and the wait for its transfer.
// The announcement is taken back when the job ends.
class TransferJob : public DeviceJob
{
    Q_OBJECT

public:
    TransferJob(const FleetDevice& device, FleetTftp& tftp, const QString& station, int timeout,
                int retries, QObject* parent = nullptr);
    ~TransferJob() override;

protected:
    // The address to give the device (the run's --station, else the route's own address);
    // empty when there is none (the job has then failed).
    QString stationAddress();
    // Announces the file for this device (1 it reads, 2 it writes). False when it cannot.
    bool announce(int request, const QString& name, const QString& localPath);
    // Calls done once the announced file's transfer ended (ok, the server's text), or with
    // false after idleMs without a transfer beginning or progressing.
    void awaitTransfer(int idleMs, std::function<void(bool ok, const QString& text)> done);
    bool transferEnded() const { return m_transferEnded; }
    bool transferOk() const { return m_transferOk; }
    // Why the device may not have reached the station, for a failure report.
    QString reachHint() const;
    // Ends the job: the announcement is withdrawn first.
    void end(bool ok, const QString& reason = {});

    DeviceQuery& query() { return *m_query; }
    FleetTftp& tftp() { return m_tftp; }
    const QString& station() const { return m_station; }

private:
    void onFinished(int announcement, bool ok, const QString& text);

    FleetTftp& m_tftp;
    QString m_station;
    std::unique_ptr<DeviceQuery> m_query;
    int m_announcement = 0;
    bool m_transferEnded = false;
    bool m_transferOk = false;
    QString m_transferText;
    QTimer m_idle;
    std::function<void(bool, const QString&)> m_waiting;
};
