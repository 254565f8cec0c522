#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

// Rates per second from successive readings of counters that only grow (frames sent,
// errors, ...): each counter's increase since the previous reading divided by the seconds
// between the two readings, timed when the answers arrived. A counter that went down (the
// device restarted, or the counter wrapped) and a missing reading give no rate: a chart
// leaves a gap there and starts a new line from the next reading on.
class CounterRates
{
public:
    using Reading = std::vector<std::optional<qint64>>; // one entry per counter; none: unread
    using Rates = std::vector<std::optional<double>>;

    explicit CounterRates(size_t counters) : m_previous(counters) {}

    // Takes the reading made at timeMs (the answer's arrival, milliseconds) and returns the
    // rate of each counter since the previous reading.
    Rates add(qint64 timeMs, const Reading& reading);
    // A reading that failed: the next rates start from the reading after it.
    void addGap();

private:
    Reading m_previous;
    std::optional<qint64> m_previousTime;
};
