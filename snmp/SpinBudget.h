#pragma once

#include <chrono>
#include <thread>

// Short waits by polling, which save a thread wake-up (and, on a virtual machine, a halted
// processor's slow return) when the awaited thing is due within microseconds. Each round
// yields, so that a thread waited for on the same core runs at once. When a yield loses the
// core for a whole time slice, other programs want the processor: the next waits do not
// poll at all, twice as many after each such loss, and each poll that pays shortens that
// stretch by one. One budget per polling thread.
class SpinBudget
{
public:
    // Polls ready() for up to `micros` microseconds; returns its last result.
    template <typename Ready> bool wait(int micros, Ready ready)
    {
        using Clock = std::chrono::steady_clock;
        if (skipThisWait())
            return ready();
        const Clock::time_point start = Clock::now();
        const Clock::time_point until = start + std::chrono::microseconds(micros);
        Clock::time_point last = start;
        for (;;) {
            if (ready()) {
                notePaid();
                return true;
            }
            const Clock::time_point now = Clock::now();
            if (now - last > std::chrono::microseconds(kLostSliceMicros)) {
                noteLostSlice();
                return ready();
            }
            if (now >= until)
                return ready();
            last = now;
            std::this_thread::yield();
        }
    }

private:
    bool skipThisWait();
    void notePaid();
    void noteLostSlice();

    static constexpr int kLostSliceMicros = 1000;
    static constexpr int kMinSkip = 16;
    static constexpr int kMaxSkip = 4096;
    int m_skip = 0;
    int m_backoff = kMinSkip;
};
