/*
 * Computes a simulated radio's counters and station list as closed-form functions of the seconds
 * t, with no state that changes after construction. The constructor draws two wave periods, slow
 * ones of 120 to 360 s and fast ones of 15 to 60 s, plus their phases from the seed. frameRate is
 * the mean rate modulated by their weighted sum. framesUpTo integrates that rate exactly, and
 * counter derives every count and rate from that integral, from a lagged copy of it, and from a
 * separate retry wave. clients restarts its own generator on each call, so each station's waves
 * stay the same across calls.
 */
#include "TrafficModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Shares of the two waves in the frame rate's swing.
constexpr double kSlowShare = 0.6;
// The shares add up to 1, so the combined wave stays in [-1, 1]. With variation clamped to 0.95,
// the rate stays at least 5% of its mean and frame counts never decrease.
constexpr double kFastShare = 0.4;
// The retry fraction swings around its mean with a wave of its own.
constexpr double kRetryMean = 0.04;
// The retry fraction moves between 0.04 × 0.5 = 2% and 0.04 × 1.5 = 6%.
constexpr double kRetrySwing = 0.5;
constexpr double kRetryPeriod = 97.0;
constexpr double kErrorFraction = 0.005;
// Received traffic: more than transmitted, its waves a little later.
constexpr double kReceiveFactor = 1.2;
// Received frames at t integrate the transmit rate over [20, t+20] and scale it by 1.2, so they
// are zero at t = 0.
constexpr double kReceiveLagSeconds = 20.0;

// Advances the state by a fixed step and scrambles the result. The same seed always yields the
// same sequence, which is what keeps the model reproducible.
std::uint64_t splitMix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double unit(std::uint64_t& state)
{
    // The top 53 bits divided by 2^53 give a double in [0, 1).
    return double(splitMix(state) >> 11) / double(1ULL << 53);
}

// The integral of sin(w t + p) from 0 to t.
double sinIntegral(double w, double p, double t)
{
    // w is never zero here, because every period is positive.
    return -(std::cos(w * t + p) - std::cos(p)) / w;
}

// The integral of sin(a t + p) * sin(b t + q) from 0 to t.
double sinProductIntegral(double a, double p, double b, double q, double t)
{
    const auto cosIntegral = [t](double w, double phase) {
        if (std::abs(w) < 1e-12)
            return std::cos(phase) * t;
        return (std::sin(w * t + phase) - std::sin(phase)) / w;
    };
    // Uses sin x sin y = ½(cos(x−y) − cos(x+y)). When both frequencies are equal, the difference
    // term has w = 0, and its integral is the constant cos(phase)·t instead of a division by zero.
    return 0.5 * (cosIntegral(a - b, p - q) - cosIntegral(a + b, p + q));
}

struct Station
{
    const char* mac;
    long band;
    long authentication;
    long powerSaving;
    const char* ssid;
};

// Stations that come and go; each is present while its own wave is above a threshold.
constexpr Station kStations[] = {
    {"0013CE0A0B01", 2, 0, 0, "Tarvo600"}, {"0013CE0A0B02", 1, 6, 1, "Guest1"},
    {"0013CE0A0B04", 3, 3, 0, "Tarvo600"}, {"0013CE0A0B05", 2, 6, 0, "Tarvo600"},
    {"0013CE0A0B06", 2, 0, 1, "Guest1"},   {"0013CE0A0B07", 3, 3, 0, "Tarvo600"},
};
// A station is present while its sine is above −0.3, which is about 60% of each stay period.
constexpr double kPresentAbove = -0.3;

} // namespace

TrafficModel::TrafficModel(Options options) : m_options(options)
{
    // A negative frame rate becomes 0. Variation is capped below 1 so the rate cannot turn
    // negative.
    m_options.variation = std::clamp(m_options.variation, 0.0, 0.95);
    m_options.frameRate = std::max(0.0, m_options.frameRate);
    std::uint64_t state = m_options.seed;
    // The draws are taken in a fixed order; reordering them changes every wave derived from a
    // given seed.
    m_period[0] = 120.0 + 240.0 * unit(state);
    m_period[1] = 15.0 + 45.0 * unit(state);
    m_phase[0] = kTwoPi * unit(state);
    m_phase[1] = kTwoPi * unit(state);
}

double TrafficModel::frameRate(double t) const
{
    const double wave = kSlowShare * std::sin(kTwoPi / m_period[0] * t + m_phase[0]) +
                        kFastShare * std::sin(kTwoPi / m_period[1] * t + m_phase[1]);
    // For example, with frameRate 200 and variation 0.5 the rate moves between 100 and 300 frames
    // per second.
    return m_options.frameRate * (1.0 + m_options.variation * wave);
}

double TrafficModel::framesUpTo(double t) const
{
    const double v = m_options.variation;
    const double swing = kSlowShare * sinIntegral(kTwoPi / m_period[0], m_phase[0], t) +
                         kFastShare * sinIntegral(kTwoPi / m_period[1], m_phase[1], t);
    // This is the integral of R(1 + v·wave), which is R·(t + v·swing). It is 0 at t = 0 because
    // each sinIntegral is 0 there.
    return m_options.frameRate * (t + v * swing);
}

std::optional<long> TrafficModel::counter(std::string_view name, double t) const
{
    // Negative times are read as 0.
    t = std::max(0.0, t);
    const double frames = framesUpTo(t);
    const double received =
        kReceiveFactor * (framesUpTo(t + kReceiveLagSeconds) - framesUpTo(kReceiveLagSeconds));
    const double retryW = kTwoPi / kRetryPeriod;
    const double retryPhase = m_phase[0] + m_phase[1];
    // Retries: the integral of rate(t) * mean * (1 + swing * sin(retry wave)).
    const double R = m_options.frameRate;
    const double v = m_options.variation;
    const double retryWaveIntegral = sinIntegral(retryW, retryPhase, t);
    const double crossIntegral =
        kSlowShare * sinProductIntegral(retryW, retryPhase, kTwoPi / m_period[0], m_phase[0], t) +
        kFastShare * sinProductIntegral(retryW, retryPhase, kTwoPi / m_period[1], m_phase[1], t);
    // The integral of R(1 + v·wave)·mean·(1 + s·sin(retry)) expands to mean·(frames +
    // R·s·(∫sin(retry) + v·∫wave·sin(retry))).
    const double retries =
        kRetryMean * (frames + R * kRetrySwing * (retryWaveIntegral + v * crossIntegral));
    const double retryFraction =
        kRetryMean * (1.0 + kRetrySwing * std::sin(retryW * t + retryPhase));

    const auto whole = [](double x) { return static_cast<long>(std::floor(std::max(0.0, x))); };
    // For example, a retry fraction of 0.06 gives TrRetryRate 6 and TrSuccessRate lround(93.5) =
    // 94.
    const auto percent = [](double x) { return std::lround(std::clamp(x, 0.0, 1.0) * 100.0); };
    // Names must match exactly as spelled here; any other name falls through to nullopt.
    if (name == "TrFrameCount")
        return whole(frames);
    if (name == "MuticastTrFrameCount")
        return whole(0.02 * frames);
    if (name == "TrErrorCount")
        return whole(kErrorFraction * frames);
    if (name == "TrTotalRetryCount")
        return whole(retries);
    if (name == "TrMutiRetryCount")
        return whole(0.25 * retries);
    if (name == "RTSSuccessCount")
        return whole(0.05 * frames);
    if (name == "RTSFailureCount")
        return whole(0.001 * frames);
    if (name == "AckRxFailureCount")
        return whole(0.002 * frames);
    if (name == "RxFrameCount")
        return whole(received);
    if (name == "MuticastRxFrameCount")
        return whole(0.03 * received);
    if (name == "RxFrameFCSErrorCount")
        return whole(0.004 * received);
    if (name == "RxFrameDulicateCount")
        return whole(0.003 * received);
    if (name == "WEPExcludedFrameCount" || name == "WEPICVErrorCount")
        return 0L;
    if (name == "TrRetryRate")
        return percent(retryFraction);
    if (name == "TrSuccessRate")
        return percent(1.0 - retryFraction - kErrorFraction);
    if (name == "RxSuccessRate")
        return percent(1.0 - 0.004 - 0.003);
    if (name == "RxDuplicateRate")
        return percent(0.003);
    return std::nullopt;
}

std::vector<TrafficModel::Client> TrafficModel::clients(double t) const
{
    std::vector<Client> stations;
    // This generator is separate from the constructor's and restarts on every call. Each station
    // takes five draws in the same order, so only t changes the result.
    std::uint64_t state = m_options.seed ^ 0xC11E47ULL;
    for (const Station& station : kStations) {
        const double stayPeriod = 90.0 + 300.0 * unit(state);
        const double stayPhase = kTwoPi * unit(state);
        const double signalPeriod = 20.0 + 60.0 * unit(state);
        const double signalPhase = kTwoPi * unit(state);
        const double base = 45.0 + 40.0 * unit(state);
        Client c;
        c.present = std::sin(kTwoPi / stayPeriod * t + stayPhase) > kPresentAbove;
        c.mac = station.mac;
        c.band = station.band;
        c.authentication = station.authentication;
        c.powerSaving = station.powerSaving;
        c.ssid = station.ssid;
        c.signal = std::clamp(
            std::lround(base + 12.0 * std::sin(kTwoPi / signalPeriod * t + signalPhase)), 1L, 99L);
        stations.push_back(std::move(c));
    }
    return stations;
}
