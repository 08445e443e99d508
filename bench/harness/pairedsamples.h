#pragma once

#include <QString>

#include <functional>
#include <vector>

// Timings of our path and its bare baseline, taken in pairs: each round runs
// both sides back to back, ours first in even rounds and bare first in odd
// ones, so that drift and cache warmth of a shared machine fall on both alike.
// The paired ratio, the median of the rounds' own ours/bare ratios, shrugs off
// a busy spell that the two medians may catch unevenly.
class PairedSamples
{
public:
    // The sides measure() runs: both, or one alone for a profiler (--profile).
    enum Sides { Both, OursOnly, BareOnly };

    // One run of a side, giving what it measured (ns, unless the caller says otherwise).
    using Run = std::function<double()>;

    // A Run timing \a work's wall-clock time.
    static Run timed(const std::function<void()> &work);

    // Sets the sides every measure() of this process runs.
    static void setSides(Sides sides);
    static Sides sides();

    // \a warmup rounds, untimed, then \a rounds paired ones. \a afterRound
    // runs after each round, untimed (e.g. to deliver queued events); its
    // argument says whether the round was kept. Under a profile, only that
    // side runs and nothing is kept.
    void measure(int warmup, int rounds, const Run &ours, const Run &bare,
                 const std::function<void(bool kept)> &afterRound = {});

    // A baseline of measureAgainst(): its run, and where its pairs go.
    struct Baseline
    {
        PairedSamples *samples;
        Run run;
    };

    // As measure(), with several baselines, each paired with the same run of
    // ours: ours first and the baselines in turn in even rounds, the reverse
    // order in odd ones.
    static void measureAgainst(int warmup, int rounds, const Run &ours, const std::vector<Baseline> &baselines,
                               const std::function<void(bool kept)> &afterRound = {});

    // One round measured elsewhere, e.g. a pair of processes.
    void add(double ours, double bare);

    int rounds() const { return int(oursValues.size()); }
    const std::vector<double> &ours() const { return oursValues; }
    const std::vector<double> &bare() const { return bareValues; }

    double oursMedian() const;
    double bareMedian() const;
    // The fraction \a q of ours' (bare's) values lie below it.
    double oursQuantile(double q) const;
    double bareQuantile(double q) const;
    // The ratio of the medians.
    double ratio() const;
    // The median of the rounds' ratios, and their 10th and 90th percentiles.
    double pairedRatio() const;
    double pairedLow() const;
    double pairedHigh() const;
    // "1.042x (0.98-1.11)": the paired ratio and its p10-p90.
    QString pairedText() const;
    // True when the ratio of the medians and the paired ratio differ by more
    // than 5%: the machine was busy during the run.
    bool unsettled() const;

private:
    std::vector<double> oursValues, bareValues, ratioValues;
};
