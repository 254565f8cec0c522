/*
 * Turns survey list rows into chart points. Rows whose channel or signal does not parse or is out
 * of range are named as unplaced; the rest are grouped by channel, sorted strongest first and
 * spread side by side around their channel. fromRows also works out the free channels and the span
 * the chart covers, and summary and toCsv render the result as text.
 */
#include "pages/SurveyPlot.h"

#include "pages/CsvField.h"

#include <QMap>
#include <algorithm>

namespace {

// Room around a channel for the networks that share it, and the most one of them takes.
constexpr double kChannelRoom = 0.8;
constexpr double kWidestSlot = 0.5;
constexpr int kDefaultLastChannel = 11;

} // namespace

QString SurveyPlot::Point::label() const
{
    return ssid.isEmpty() ? bssid : ssid;
}

SurveyPlot SurveyPlot::fromRows(const QList<Row>& rows, const QList<int>& channels)
{
    SurveyPlot plot;
    QList<int> known = channels;
    // The fallback list only feeds the free channels and the span; isKnown still checks the
    // caller's list.
    if (known.isEmpty())
        for (int c = kLowestChannel; c <= kDefaultLastChannel; ++c)
            known << c;
    const auto isKnown = [&channels](int channel) {
        return (channel >= kLowestChannel && channel <= kHighestChannel) ||
               channels.contains(channel);
    };

    QMap<int, QList<Point>> byChannel;
    for (const Row& row : rows) {
        bool channelOk = false;
        bool signalOk = false;
        const int channel = row.channel.trimmed().toInt(&channelOk);
        const int signal = row.signal.trimmed().toInt(&signalOk);
        Point point{channel, double(channel), 0.0, signal, row.ssid, row.bssid};
        if (!channelOk || !isKnown(channel) || !signalOk || signal < 0 || signal > kMaxSignal) {
            const QString name = point.label();
            // A row with neither an SSID nor a BSSID is named "?".
            plot.m_unplaced << (name.isEmpty() ? QStringLiteral("?") : name);
            continue;
        }
        byChannel[channel].append(point);
    }

    // QMap iterates in ascending channel order, so the points come out ordered by channel.
    for (auto it = byChannel.begin(); it != byChannel.end(); ++it) {
        QList<Point>& shared = it.value();
        std::stable_sort(shared.begin(), shared.end(),
                         [](const Point& a, const Point& b) { return a.signal > b.signal; });
        const qsizetype count = shared.size();
        // Example: three networks on channel 6 get slot 0.8/3 ≈ 0.267 and stand at about 5.73, 6
        // and 6.27; one network gets 0.5 and two get 0.4 each.
        const double slot = std::min(kWidestSlot, kChannelRoom / double(count));
        for (qsizetype i = 0; i < count; ++i) {
            shared[i].x = it.key() + (double(i) - double(count - 1) / 2.0) * slot;
            shared[i].width = slot;
            plot.m_points << shared[i];
        }
    }

    // The contains check drops channels the device lists twice.
    for (int channel : known)
        if (!byChannel.contains(channel) && !plot.m_free.contains(channel))
            plot.m_free << channel;
    // The span covers the known channels plus any used channel outside them: with the default
    // list, a network on channel 13 stretches the chart to 13. Because known is never empty,
    // min_element always has an element.
    QList<int> spanned = known;
    spanned << byChannel.keys();
    plot.m_first = *std::min_element(spanned.begin(), spanned.end());
    plot.m_last = *std::max_element(spanned.begin(), spanned.end());
    return plot;
}

QString SurveyPlot::summary() const
{
    QStringList free;
    for (int channel : m_free)
        free << QString::number(channel);
    QString text = free.isEmpty() ? QStringLiteral("No free channel")
                                  : QStringLiteral("Free channels: ") + free.join(QLatin1Char(' '));
    if (!m_unplaced.isEmpty())
        text += QStringLiteral("; not drawn (channel or signal unknown): ") +
                m_unplaced.join(QStringLiteral(", "));
    return text;
}

QString SurveyPlot::toCsv() const
{
    QString csv = QStringLiteral("channel,signal,ssid,bssid\n");
    for (const Point& point : m_points)
        csv += QString::number(point.channel) + QLatin1Char(',') + QString::number(point.signal) +
               QLatin1Char(',') + csvField(point.ssid) + QLatin1Char(',') + csvField(point.bssid) +
               QLatin1Char('\n');
    return csv;
}
