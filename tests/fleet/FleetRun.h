#pragma once

#include "common/SessionSupport.h"
#include "fleet/FleetOptions.h"
#include "fleet/Tarvoctl.h"

#include <QSignalSpy>
#include <QStringList>

// One tarvoctl command run in this process, as the program runs it: its exit status and
// what it wrote.
struct FleetRun
{
    int code = -1;
    QString out;
    QString err;
};

// Runs a command and waits for it (bounded: a command that does not end fails the test).
inline FleetRun runTarvoctl(const QStringList& args, Tarvoctl::Confirm confirm = {},
                            int timeoutMs = 120000)
{
    ensureSnmpSession();
    FleetRun run;
    FleetOptions options;
    const QString error = options.parse(args);
    if (!error.isEmpty()) {
        run.code = Tarvoctl::kUsage;
        run.err = error;
        return run;
    }
    Tarvoctl tarvoctl(
        options, [&run](const QString& text) { run.out += text; },
        [&run](const QString& text) { run.err += text; });
    tarvoctl.setConfirm(std::move(confirm));
    QSignalSpy done(&tarvoctl, &Tarvoctl::done);
    tarvoctl.run();
    if (done.isEmpty() && !done.wait(timeoutMs))
        run.err += QStringLiteral("\n(the command did not end in time)");
    else
        run.code = tarvoctl.exitCode();
    return run;
}
