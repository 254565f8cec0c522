#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The radio's traffic as time goes on, as a real access point's counters show it: frame
// counts grow with a frame rate that varies over time (two slow waves whose periods and
// phases come from the seed), error and retry counts grow with them, the success and retry
// rates in per cent follow the same fractions, and stations associate and leave with a
// signal strength that varies. Everything is a pure function of the seconds since the
// device (re)started, so that a test can predict what the device reports.
class TrafficModel
{
public:
    struct Options
    {
        double frameRate = 200.0; // mean transmitted frames per second
        double variation = 0.5;   // how far the rate swings around its mean (0: constant)
        std::uint32_t seed = 1;
    };

    struct Client
    {
        bool present = false; // associated now; the row of one that left is free
        std::string mac;
        long band = 2;
        long authentication = 0;
        long signal = 0; // per cent
        long powerSaving = 0;
        std::string ssid;
    };

    explicit TrafficModel(Options options);

    // The transmitted frame rate at t seconds (frames per second).
    double frameRate(double t) const;
    // The value of a statistics object (TrFrameCount, TrRetryRate, ...) at t seconds; nothing
    // for a name that is not one of them.
    std::optional<long> counter(std::string_view name, double t) const;
    // Every station the radio knows, in a fixed order, with whether it is associated at t
    // seconds.
    std::vector<Client> clients(double t) const;

private:
    // Transmitted frames from 0 to t seconds (the integral of frameRate).
    double framesUpTo(double t) const;

    Options m_options;
    double m_period[2];
    double m_phase[2];
};
