#pragma once

#include "fleet/DeviceJob.h"

#include <memory>

class DeviceQuery;

// What `tarvoctl status` reports of one device.
struct DeviceStatus
{
    QString device;
    bool answers = false;
    QString reason; // why it does not answer
    QString name;
    QString location;
    QString firmware;
    QString uptime;            // as the pages show TimeTicks
    qint64 uptimeSeconds = -1; // -1: unknown
    QString ssid;
    qint64 channel = -1;
    qint64 clients = -1;
    QString lanAddress;
};

// Reads a device's identity and radio status in one request and counts its associated
// stations. A device that does not answer is told apart: no answer at all, authentication
// refused, or (SNMPv1/v2c) an agent that answers but not to this community.
class StatusJob : public DeviceJob
{
    Q_OBJECT

public:
    StatusJob(const FleetDevice& device, int timeout, int retries, QObject* parent = nullptr);
    ~StatusJob() override;

    void start() override;
    const DeviceStatus& status() const { return m_status; }

    // Why a request failed, in words for the report.
    static QString ReasonOf(int code, const QString& message);
    // Seconds of a TimeTicks text ("1 day 2:03:04.05"); -1 when it is not one.
    static qint64 SecondsOf(const QString& uptime);
    // The same in hundredths of a second.
    static qint64 HundredthsOf(const QString& uptime);

private:
    void readClients();
    void probeCommunity(const QString& reason);
    void runProbe(const QString& reason);
    // Probes run one at a time: the SNMP engine discovers an SNMPv3 agent while it waits, so
    // a probe of a silent device would hold up the others' answers past their time-outs.
    static void startNextProbe();

    std::unique_ptr<DeviceQuery> m_query;
    std::unique_ptr<DeviceQuery> m_probe;
    DeviceStatus m_status;
    int m_timeout;
    int m_retries;
};
