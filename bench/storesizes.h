#pragma once

#include "benchstore.h"
#include "pairedsamples.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Bench;
class BenchOptions;
class Goal;

// Times an account adapter's start in stores of 1, 100, 1000 and 10,000
// accounts: one store per size, measured in turns, so that drift of a shared
// machine spreads over all sizes and keeps their costs per account
// comparable. Under a profile: one store of --accounts N, only that side.
class StoreSizes
{
public:
    // A whole start, from a fresh Manager to its deletion. It returns its
    // answer, so that both sides can be compared and none of the reads can be
    // dropped.
    using Side = std::function<unsigned()>;
    using Fill = std::function<void(BenchStore &, int accounts)>;
    using Describe = std::function<QString(BenchStore &, int accounts)>;

    // Adds --accounts N, the store size of a profile.
    static void declare(BenchOptions &options);

    explicit StoreSizes(Bench &bench);

    // Makes a store per size under the sandbox and fills it through \a fill;
    // \a describe gives the line printed for a filled store.
    void prepare(const Fill &fill, const Describe &describe);

    // Fails the benchmark unless both sides answer \a expected in every
    // store. Run before the timing, it also lets both sides do their
    // once-per-process work.
    void agree(const Side &ours, const Side &bare, unsigned expected) const;

    void measure(const Side &ours, const Side &bare);

    // The table of medians, ratios and the cost of each account above bare,
    // the sizes counted in \a noun accounts, and each size's verdict against \a goal.
    void report(const char *noun, const Goal &goal) const;

private:
    struct Size
    {
        int accounts;
        int roundsPerPass;
        std::unique_ptr<BenchStore> store;
        PairedSamples samples;
    };

    static const int Passes = 5;
    Bench &bench;
    std::vector<Size> all;
};
