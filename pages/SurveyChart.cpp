#include "pages/SurveyChart.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

namespace {

constexpr int kBarWidth = 9;
// Beyond this many channels the axis labels every few channels only.
constexpr int kLabelEveryChannel = 16;

} // namespace

SurveyChart::SurveyChart(QWidget* parent)
    : ChartPanel(QStringLiteral("Networks per channel"), QStringLiteral("survey"), parent)
{
    setObjectName(QStringLiteral("SurveyChart"));
    chart()->legend()->setAlignment(Qt::AlignBottom);
    m_channels = new QValueAxis;
    m_channels->setTitleText(QStringLiteral("Channel"));
    m_channels->setLabelFormat(QStringLiteral("%d"));
    m_channels->setTickType(QValueAxis::TicksDynamic);
    m_channels->setTickAnchor(0.0);
    m_channels->setTickInterval(1.0);
    m_channels->setMinorTickCount(0);
    chart()->addAxis(m_channels, Qt::AlignBottom);
    m_signal = new QValueAxis;
    m_signal->setTitleText(QStringLiteral("Signal (%)"));
    m_signal->setLabelFormat(QStringLiteral("%d"));
    m_signal->setRange(0.0, double(SurveyPlot::kMaxSignal));
    chart()->addAxis(m_signal, Qt::AlignLeft);
    // An axis without a series is not laid out: an empty one holds both from the start.
    auto* anchor = new QLineSeries;
    chart()->addSeries(anchor);
    anchor->attachAxis(m_channels);
    anchor->attachAxis(m_signal);
    for (QLegendMarker* marker : chart()->legend()->markers(anchor))
        marker->setVisible(false);

    view()->setMinimumSize(380, 280);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Lab_FreeChannels"));
    m_summary->setWordWrap(true);
    addBesideSave(m_summary);
    draw(SurveyPlot::fromRows({}, {}));
}

void SurveyChart::draw(const SurveyPlot& plot)
{
    m_plot = plot;
    const QList<SurveyPlot::Point>& points = plot.points();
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
        const QColor colour = seriesColour(int(i));
        QPen pen(colour, kBarWidth);
        pen.setCapStyle(Qt::FlatCap);
        bar->setPen(pen);
        bar->setColor(colour);
        bar->setName(QStringLiteral("%1 (%2)").arg(point.label()).arg(point.channel));
        bar->replace({QPointF(point.x, 0.0), QPointF(point.x, double(point.signal))});
    }
    const int span = plot.lastChannel() - plot.firstChannel();
    m_channels->setTickInterval(span > kLabelEveryChannel ? double(span / 8) : 1.0);
    m_channels->setRange(plot.firstChannel() - 0.5, plot.lastChannel() + 0.5);
    m_summary->setText(plot.summary());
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
