// The device's log file as the log page reads it: lines, then time, type and message of
// each. Besides crashes, the target checks that a row written in the file's form reads back
// as the same row, and that splitting keeps every line.
#include "fuzz/FuzzTarget.h"
#include "transfer/LogLine.h"

namespace {

void fileLines(const QByteArray& content)
{
    const QStringList lines = LogLine::SplitLines(content);
    Fuzz::check(lines.size() == content.count('\n') + 1, "a log file loses or gains lines");
    for (const QString& line : lines) {
        Fuzz::check(!line.contains(QLatin1Char('\n')), "a log line holds a line end", line);
        if (line.isEmpty())
            continue;
        const LogLine::Row row = LogLine::Parse(line);
        Fuzz::check(row.time == row.time.trimmed(), "a log time keeps its blanks", row.time);
        Fuzz::check(!row.time.contains(QLatin1Char('\t')), "a log time holds a TAB", row.time);
        Fuzz::check(!row.type.contains(QLatin1Char(']')), "a log type holds a \"]\"", row.type);
        Fuzz::check(row.time.size() + row.type.size() + row.message.size() <= line.size(),
                    "a log row is longer than its line", line);
        Fuzz::check(line.endsWith(row.message), "a log message is not the end of its line", line);
    }
}

// A row in the file's form reads back as the same row.
void rowRoundTrip(Fuzz::Input& in)
{
    LogLine::Row row;
    row.time = in.text(30).trimmed();
    row.type = in.text(20);
    row.message = in.restText();
    if (row.time.contains(QLatin1Char('\t')) || row.type.contains(QLatin1Char(']')))
        return;
    const QString line =
        row.time + QStringLiteral("\t[") + row.type + QLatin1Char(']') + row.message;
    const LogLine::Row back = LogLine::Parse(line);
    Fuzz::check(back.time == row.time && back.type == row.type && back.message == row.message,
                "a log row does not read back", line);
}

} // namespace

TARVO_FUZZ_TARGET(log_lines)
{
    Fuzz::Input in(data, size);
    if (in.choose(2) == 0)
        fileLines(in.rest());
    else
        rowRoundTrip(in);
}
