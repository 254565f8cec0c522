/*
 * Renders the collected DeviceStatus rows as an aligned table, CSV, JSON or the OpenMetrics text
 * format. ParseFormat turns the --format text into a Format, and Render hands the rows to one of
 * four private writers. The table and CSV writers share kColumns and cells(), so each row's cells
 * line up with the header. The JSON and OpenMetrics writers pick fields one by one and leave out
 * what a non-answering device cannot have.
 */
#include "fleet/StatusReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace StatusReport {

namespace {

// The order is shared by the table header, the CSV header and cells(); changing one needs the
// others.
const QStringList kColumns{
    QStringLiteral("device"),   QStringLiteral("state"),    QStringLiteral("name"),
    QStringLiteral("location"), QStringLiteral("firmware"), QStringLiteral("uptime"),
    QStringLiteral("ssid"),     QStringLiteral("channel"),  QStringLiteral("clients"),
    QStringLiteral("lan"),
};

// The -1 that marks an unknown value becomes an empty cell rather than "-1".
QString number(qint64 n)
{
    return n < 0 ? QString() : QString::number(n);
}

QStringList cells(const DeviceStatus& s)
{
    // The state column holds "ok" for an answering device and its reason otherwise.
    return {s.device,
            s.answers ? QStringLiteral("ok") : s.reason,
            s.name,
            s.location,
            s.firmware,
            s.uptime,
            s.ssid,
            number(s.channel),
            number(s.clients),
            s.lanAddress};
}

QString table(const std::vector<DeviceStatus>& rows)
{
    std::vector<QStringList> lines;
    QStringList header;
    for (const QString& c : kColumns)
        header << c.toUpper();
    lines.push_back(header);
    for (const DeviceStatus& s : rows)
        lines.push_back(cells(s));
    // Each column's width is its longest cell, the header included.
    std::vector<qsizetype> widths(size_t(kColumns.size()), 0);
    for (const QStringList& line : lines) {
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[size_t(i)] = std::max(widths[size_t(i)], line[i].size());
    }
    QString out;
    for (const QStringList& line : lines) {
        QString text;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const bool last = i + 1 == line.size();
            // Every cell but the last is padded to its width plus two: with width 6, "ap1" becomes
            // "ap1" and five spaces.
            text += last ? line[i] : line[i].leftJustified(widths[size_t(i)] + 2);
        }
        // The trim drops the padding left over when a row's last cells are empty.
        out += text.trimmed() + QLatin1Char('\n');
    }
    return out;
}

QString csvField(const QString& text)
{
    // A field is quoted only when it holds a comma, a quote or a line end.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled: a"b is written as "a""b".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csv(const std::vector<DeviceStatus>& rows)
{
    // Only the CSV output adds uptime_seconds, after the shared columns; lines end in CR LF.
    QString out = kColumns.join(QLatin1Char(',')) + QStringLiteral(",uptime_seconds\r\n");
    for (const DeviceStatus& s : rows) {
        QStringList fields;
        for (const QString& cell : cells(s))
            fields << csvField(cell);
        fields << number(s.uptimeSeconds);
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out;
}

QString json(const std::vector<DeviceStatus>& rows)
{
    QJsonArray array;
    for (const DeviceStatus& s : rows) {
        QJsonObject o;
        o.insert(QStringLiteral("device"), s.device);
        o.insert(QStringLiteral("answers"), s.answers);
        // A non-answering device carries only device, answers and reason; an answering one carries
        // every field, with -1 written for unknown numbers.
        if (!s.answers) {
            o.insert(QStringLiteral("reason"), s.reason);
        } else {
            o.insert(QStringLiteral("name"), s.name);
            o.insert(QStringLiteral("location"), s.location);
            o.insert(QStringLiteral("firmware"), s.firmware);
            o.insert(QStringLiteral("uptime"), s.uptime);
            o.insert(QStringLiteral("uptime_seconds"), s.uptimeSeconds);
            o.insert(QStringLiteral("ssid"), s.ssid);
            o.insert(QStringLiteral("channel"), s.channel);
            o.insert(QStringLiteral("clients"), s.clients);
            o.insert(QStringLiteral("lan_address"), s.lanAddress);
        }
        array.append(o);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

// A label value of the exposition format: backslash, double quote and line feed escaped.
QString label(const QString& text)
{
    // Backslashes are escaped first, so those added for quotes and line feeds are not doubled
    // again.
    QString escaped = text;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("\""), QLatin1String("\\\""));
    escaped.replace(QLatin1String("\n"), QLatin1String("\\n"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString openMetrics(const std::vector<DeviceStatus>& rows)
{
    // The name, the help text and the value of a metric, and whether devices that do not answer
    // are skipped for it.
    struct Gauge
    {
        const char* name;
        const char* help;
        std::function<qint64(const DeviceStatus&)> value;
        bool onlyAnswering;
    };
    // tarvo_up is the only gauge that also covers devices that do not answer.
    const std::vector<Gauge> gauges{
        {"tarvo_up", "Whether the access point answers SNMP (1) or not (0).",
         [](const DeviceStatus& s) { return s.answers ? 1 : 0; }, false},
        {"tarvo_uptime_seconds", "Time since the access point started.",
         [](const DeviceStatus& s) { return s.uptimeSeconds; }, true},
        {"tarvo_channel", "Radio channel of the access point.",
         [](const DeviceStatus& s) { return s.channel; }, true},
        {"tarvo_associated_clients", "Stations associated with the access point.",
         [](const DeviceStatus& s) { return s.clients; }, true},
    };
    QString out;
    for (const Gauge& g : gauges) {
        // Each family gets its TYPE and HELP lines even when it has no samples.
        out += QStringLiteral("# TYPE %1 gauge\n# HELP %1 %2\n")
                   .arg(QLatin1String(g.name), QLatin1String(g.help));
        for (const DeviceStatus& s : rows) {
            if (g.onlyAnswering && !s.answers)
                continue;
            const qint64 v = g.value(s);
            // A negative value means unknown, so no sample is written.
            if (v < 0)
                continue;
            // The number goes in through a second arg() call, after the first has filled %1 and
            // %2.
            out += QStringLiteral("%1{device=%2} %3\n")
                       .arg(QLatin1String(g.name), label(s.device))
                       .arg(v);
        }
    }
    // Identity is carried in labels on a constant 1, for answering devices only.
    out += QStringLiteral("# TYPE tarvo_info gauge\n# HELP tarvo_info Identity of the access "
                          "point; the value is always 1.\n");
    for (const DeviceStatus& s : rows) {
        if (!s.answers)
            continue;
        out += QStringLiteral("tarvo_info{device=%1,name=%2,location=%3,firmware=%4,ssid=%5,"
                              "lan_address=%6} 1\n")
                   .arg(label(s.device), label(s.name), label(s.location), label(s.firmware),
                        label(s.ssid), label(s.lanAddress));
    }
    // The OpenMetrics text format ends with this line.
    out += QStringLiteral("# EOF\n");
    return out;
}

} // namespace

bool ParseFormat(const QString& text, Format* format)
{
    // Case and surrounding whitespace are ignored; *format is left untouched on false.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("table"))
        *format = Format::Table;
    else if (t == QLatin1String("json"))
        *format = Format::Json;
    else if (t == QLatin1String("csv"))
        *format = Format::Csv;
    else if (t == QLatin1String("openmetrics"))
        *format = Format::OpenMetrics;
    else
        return false;
    return true;
}

QString Render(const std::vector<DeviceStatus>& rows, Format format)
{
    switch (format) {
    case Format::Table:
        return table(rows);
    case Format::Json:
        return json(rows);
    case Format::Csv:
        return csv(rows);
    case Format::OpenMetrics:
        return openMetrics(rows);
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace StatusReport
