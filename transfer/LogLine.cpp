/*
 * Splits a device log's bytes into text lines and breaks one line into its time, type and message
 * fields.
 */
#include "transfer/LogLine.h"

namespace LogLine {

Row Parse(const QString& line)
{
    Row row;
    QString rest = line;
    const qsizetype tab = rest.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        row.time = rest.left(tab).trimmed();
        rest.remove(0, tab + 1);
    }
    // For "12:00\t[INFO] up" this gives time "12:00", type "INFO" and message " up" with its
    // leading space kept; text before the "[" is dropped.
    const qsizetype open = rest.indexOf(QLatin1Char('['));
    if (open >= 0)
        rest.remove(0, open + 1);
    const qsizetype close = rest.indexOf(QLatin1Char(']'));
    if (close >= 0) {
        row.type = rest.left(close);
        row.message = rest.mid(close + 1);
    } else {
        row.message = rest;
    }
    return row;
}

QStringList SplitLines(const QByteArray& content)
{
    QStringList lines;
    // Content ending in LF yields one empty last line, since split keeps the empty piece after the
    // final separator.
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(QString::fromLocal8Bit(line));
    }
    return lines;
}

} // namespace LogLine
