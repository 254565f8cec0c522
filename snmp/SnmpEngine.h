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

    // Sends and blocks the calling thread until this PDU completed.
    SnmpReply execute(const SnmpTarget& target, SnmpCommand command,
                      const QVector<SnmpVarBind>& bindings);

    // Sends; `done` runs later on the worker thread with the outcome (also for a send the
    // library refuses). Keep `done` short: hand the reply to another thread.
    void submit(const SnmpTarget& target, SnmpCommand command, const QVector<SnmpVarBind>& bindings,
                std::function<void(SnmpReply&&)> done);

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
