#pragma once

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
