/*
 * Turns successive counter readings into per-second rates against the previous reading kept in
 * m_previous.
 */
#include "pages/CounterRates.h"

CounterRates::Rates CounterRates::add(qint64 timeMs, const Reading& reading)
{
    Rates rates(m_previous.size());
    // No rate without an earlier time, or when the clock did not advance, which would divide by
    // zero.
    const bool timed = m_previousTime && timeMs > *m_previousTime;
    const double seconds = timed ? double(timeMs - *m_previousTime) / 1000.0 : 0.0;
    for (size_t i = 0; i < m_previous.size(); ++i) {
        const std::optional<qint64> now = i < reading.size() ? reading[i] : std::nullopt;
        const std::optional<qint64>& before = m_previous[i];
        if (timed && now && before && *now >= *before)
            rates[i] = double(*now - *before) / seconds;
        m_previous[i] = now;
    }
    m_previousTime = timeMs;
    return rates;
}

void CounterRates::addGap()
{
    for (std::optional<qint64>& value : m_previous)
        value.reset();
    m_previousTime.reset();
}
