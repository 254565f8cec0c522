#pragma once

#include "pages/ChartPanel.h"

#include <QList>
#include <QPointF>
#include <vector>

class LiveSamples;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// A chart of live samples over time, under a page's values: one line per series of the
// samples against the value axis it is given, a gap where a value is missing; Save writes the
// samples drawn last.
class LiveChart : public ChartPanel
{
    Q_OBJECT

public:
    LiveChart(const QString& title, const QString& fileStem, QWidget* parent = nullptr);

    // A value axis on the left or right; returns its number (the first one is 0). A fixed
    // range (per cent, say) is kept; otherwise the axis follows the values it shows.
    int addAxis(const QString& title, Qt::Alignment side, double fixedMax = 0.0);
    // Draws series `series` against axis `axis` (axis 0 unless told).
    void setSeriesAxis(int series, int axis);

    // Redraws from the samples: the last windowMs up to the newest sample.
    void draw(const LiveSamples& samples, qint64 windowMs);
    // The runs of points drawn for a series, oldest first (x: milliseconds since the epoch).
    QList<QList<QPointF>> drawnRuns(int series) const;

protected:
    QString csvText() const override;

private:
    struct Line
    {
        int axis = 0;
        QList<QLineSeries*> runs;
    };

    void ensureLines(const LiveSamples& samples);
    void setRuns(int series, const QList<QList<QPointF>>& runs);

    QDateTimeAxis* m_time = nullptr;
    QList<QValueAxis*> m_axes;
    QList<double> m_fixedMax;
    std::vector<Line> m_lines;
    QStringList m_names;
    const LiveSamples* m_drawn = nullptr;
};
