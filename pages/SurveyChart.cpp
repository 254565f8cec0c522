/*
 * Draws a SurveyPlot as vertical bars on a Qt chart. Each point becomes a two-point line series
 * from zero up to its signal at its x, and the pen width stands in for the bar width. draw reuses,
 * adds or removes series to match the plot's point count, then sets the channel range and the
 * summary label. sizeBars converts each point's width in channels to pixels and runs again
 * whenever the plot area changes.
 */
#include "pages/SurveyChart.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>

namespace {

// A bar fills this much of its network's room, and is at least this many pixels wide.
constexpr double kBarFill = 0.8;
constexpr double kThinnestBar = 2.0;
// Beyond this many channels the axis labels every few channels only.
constexpr int kLabelEveryChannel = 16;

} // namespace

SurveyChart::SurveyChart(QWidget* parent)
    : ChartPanel(QStringLiteral("Networks per channel"), QStringLiteral("survey"), parent)
{
    setObjectName(QStringLiteral("SurveyChart"));
    chart()->legend()->setAlignment(Qt::AlignRight);
    m_channels = new QValueAxis;
    m_channels->setTitleText(QStringLiteral("Channel"));
    m_channels->setLabelFormat(QStringLiteral("%d"));
    m_channels->setTickType(QValueAxis::TicksDynamic);
    // Ticks anchored at 0 fall on whole channel numbers.
    m_channels->setTickAnchor(0.0);
    m_channels->setTickInterval(1.0);
    m_channels->setMinorTickCount(0);
    chart()->addAxis(m_channels, Qt::AlignBottom);
    m_signal = new QValueAxis;
    m_signal->setTitleText(QStringLiteral("Signal (%)"));
    m_signal->setLabelFormat(QStringLiteral("%d"));
    m_signal->setRange(0.0, double(SurveyPlot::kMaxSignal));
    chart()->addAxis(m_signal, Qt::AlignLeft);
    holdAxes(m_channels, m_signal);

    view()->setMinimumSize(520, 300);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Lab_FreeChannels"));
    // A long text is cut rather than widening the page; its tool tip holds all of it.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addBesideSave(m_summary);
    connect(chart(), &QChart::plotAreaChanged, this, [this] { sizeBars(); });
    // An empty plot sets the axes, range and summary before any survey arrives.
    draw(SurveyPlot::fromRows({}, {}));
}

void SurveyChart::draw(const SurveyPlot& plot)
{
    m_plot = plot;
    const QList<SurveyPlot::Point>& points = plot.points();
    // Surplus series are detached before they are deleted and are taken from the end, so bar i
    // still matches point i.
    while (m_bars.size() > points.size()) {
        QLineSeries* gone = m_bars.takeLast();
        chart()->removeSeries(gone);
        delete gone;
    }
    while (m_bars.size() < points.size()) {
        auto* bar = new QLineSeries;
        chart()->addSeries(bar);
        bar->attachAxis(m_channels);
        bar->attachAxis(m_signal);
        m_bars.append(bar);
    }
    for (qsizetype i = 0; i < points.size(); ++i) {
        const SurveyPlot::Point& point = points[i];
        QLineSeries* bar = m_bars[i];
        bar->setColor(seriesColour(int(i)));
        bar->setName(point.label());
        bar->replace({QPointF(point.x, 0.0), QPointF(point.x, double(point.signal))});
    }
    const int span = plot.lastChannel() - plot.firstChannel();
    // When the span is more than 16 channels, ticks step by span/8 using integer division:
    // channels 1 to 165 span 164, giving a tick every 20 channels.
    m_channels->setTickInterval(span > kLabelEveryChannel ? double(span / 8) : 1.0);
    // Half a channel of margin on each side keeps the outermost bars, which are offset by less
    // than 0.4, inside the plot.
    m_channels->setRange(plot.firstChannel() - 0.5, plot.lastChannel() + 0.5);
    m_summary->setText(plot.summary());
    m_summary->setToolTip(plot.summary());
    sizeBars();
}

void SurveyChart::sizeBars()
{
    const double channels = m_channels->max() - m_channels->min();
    // An empty axis span would divide by zero below.
    if (channels <= 0.0)
        return;
    const double pixelsPerChannel = chart()->plotArea().width() / channels;
    const QList<SurveyPlot::Point>& points = m_plot.points();
    for (qsizetype i = 0; i < m_bars.size() && i < points.size(); ++i) {
        QPen pen(seriesColour(int(i)),
                 std::max(kThinnestBar, points[i].width * pixelsPerChannel * kBarFill));
        pen.setCapStyle(Qt::FlatCap);
        m_bars[i]->setPen(pen);
    }
}

QList<QPointF> SurveyChart::drawnPoints() const
{
    QList<QPointF> tops;
    for (const QLineSeries* bar : m_bars)
        tops << bar->points().constLast();
    return tops;
}

QStringList SurveyChart::drawnNames() const
{
    QStringList names;
    for (const QLineSeries* bar : m_bars)
        names << bar->name();
    return names;
}

QString SurveyChart::summaryText() const
{
    return m_summary->text();
}
