/*
 * Keeps a bounded deque of timed samples and writes them out as CSV. add() and setCapacity() drop
 * the oldest samples beyond the capacity; add() pads or cuts each sample to one value per name,
 * and addSeries() appends NaN to the samples already held, so each sample has exactly one value
 * per name.
 */
#include "pages/LiveSamples.h"

#include "pages/CsvField.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

LiveSamples::LiveSamples(QStringList names, int capacity)
    : m_names(std::move(names)), m_capacity(std::max(1, capacity))
{
}

void LiveSamples::add(qint64 timeMs, std::vector<double> values)
{
    // Missing values become NaN: with three names, {1, 2} is stored as {1, 2, NaN}; extra values
    // are cut off.
    values.resize(size_t(m_names.size()), std::nan(""));
    m_samples.push_back({timeMs, std::move(values)});
    while (int(m_samples.size()) > m_capacity)
        m_samples.pop_front();
}

int LiveSamples::addSeries(const QString& name)
{
    m_names.append(name);
    for (Sample& sample : m_samples)
        sample.values.push_back(std::nan(""));
    return int(m_names.size()) - 1;
}

void LiveSamples::setCapacity(int capacity)
{
    m_capacity = std::max(1, capacity);
    while (int(m_samples.size()) > m_capacity)
        m_samples.pop_front();
}

QString LiveSamples::toCsv() const
{
    QString csv = QStringLiteral("time");
    for (const QString& name : m_names)
        csv += QLatin1Char(',') + csvField(name);
    csv += QLatin1Char('\n');
    for (const Sample& sample : m_samples) {
        csv += QDateTime::fromMSecsSinceEpoch(sample.time).toString(Qt::ISODateWithMs);
        for (double value : sample.values) {
            csv += QLatin1Char(',');
            if (!std::isnan(value))
                csv += QString::number(value, 'g', 10);
        }
        csv += QLatin1Char('\n');
    }
    return csv;
}
