#pragma once

#include "pages/ChartPanel.h"
#include "pages/SurveyPlot.h"

#include <QList>
#include <QPointF>
#include <QStringList>

class QLabel;
class QLineSeries;
class QValueAxis;

// The site survey's chart: a bar per network at its channel, as high as its signal, with the
// free channels named under it; Save writes the networks drawn.
class SurveyChart : public ChartPanel
{
    Q_OBJECT

public:
    explicit SurveyChart(QWidget* parent = nullptr);

    void draw(const SurveyPlot& plot);
    const SurveyPlot& plot() const { return m_plot; }

    // The tops of the bars drawn (x: where the bar stands, y: the signal) and their names in
    // the legend, in the order of the plot's points.
    QList<QPointF> drawnPoints() const;
    QStringList drawnNames() const;
    QString summaryText() const;

protected:
    QString csvText() const override { return m_plot.toCsv(); }

private:
    // Bars as wide as the room their network has at the chart's present size.
    void sizeBars();

    SurveyPlot m_plot;
    QValueAxis* m_channels = nullptr;
    QValueAxis* m_signal = nullptr;
    QList<QLineSeries*> m_bars;
    QLabel* m_summary = nullptr;
};
