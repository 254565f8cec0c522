#pragma once

#include "snmp/DeRAVARequest.h"
#include "snmp/SnmpSession.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Opens the process-wide SNMP session once per test program, with its files in a
// temporary folder that lives until the program ends.
inline void ensureSnmpSession()
{
    static QTemporaryDir dir;
    if (!IsSnmpSessionReady())
        InitSnmpSession(dir.path());
}

// Runs the event loop until done() or the time is up; returns done().
inline bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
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
