#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The device's log file: one entry per line, "time", a TAB, "[", the type, "]", the message.
namespace LogLine {

// One line of the log file as the table shows it.
struct Row
{
    QString time;
    QString type;
    QString message;
};

// time is the text before the first TAB (trimmed, empty without a TAB); then everything up
// to the first "[" goes; type is the text before the first "]" (empty without one, the whole
// rest being the message).
Row Parse(const QString& line);

// The lines of a log file (ends of line LF or CR LF), in the system's 8-bit encoding.
QStringList SplitLines(const QByteArray& content);

} // namespace LogLine
