#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The site survey as its chart shows it: each network found, at its channel with its signal
// strength, so that the channels nobody uses stand out. Networks sharing a channel stand side
// by side around it, strongest first. Holds no widgets.
class SurveyPlot
{
public:
    // One network as the survey list shows it.
    struct Row
    {
        QString channel;
        QString signal; // per cent
        QString ssid;
        QString bssid;
    };

    struct Point
    {
        int channel = 0;
        double x = 0.0;     // where it is drawn: its channel, moved aside when it shares it
        double width = 0.0; // the room it has there, in channels
        int signal = 0;     // per cent
        QString ssid;
        QString bssid;
        // The SSID, or the BSSID of a network without one.
        QString label() const;
    };

    // The channels of a 2.4 GHz radio; others count only when the device lists them.
    static constexpr int kLowestChannel = 1;
    static constexpr int kHighestChannel = 14;
    static constexpr int kMaxSignal = 100;

    SurveyPlot() = default;
    // channels: the device's channel list (empty: channels 1 to 11). A network whose channel
    // or signal is not a number, or is out of range, is not placed but named in unplaced().
    static SurveyPlot fromRows(const QList<Row>& rows, const QList<int>& channels);

    // Ordered by channel, then strongest first.
    const QList<Point>& points() const { return m_points; }
    const QStringList& unplaced() const { return m_unplaced; }
    // The device's channels that no network uses.
    const QList<int>& freeChannels() const { return m_free; }
    // The channels the chart spans.
    int firstChannel() const { return m_first; }
    int lastChannel() const { return m_last; }

    // One line for under the chart: the free channels and the networks not drawn.
    QString summary() const;
    // The points as CSV: "channel,signal,ssid,bssid", then one line per point in order.
    QString toCsv() const;

private:
    QList<Point> m_points;
    QStringList m_unplaced;
    QList<int> m_free;
    int m_first = 1;
    int m_last = 11;
};
