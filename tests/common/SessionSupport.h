#pragma once

#include "snmp/DeRAVARequest.h"
#include "snmp/SnmpSession.h"

#include <QTemporaryDir>

// How long a test waits for the simulated device's answer to show (also under the
// sanitizers, which slow everything down several times).
inline constexpr int kDeviceWaitMs = 10000;

// Opens the process-wide SNMP session once per test program, with its files in a
// temporary folder that lives until the program ends.
inline void ensureSnmpSession()
{
    static QTemporaryDir dir;
    if (!IsSnmpSessionReady())
        InitSnmpSession(dir.path());
}

// The value of one object as the default device holds it now, read with a fresh request;
// "(failed)" when the device did not answer.
inline QString deviceValue(const QString& oid, quint32 syntax)
{
    DeRAVARequest request;
    request.Timeout = 100;
    SnmpVar var;
    var.Oid = oid;
    var.Syntax = syntax;
    var.Access = 0x02;
    request.VarList.ListKind = SnmpListKind::Instances;
    request.VarList.Append(var);
    bool ok = true;
    request.Get(ok);
    return ok ? request.VarList.Item(0).Value : QStringLiteral("(failed)");
}
