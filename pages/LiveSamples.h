#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <deque>
#include <vector>

// The samples a live chart shows, oldest first: at most a fixed number, so that a view left
// open for days keeps the same memory. Each sample is a time (milliseconds since the epoch)
// and one value per series; a missing value (a gap) is NaN.
class LiveSamples
{
public:
    LiveSamples(QStringList names, int capacity);

    void add(qint64 timeMs, std::vector<double> values);
    // A series added later: the samples so far have no value for it. Returns its number.
    int addSeries(const QString& name);
    // Keeps the newest `capacity` samples from now on (at least one).
    void setCapacity(int capacity);
    int capacity() const { return m_capacity; }
    void clear() { m_samples.clear(); }

    const QStringList& names() const { return m_names; }
    int size() const { return int(m_samples.size()); }
    qint64 time(int i) const { return m_samples[size_t(i)].time; }
    double value(int i, int series) const { return m_samples[size_t(i)].values[size_t(series)]; }

    // The samples as CSV: a header line "time,<names>", then one line per sample with its
    // local time (ISO 8601, milliseconds) and its values; a gap is an empty field.
    QString toCsv() const;

private:
    struct Sample
    {
        qint64 time = 0;
        std::vector<double> values;
    };

    QStringList m_names;
    int m_capacity;
    std::deque<Sample> m_samples;
};
