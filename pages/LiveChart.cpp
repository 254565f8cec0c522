#include "pages/LiveChart.h"

#include "binding/MessageSeam.h"
#include "pages/LiveSamples.h"
#include "pages/PageForm.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// One colour per series, the same for every run of a line.
const QColor kColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c),
                           QColor(0xd6, 0x27, 0x28), QColor(0xff, 0x7f, 0x0e),
                           QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                           QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                           QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};

QColor colourOf(int series)
{
    return kColours[size_t(series) % std::size(kColours)];
}

} // namespace

LiveChart::LiveChart(const QString& title, const QString& fileStem, QWidget* parent)
    : QWidget(parent), m_fileStem(fileStem)
{
    m_chart = new QChart;
    m_chart->setTitle(title);
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_time = new QDateTimeAxis;
    m_time->setFormat(QStringLiteral("HH:mm:ss"));
    m_time->setTitleText(QStringLiteral("Time"));
    m_chart->addAxis(m_time, Qt::AlignBottom);

    m_view = new QChartView(m_chart, this); // the view owns the chart
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(560, 320);
    PageForm::Name(m_view, title);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("Bt_SaveChart"));
    PageForm::Name(m_save, QStringLiteral("Save ") + title);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
}

int LiveChart::addAxis(const QString& title, Qt::Alignment side, double fixedMax)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setRange(0.0, fixedMax > 0.0 ? fixedMax : 1.0);
    m_chart->addAxis(axis, side);
    // An axis that had no series when the chart was first laid out stays hidden: an empty
    // series holds each axis from the start.
    auto* anchor = new QLineSeries;
    m_chart->addSeries(anchor);
    anchor->attachAxis(m_time);
    anchor->attachAxis(axis);
    for (QLegendMarker* marker : m_chart->legend()->markers(anchor))
        marker->setVisible(false);
    m_axes.append(axis);
    m_fixedMax.append(fixedMax);
    return int(m_axes.size()) - 1;
}

void LiveChart::setSeriesAxis(int series, int axis)
{
    if (series >= int(m_lines.size()))
        m_lines.resize(size_t(series) + 1);
    m_lines[size_t(series)].axis = axis;
}

void LiveChart::ensureLines(const LiveSamples& samples)
{
    if (int(m_lines.size()) < samples.names().size())
        m_lines.resize(size_t(samples.names().size()));
    m_names = samples.names();
}

void LiveChart::setRuns(int series, const QList<QList<QPointF>>& runs)
{
    Line& line = m_lines[size_t(series)];
    QValueAxis* axis = m_axes.value(line.axis);
    while (line.runs.size() > runs.size()) {
        QLineSeries* gone = line.runs.takeLast();
        m_chart->removeSeries(gone);
        delete gone;
    }
    while (line.runs.size() < runs.size()) {
        auto* run = new QLineSeries;
        run->setName(m_names.value(series));
        run->setPen(QPen(colourOf(series), 2));
        run->setColor(colourOf(series));
        m_chart->addSeries(run);
        run->attachAxis(m_time);
        if (axis)
            run->attachAxis(axis);
        line.runs.append(run);
    }
    for (qsizetype r = 0; r < runs.size(); ++r) {
        QLineSeries* run = line.runs[r];
        run->replace(runs[r]);
        run->setPointsVisible(runs[r].size() == 1);
        // One legend entry per line, however many runs its gaps cut it into.
        for (QLegendMarker* marker : m_chart->legend()->markers(run))
            marker->setVisible(r == 0);
    }
}

void LiveChart::draw(const LiveSamples& samples, qint64 windowMs)
{
    m_drawn = &samples;
    ensureLines(samples);
    const qint64 newest = samples.size() > 0 ? samples.time(samples.size() - 1) : 0;
    const qint64 oldest = newest - windowMs;
    QList<double> axisMax(m_axes.size(), 0.0);
    for (int series = 0; series < samples.names().size(); ++series) {
        QList<QList<QPointF>> runs;
        QList<QPointF> run;
        for (int i = 0; i < samples.size(); ++i) {
            if (samples.time(i) < oldest)
                continue;
            const double value = samples.value(i, series);
            if (std::isnan(value)) {
                if (!run.isEmpty())
                    runs.append(std::exchange(run, {}));
                continue;
            }
            run.append(QPointF(double(samples.time(i)), value));
            const int axis = m_lines[size_t(series)].axis;
            if (axis < axisMax.size())
                axisMax[axis] = std::max(axisMax[axis], value);
        }
        if (!run.isEmpty())
            runs.append(run);
        setRuns(series, runs);
    }
    // The window once the samples fill it; until then, the time they cover.
    const qint64 first = samples.size() > 0 ? std::max(oldest, samples.time(0)) : oldest;
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(first),
                     QDateTime::fromMSecsSinceEpoch(std::max(newest, first + 1000)));
    for (qsizetype a = 0; a < m_axes.size(); ++a) {
        if (m_fixedMax[a] > 0.0)
            continue;
        // A little headroom above the highest value, rounded to a readable figure.
        const double top = std::max(1.0, axisMax[a] * 1.15);
        const double step = std::pow(10.0, std::floor(std::log10(top)));
        m_axes[a]->setRange(0.0, std::ceil(top / step) * step);
    }
}

QList<QList<QPointF>> LiveChart::drawnRuns(int series) const
{
    QList<QList<QPointF>> runs;
    if (series < 0 || series >= int(m_lines.size()))
        return runs;
    for (const QLineSeries* run : m_lines[size_t(series)].runs)
        runs.append(run->points());
    return runs;
}

bool LiveChart::save()
{
    const QString start = QDir(QDir::homePath()).filePath(m_fileStem + QStringLiteral(".csv"));
    QString path = MessageSeam::saveFile(this, QStringLiteral("Save chart"), start,
                                         QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    const QFileInfo csvFile(path);
    const QString png = csvFile.dir().filePath(csvFile.completeBaseName() + QStringLiteral(".png"));

    QSaveFile csv(path);
    const QByteArray text = m_drawn ? m_drawn->toCsv().toUtf8() : QByteArray("time\n");
    const bool written =
        csv.open(QIODevice::WriteOnly) && csv.write(text) == text.size() && csv.commit();
    const bool pictured = written && m_view->grab().save(png, "PNG");
    if (!written || !pictured) {
        MessageSeam::error(this, QStringLiteral("Error"),
                           QStringLiteral("The chart could not be saved to %1.")
                               .arg(QDir::toNativeSeparators(written ? png : path)));
        return false;
    }
    return true;
}
