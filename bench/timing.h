#pragma once

#include <chrono>
#include <vector>

// Wall-clock readings and their median, as both benchmarks take them.
class Timing
{
public:
    using Clock = std::chrono::steady_clock;

    // Nanoseconds from \a start until now. Inline, so that no call stands
    // between the end of the timed work and the clock read.
    static double nsSince(Clock::time_point start)
    {
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }

    // The median of \a values; 0 for none.
    static double median(std::vector<double> values);
};
