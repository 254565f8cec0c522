#pragma once

#include "snmp/SnmpVarBind.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <functional>
#include <memory>

// Where and how one PDU is sent.
struct SnmpTarget
{
    QString address; // dotted IPv4 address (already resolved)
    quint16 port = 161;
    int version = 1; // 0 SNMPv1, 1 SNMPv2c, 3 SNMPv3
    QByteArray community;
    // SNMPv3
    QByteArray securityName;
    int securityLevel = 1; // 1 noAuthNoPriv, 2 authNoPriv, 3 authPriv
    int authProtocol = 1;  // 1 none, 2 HMAC-MD5, 3 HMAC-SHA
    int privProtocol = 1;  // 1 none, 2 DES, 19 AES-128
    QByteArray authPassword;
    QByteArray privPassword;
    QByteArray contextName;
    QByteArray contextEngineId;
    // Transmission
    int timeoutCs = 100; // hundredths of a second per try
    int retries = 1;
    int maxRepetitions = 0; // GetBulk: rows asked per PDU
};

// Outcome of one PDU, in this layer's codes.
struct SnmpReply
{
    int code = 0; // 0, -100-n for error-status n, -2xx/-3xx/-4xx, -528
    int errorIndex = 0;
    QString agentAddress;
    quint16 agentPort = 0;
    QVector<SnmpVarBind> bindings; // the answer's, or those sent when there was none
};

enum class SnmpCommand
{
    Get,
    GetNext,
    GetBulk, // SNMPv2c and SNMPv3 only
    Set
};

// The SNMP protocol engine: one worker thread that makes every call into the SNMP library
// (sessions, sends, receiving, retransmissions, timeouts, SNMPv3 discovery).
class SnmpEngine
{
public:
    static SnmpEngine& instance();

    // Starts the worker and prepares the library (no MIB files, no configuration files,
    // no persistent state). Returns false when the library cannot be used.
    bool start();
    // Sets the local SNMPv3 engine identifier text and boots value.
    void setLocalEngine(const QByteArray& engineId, int boots);
    bool isRunning() const;

    // Sends and blocks the calling thread until this PDU completed. The calling thread
    // runs the operation itself, serving every other outstanding one meanwhile.
    SnmpReply execute(const SnmpTarget& target, SnmpCommand command,
                      const QVector<SnmpVarBind>& bindings);

    // Sends; `done` runs later with the outcome (also for a send the library refuses), on
    // whichever thread receives it. Keep `done` short: hand the reply to another thread.
    // With `attended` the calling thread sends at once (when the agent's session is open)
    // and promises to call attend() soon and again while it returns true, so that it can
    // receive the answer itself; otherwise the worker sends and receives.
    void submit(const SnmpTarget& target, SnmpCommand command, const QVector<SnmpVarBind>& bindings,
                std::function<void(SnmpReply&&)> done, bool attended = false);

    // Receives answers for the attended operations on the calling thread, for up to `micros`
    // microseconds or until one of them completed, unless another thread uses the library.
    // When the time is up, the ones still outstanding go to the worker if `handOver` is set.
    // Returns whether attended operations are still outstanding (call again soon).
    bool attend(int micros, bool handOver = true);

    // Stops the worker (outstanding operations complete with -408).
    void shutdown();

    ~SnmpEngine();

    class Worker;

private:
    SnmpEngine();
    void post(const SnmpTarget& target, SnmpCommand command, const QVector<SnmpVarBind>& bindings,
              bool synchronous, std::function<void(SnmpReply&&)> done);
    std::unique_ptr<Worker> m_worker;
};
