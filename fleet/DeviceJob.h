#pragma once

#include "fleet/FleetDevice.h"

#include <QObject>
#include <QString>

// The work a command does on one device, started by the runner and reporting once.
class DeviceJob : public QObject
{
    Q_OBJECT

public:
    explicit DeviceJob(const FleetDevice& device, QObject* parent = nullptr)
        : QObject(parent), m_device(device)
    {
    }

    const FleetDevice& device() const { return m_device; }
    bool isDone() const { return m_done; }
    bool succeeded() const { return m_ok; }
    // Why the device failed (empty when it succeeded).
    const QString& reason() const { return m_reason; }

    virtual void start() = 0;

signals:
    void finished(DeviceJob* job);
    // A new state of the device's flow, for progress reports.
    void stateChanged(DeviceJob* job, const QString& state);

protected:
    // Ends the job once; later calls are ignored.
    void finish(bool ok, const QString& reason = {})
    {
        if (m_done)
            return;
        m_done = true;
        m_ok = ok;
        m_reason = reason;
        emit finished(this);
    }
    void setState(const QString& state) { emit stateChanged(this, state); }

private:
    FleetDevice m_device;
    bool m_done = false;
    bool m_ok = false;
    QString m_reason;
};
