#pragma once

#include "fleet/FleetDevice.h"
#include "snmp/DeRAVAVarList.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class DeRAVARequest;
struct DeRAVAError;

// Asynchronous gets, walks and sets to one device through the SNMP layer's requests. Each
// operation reports once, on this object's thread; nothing waits.
class DeviceQuery : public QObject
{
    Q_OBJECT

public:
    // Outcome of one operation: code 0 or the layer's failure code and message.
    struct Outcome
    {
        Outcome() = default;
        Outcome(int code, const QString& message, int errorIndex = 0)
            : code(code), message(message), errorIndex(errorIndex)
        {
        }
        bool ok() const { return code == 0; }

        int code = 0;
        QString message;
        int errorIndex = 0; // the agent's error-index (1 for the first variable), 0 when none
        // Variables of a get the device has no value for (it lacks the object): their texts
        // are not the device's.
        QVector<int> absent;
    };
    using ListDone = std::function<void(const Outcome&, const DeRAVAVarList& list)>;
    using RowsDone = std::function<void(const Outcome&, const QList<QStringList>& rows)>;

    // timeout: hundredths of a second per try; retries: retransmissions.
    DeviceQuery(const FleetDevice& device, int timeout, int retries, QObject* parent = nullptr);
    ~DeviceQuery() override;

    const FleetDevice& device() const { return m_device; }

    // Gets every variable of the list (kind 1: OIDs with their instance) in one PDU.
    void get(const DeRAVAVarList& list, ListDone done);
    // The same for objects a device may lack (older firmware, another product): an SNMPv1
    // device refuses the whole request for one of them and names it, so that one is left out
    // and the rest asked again. The answer has the list's items in its order; those the device
    // lacks, in any SNMP version, are in Outcome::absent and keep their texts from `list`.
    void getPresent(const DeRAVAVarList& list, ListDone done);
    // Walks a table (kind 2 or 3): each row's value texts, in the table's variable order.
    void walk(const SnmpVarDesc* table, int keyCount, RowsDone done);
    // Sets every variable of the list (kind 1, values in Value) in one PDU: all or nothing.
    // timeout overrides the per-try time when not 0.
    void set(const DeRAVAVarList& list, ListDone done, int timeout = 0);

    // A variable list of kind 1 (instances) with one item per OID (full, with instance).
    static DeRAVAVarList
    InstanceList(const std::vector<std::pair<const SnmpVarDesc*, QString>>& items);

private:
    // Rows asked per answer in a walk over SNMPv2c or SNMPv3.
    static constexpr int kWalkRows = 32;

    DeRAVARequest& newRequest(int timeout);

    FleetDevice m_device;
    int m_timeout;
    int m_retries;
    std::vector<std::unique_ptr<DeRAVARequest>> m_requests;
    std::vector<std::shared_ptr<std::function<void(void*, DeRAVAError*, DeRAVAVarList*)>>>
        m_walks; // the next step of each walk under way
};
