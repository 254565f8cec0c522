#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QAbstractAxis;
class QChart;
class QChartView;
class QHBoxLayout;
class QPushButton;

// A chart with a "Save" button under it that writes the chart's points as CSV and the chart
// as PNG beside it (the file is chosen through the message seam). The charts of the pages
// derive from it and say what their CSV holds.
class ChartPanel : public QWidget
{
    Q_OBJECT

public:
    ChartPanel(const QString& title, const QString& fileStem, QWidget* parent = nullptr);

    // Asks for a file and writes the points drawn last (CSV) and the chart (PNG); false
    // when cancelled or when a file could not be written (the user is told).
    bool save();

    QChartView* view() const { return m_view; }
    QPushButton* saveButton() const { return m_save; }

    // The colour of the n-th line of a chart, the same on every chart.
    static QColor seriesColour(int n);

protected:
    QChart* chart() const { return m_chart; }
    // Keeps a pair of axes laid out before any series uses them (an axis that had no series
    // when the chart was first laid out stays hidden): an empty series, out of the legend.
    void holdAxes(QAbstractAxis* x, QAbstractAxis* y);
    // Puts a widget on the left of the row that holds Save.
    void addBesideSave(QWidget* widget);
    // The points drawn last as CSV text.
    virtual QString csvText() const = 0;

private:
    QString m_fileStem;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QPushButton* m_save = nullptr;
};
