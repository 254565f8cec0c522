// tarvoctl's own help and version: on standard output with status 0, wherever the option
// stands; a command line without a command gets the help on standard error.
#include "fleet/FleetOptions.h"

#include "FleetRun.h"

#include <gtest/gtest.h>

namespace {

TEST(FleetOptions, HelpAndVersionGoToStandardOutput)
{
    const struct
    {
        QStringList args;
        int code;
        const char* out; // what standard output starts with; empty: nothing on it
        const char* err; // likewise for standard error
    } cases[] = {
        {{"--version"}, Tarvoctl::kSuccess, "tarvoctl " TARVO_VERSION " ", ""},
        {{"status", "127.0.0.1", "--version"}, Tarvoctl::kSuccess, "tarvoctl " TARVO_VERSION, ""},
        {{"--help"}, Tarvoctl::kSuccess, "Usage: tarvoctl COMMAND", ""},
        {{"-h"}, Tarvoctl::kSuccess, "Usage: tarvoctl COMMAND", ""},
        {{"backup", "--help"}, Tarvoctl::kSuccess, "Usage: tarvoctl backup --store DIR", ""},
        {{"--help", "upgrade"}, Tarvoctl::kSuccess, "Usage: tarvoctl upgrade", ""},
        {{}, Tarvoctl::kUsage, "", "Usage: tarvoctl COMMAND"},
        {{"--versions"}, Tarvoctl::kUsage, "", "unknown option --versions"},
    };
    // What a stream holds: the expected start, or nothing at all.
    const auto holds = [](const QString& text, const char* start) {
        return *start ? text.startsWith(QLatin1String(start)) : text.isEmpty();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const FleetRun run = runTarvoctl(c.args);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        EXPECT_TRUE(holds(run.out, c.out)) << run.out.toStdString();
        EXPECT_TRUE(holds(run.err, c.err)) << run.err.toStdString();
    }
}

} // namespace
