#pragma once

#include <QString>
#include <QtGlobal>

// Agent address and UDP port of a request.
struct DeRAVADevice
{
    QString Address; // dotted IPv4 address or DNS name
    quint16 Port = 0;

    bool operator==(const DeRAVADevice&) const = default;
};

// SNMPv3 context of a request.
struct DeRAVAScope
{
    QString ContextEngineID;
    QString ContextName;

    bool operator==(const DeRAVAScope&) const = default;
};

// Version, communities and SNMPv3 user of a request.
struct DeRAVASecurity
{
    quint8 Version = 0; // 0 SNMPv1, 1 SNMPv2c, 3 SNMPv3
    QString ReadCommunity;
    QString WriteCommunity;
    qint32 SecurityModel = 0; // 3 is the user-based security model
    qint32 SecurityLevel = 0; // 1 noAuthNoPriv, 2 authNoPriv, 3 authPriv
    QString SecurityName;
    QString AuthPassword;
    QString PrivPassword;
    qint32 AuthProtocol = 0; // 1 none, 2 HMAC-MD5, 3 HMAC-SHA
    qint32 PrivProtocol = 0; // 1 none, 2 DES, 19 AES-128

    bool operator==(const DeRAVASecurity&) const = default;
};

// Process-wide defaults copied by every request when it is created.
extern DeRAVADevice DefaultDevice;
extern DeRAVAScope DefaultScope;
extern DeRAVASecurity DefaultSecurity;
extern qint32 DefaultTimeout; // hundredths of a second per try

// Name of the engine-boots file and the engine identifier stored in it.
inline constexpr const char* BootCounterFileName = "DeRAVA_PP_BootCounter";
inline constexpr const char* BootCounterEngineId = "DeRAVA_PP_Application";

// Creates the process-wide SNMP session, stores the incremented engine boots in
// `directory` (empty: the current folder), sets the defaults and starts delivering
// asynchronous completions. Throws DeRAVAException (-506, -507, -508) on failure.
// Call it from the user-interface thread, before any request is used.
void InitSnmpSession(const QString& directory);

// True once InitSnmpSession succeeded.
bool IsSnmpSessionReady();
