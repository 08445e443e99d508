#pragma once

#include <QString>

#include <chrono>
#include <vector>

// Wall-clock and CPU readings, their statistics and the machine's load, as the
// benchmarks take them.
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

    // The value below which a fraction \a q of \a values lies (nearest rank); 0 for none.
    static double quantile(std::vector<double> values, double q);

    // CPU time (ns) of this process so far, all threads.
    static double processCpuNs();

    // The 1-minute load average: other work on the machine shows in the timings.
    static QString loadAverage();
};
