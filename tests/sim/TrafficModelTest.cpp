// The simulated radio's traffic: counters that grow with the frame rate, rates in per cent
// that follow them, stations that come and go.
#include "sim/TrafficModel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

const char* const kCounters[] = {
    "TrFrameCount",          "MuticastTrFrameCount", "TrErrorCount",         "TrTotalRetryCount",
    "TrMutiRetryCount",      "RTSSuccessCount",      "RTSFailureCount",      "AckRxFailureCount",
    "RxFrameCount",          "MuticastRxFrameCount", "RxFrameFCSErrorCount", "RxFrameDulicateCount",
    "WEPExcludedFrameCount", "WEPICVErrorCount"};

// The counters never go down and start from nothing; the frame count's growth over a
// second is the frame rate of that second.
TEST(TrafficModel, CountersGrowWithTheFrameRate)
{
    const TrafficModel traffic({200.0, 0.5, 7});
    for (const char* name : kCounters)
        EXPECT_EQ(traffic.counter(name, 0.0), 0L) << name;
    for (const char* name : kCounters) {
        long before = 0;
        for (double t = 0.5; t < 3600.0; t += 7.3) {
            const long now = *traffic.counter(name, t);
            EXPECT_GE(now, before) << name << " at " << t;
            before = now;
        }
    }
    for (double t : {10.0, 250.0, 1234.5}) {
        const double grown =
            double(*traffic.counter("TrFrameCount", t + 1.0) - *traffic.counter("TrFrameCount", t));
        const double mean = (traffic.frameRate(t) + traffic.frameRate(t + 1.0)) / 2.0;
        EXPECT_NEAR(grown, mean, 2.0) << t;
    }
    // Without variation the rate is the one asked for, and received frames are 1.2 times it.
    const TrafficModel steady({500.0, 0.0, 3});
    EXPECT_EQ(steady.counter("TrFrameCount", 60.0), 30000L);
    EXPECT_EQ(steady.counter("RxFrameCount", 60.0), 36000L);
    EXPECT_EQ(steady.counter("nosuchcounter", 60.0), std::nullopt);
}

// The swing of the rate comes from the seed: the same seed gives the same device.
TEST(TrafficModel, TheSeedDecidesTheTraffic)
{
    const TrafficModel a({200.0, 0.5, 1});
    const TrafficModel b({200.0, 0.5, 1});
    const TrafficModel c({200.0, 0.5, 2});
    bool differs = false;
    for (double t = 0; t < 600; t += 10) {
        EXPECT_EQ(a.counter("TrFrameCount", t), b.counter("TrFrameCount", t));
        differs = differs || a.counter("TrFrameCount", t) != c.counter("TrFrameCount", t);
        EXPECT_GE(a.frameRate(t), 200.0 * 0.5 - 1e-9);
        EXPECT_LE(a.frameRate(t), 200.0 * 1.5 + 1e-9);
    }
    EXPECT_TRUE(differs);
}

// The per-cent rates follow the retry share that the retry counter grows with.
TEST(TrafficModel, RatesInPerCentFollowTheCounters)
{
    const TrafficModel traffic({1000.0, 0.3, 5});
    std::set<long> retryRates;
    for (double t = 0; t < 600; t += 5) {
        const long retry = *traffic.counter("TrRetryRate", t);
        const long success = *traffic.counter("TrSuccessRate", t);
        EXPECT_GE(retry, 2) << t;
        EXPECT_LE(retry, 6) << t;
        EXPECT_GE(success + retry, 99) << t; // the rest are errors, half a per cent
        EXPECT_LE(success + retry, 100) << t;
        retryRates.insert(retry);
        const double frames =
            double(*traffic.counter("TrFrameCount", t + 1) - *traffic.counter("TrFrameCount", t));
        const double retries = double(*traffic.counter("TrTotalRetryCount", t + 1) -
                                      *traffic.counter("TrTotalRetryCount", t));
        EXPECT_NEAR(100.0 * retries / frames, double(retry), 1.5) << t;
    }
    EXPECT_GE(retryRates.size(), 3u); // it moves
}

// Stations associate and leave; an associated one's signal varies within 1..99 per cent.
TEST(TrafficModel, StationsComeAndGo)
{
    const TrafficModel traffic({200.0, 0.5, 1});
    std::set<size_t> counts;
    std::set<long> signals;
    for (double t = 0; t < 3600; t += 30) {
        const auto stations = traffic.clients(t);
        ASSERT_EQ(stations.size(), 6u);
        size_t present = 0;
        for (const auto& s : stations) {
            if (!s.present)
                continue;
            ++present;
            EXPECT_GE(s.signal, 1);
            EXPECT_LE(s.signal, 99);
            signals.insert(s.signal);
        }
        counts.insert(present);
    }
    EXPECT_GE(counts.size(), 3u);
    EXPECT_GE(signals.size(), 10u);
}

} // namespace
