/*
 * Draws LiveSamples as line series against one time axis and one or more value axes. Each sample
 * series has a Line whose runs of consecutive non-NaN points are separate QLineSeries, so gaps
 * show as breaks; setRuns() adds or removes series to match what draw() computed. draw() keeps a
 * pointer to the samples for csvText(), so those samples must stay alive until the next draw().
 * Axes from addAxis() are held by holdAxes(), and those without a fixed maximum are rescaled on
 * every draw().
 */
#include "pages/LiveChart.h"

#include "pages/LiveSamples.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

LiveChart::LiveChart(const QString& title, const QString& fileStem, QWidget* parent)
    : ChartPanel(title, fileStem, parent)
{
    chart()->legend()->setAlignment(Qt::AlignRight);
    m_time = new QDateTimeAxis;
    m_time->setFormat(QStringLiteral("HH:mm:ss"));
    m_time->setTitleText(QStringLiteral("Time"));
    chart()->addAxis(m_time, Qt::AlignBottom);

    view()->setMinimumSize(560, 320);
}

int LiveChart::addAxis(const QString& title, Qt::Alignment side, double fixedMax)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%g"));
    // Without a fixed maximum the axis shows 0 to 1 until draw() rescales it.
    axis->setRange(0.0, fixedMax > 0.0 ? fixedMax : 1.0);
    chart()->addAxis(axis, side);
    holdAxes(m_time, axis);
    m_axes.append(axis);
    m_fixedMax.append(fixedMax);
    // Axes are numbered in the order added; m_axes and m_fixedMax grow together, index for index.
    return int(m_axes.size()) - 1;
}

void LiveChart::setSeriesAxis(int series, int axis)
{
    // Choosing an axis before the first draw() grows m_lines so that the choice is kept.
    if (series >= int(m_lines.size()))
        m_lines.resize(size_t(series) + 1);
    m_lines[size_t(series)].axis = axis;
}

void LiveChart::ensureLines(const LiveSamples& samples)
{
    // Only grows: lines for series past the current names keep their QLineSeries.
    if (int(m_lines.size()) < samples.names().size())
        m_lines.resize(size_t(samples.names().size()));
    m_names = samples.names();
}

void LiveChart::setRuns(int series, const QList<QList<QPointF>>& runs)
{
    Line& line = m_lines[size_t(series)];
    // value() gives null for an axis number never added; the runs then attach to the time axis
    // alone.
    QValueAxis* axis = m_axes.value(line.axis);
    // removeSeries() hands ownership back, so each surplus run is deleted here.
    while (line.runs.size() > runs.size()) {
        QLineSeries* gone = line.runs.takeLast();
        chart()->removeSeries(gone);
        delete gone;
    }
    while (line.runs.size() < runs.size()) {
        auto* run = new QLineSeries;
        // One colour per series, the same for every run of a line.
        run->setName(m_names.value(series));
        run->setPen(QPen(seriesColour(series), 2));
        run->setColor(seriesColour(series));
        chart()->addSeries(run);
        run->attachAxis(m_time);
        if (axis)
            run->attachAxis(axis);
        line.runs.append(run);
    }
    for (qsizetype r = 0; r < runs.size(); ++r) {
        QLineSeries* run = line.runs[r];
        run->replace(runs[r]);
        // A run of one point draws no line, so its point is shown as a dot.
        run->setPointsVisible(runs[r].size() == 1);
        // One legend entry per line, however many runs its gaps cut it into.
        for (QLegendMarker* marker : chart()->legend()->markers(run))
            marker->setVisible(r == 0);
    }
}

void LiveChart::draw(const LiveSamples& samples, qint64 windowMs)
{
    m_drawn = &samples;
    ensureLines(samples);
    // With no samples, newest is 0 and nothing is drawn.
    const qint64 newest = samples.size() > 0 ? samples.time(samples.size() - 1) : 0;
    const qint64 oldest = newest - windowMs;
    QList<double> axisMax(m_axes.size(), 0.0);
    for (int series = 0; series < samples.names().size(); ++series) {
        QList<QList<QPointF>> runs;
        QList<QPointF> run;
        for (int i = 0; i < samples.size(); ++i) {
            // Samples older than the window are skipped; they do not cut a run.
            if (samples.time(i) < oldest)
                continue;
            const double value = samples.value(i, series);
            // A NaN closes the current run; consecutive NaNs add no empty runs.
            if (std::isnan(value)) {
                if (!run.isEmpty())
                    runs.append(std::exchange(run, {}));
                continue;
            }
            run.append(QPointF(double(samples.time(i)), value));
            const int axis = m_lines[size_t(series)].axis;
            // An axis number never added takes no part in scaling.
            if (axis < axisMax.size())
                axisMax[axis] = std::max(axisMax[axis], value);
        }
        if (!run.isEmpty())
            runs.append(run);
        setRuns(series, runs);
    }
    // The window once the samples fill it; until then, the time they cover.
    const qint64 first = samples.size() > 0 ? std::max(oldest, samples.time(0)) : oldest;
    // The range spans at least one second, so a single sample still gets an axis: first = newest
    // gives first to first + 1000.
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(first),
                     QDateTime::fromMSecsSinceEpoch(std::max(newest, first + 1000)));
    for (qsizetype a = 0; a < m_axes.size(); ++a) {
        if (m_fixedMax[a] > 0.0)
            continue;
        // A little headroom above the highest value, rounded to a readable figure.
        const double top = std::max(1.0, axisMax[a] * 1.15);
        // E.g. a highest value of 87 gives top 100.05, step 100, range 0 to 200; 40 gives top 46,
        // step 10, range 0 to 50; anything below 0.87 keeps 0 to 1.
        const double step = std::pow(10.0, std::floor(std::log10(top)));
        m_axes[a]->setRange(0.0, std::ceil(top / step) * step);
    }
}

QList<QList<QPointF>> LiveChart::drawnRuns(int series) const
{
    QList<QList<QPointF>> runs;
    // An unknown series gives no runs rather than an error.
    if (series < 0 || series >= int(m_lines.size()))
        return runs;
    for (const QLineSeries* run : m_lines[size_t(series)].runs)
        runs.append(run->points());
    return runs;
}

QString LiveChart::csvText() const
{
    // Before any draw(), the CSV holds only its header.
    return m_drawn ? m_drawn->toCsv() : QStringLiteral("time\n");
}
