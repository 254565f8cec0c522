#pragma once

#include "fleet/DeviceJob.h"

#include <QTimer>
#include <functional>
#include <memory>

class DeviceQuery;
class FleetTftp;
class RestartWatch;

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
    // Announces the file for this device (1 it reads, 2 it writes; a write with an empty
    // localPath is kept in memory, see received()). False when it cannot.
    bool announce(int request, const QString& name, const QString& localPath);
    // What the device wrote into memory, once its transfer succeeded.
    QByteArray received();
    // The file-page flow's first steps: the station address, the file announced for this
    // device (1 it reads localPath, 2 it writes it) under a name made of `suffix`, the device
    // told the station and the name, then the TFTP command `commandItem` with its per-try
    // wait. done gets the command's outcome; a failure before it ends the job with `what`.
    void moveFile(int request, const QString& name, const QString& localPath, int commandItem,
                  int commandTimeout, const QString& what,
                  std::function<void(bool ok, const QString& message)> done);
    // Sends the upgrade command `item` (upgradesettingcommand: flash, store, ...) with its
    // per-try wait; then() runs once the device took it, a refusal ends the job with `what`.
    void upgradeCommand(int item, int timeout, const QString& what, std::function<void()> then);
    // Has the device restart (the firmware page's short wait: a device that goes down before
    // its answer leaves is restarting all the same) and waits until it answers again; back()
    // gets the firmware version it then reports. `done` names what was done before, for the
    // failure report ("the image was written").
    void restartAndWait(RestartWatch& watch, int waitMs, const QString& done,
                        std::function<void(const QString& firmware)> back);
    // Per-try wait of the restart command (hundredths of a second).
    static constexpr int kRebootTimeout = 200;
    // Largest file a device may write into memory (a configuration file is kilobytes).
    static constexpr qint64 kMemoryLimit = 16 * 1024 * 1024;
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
    void listenToServer();
    void stopListening();
    // The device's IPv4 address (its name looked up when it is given by name).
    QString deviceAddress() const;

    FleetTftp& m_tftp;
    QString m_station;
    std::unique_ptr<DeviceQuery> m_query;
    int m_announcement = 0;
    bool m_transferEnded = false;
    bool m_transferOk = false;
    QString m_transferText;
    QTimer m_idle;
    std::function<void(bool, const QString&)> m_waiting;
    QMetaObject::Connection m_serverConnections[2];
};
