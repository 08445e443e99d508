/*
 * Benchmarks a start against stores of several sizes. prepare() creates and fills one store per
 * size. agree() checks that both sides give the same expected answer. measure() times both sides.
 * report() prints a table. Passes run over all sizes in turn, so each size's samples are spread
 * across the whole run.
 */
#include "storesizes.h"

#include "bench.h"
#include "timing.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

const QString AccountsOption = QStringLiteral("accounts");

// Keeps the compiler from dropping the answers.
volatile unsigned sink = 0;

PairedSamples::Run timedStart(const StoreSizes::Side &side)
{
    // Adding into a volatile forces each answer to be used, so the timed call cannot be optimised
    // away.
    return PairedSamples::timed([&side] { sink = sink + side(); });
}

} // namespace

void StoreSizes::declare(BenchOptions &options)
{
    options.addNumber(AccountsOption, QStringLiteral("With --profile: the accounts in its one store."), 1000);
}

StoreSizes::StoreSizes(Bench &bench) : bench(bench) {}

void StoreSizes::prepare(const Fill &fill, const Describe &describe)
{
    // Rounds per size: seconds each, even for a start that loads every account.
    struct Step
    {
        int accounts, rounds, quickRounds;
    };
    // Each entry is an account count, its normal rounds and its quick rounds. Larger stores get
    // fewer rounds because each start takes longer.
    std::vector<Step> plan = {{1, 500, 50}, {100, 200, 20}, {1000, 60, 10}, {10000, 20, 10}};
    if (bench.profiling())
        plan = {{bench.options().number(AccountsOption), 20, 20}};
    for (const Step &step : plan) {
        const int rounds = bench.rounds(step.rounds, step.quickRounds);
        // At least two per pass, so that either side goes first in every pass.
        Size size{step.accounts, bench.profiling() ? rounds : std::max(2, rounds / Passes), nullptr, {}};
        // Each size gets its own directory under the sandbox root, named after its account count.
        size.store.reset(new BenchStore(bench.root() + QStringLiteral("/store-%1").arg(step.accounts)));
        const auto fillStart = Timing::Clock::now();
        fill(*size.store, step.accounts);
        const double fillMs = Timing::nsSince(fillStart) / 1e6;
        std::printf("%s; filled in %5.0f ms\n", qPrintable(describe(*size.store, step.accounts)), fillMs);
        std::fflush(stdout);
        // Delivers the events queued while filling, so they do not land inside the first timed
        // round.
        QCoreApplication::processEvents();
        all.push_back(std::move(size));
    }
}

void StoreSizes::agree(const Side &ours, const Side &bare, unsigned expected) const
{
    for (const Size &size : all) {
        // Makes this size's store the current one before both sides run against it.
        size.store->use();
        // Both answers are compared in hex and checked against expected.
        const unsigned o = ours(), b = bare();
        QCoreApplication::processEvents();
        const QString question = QStringLiteral("the start with %1 accounts").arg(size.accounts);
        Bench::checkSame(question, QString::number(o, 16), QString::number(b, 16));
        Bench::check(o == expected, QStringLiteral("both sides answer %1 to %2, not %3")
                                        .arg(QString::number(o, 16), question, QString::number(expected, 16)));
    }
}

void StoreSizes::measure(const Side &ours, const Side &bare)
{
    // Events the store queued for this process are delivered between rounds, untimed.
    const auto deliver = [](bool) { QCoreApplication::processEvents(); };
    const int passes = bench.profiling() ? 1 : Passes;
    // Passes form the outer loop and sizes the inner one. Machine drift during the run therefore
    // touches every size, not only the last ones measured.
    for (int pass = 0; pass < passes; ++pass) {
        for (Size &size : all) {
            size.store->use();
            size.samples.measure(1, size.roundsPerPass, timedStart(ours), timedStart(bare), deliver);
        }
    }
}

void StoreSizes::report(const char *noun, const Goal &goal) const
{
    // A profile prints nothing here.
    if (bench.profiling())
        return;
    std::printf("\n%8s %9s %7s %10s %10s %10s %20s %15s\n", noun, "in store", "rounds", "ours (ms)", "bare (ms)",
                "ours/bare", "paired (p10-p90)", "above bare/acct");
    for (const Size &size : all) {
        const PairedSamples &s = size.samples;
        std::printf("%8d %9d %7d %10.3f %10.3f %9.3fx %20s %12.2f us\n", size.accounts, size.store->totalCount(),
                    s.rounds(), s.oursMedian() / 1e6, s.bareMedian() / 1e6, s.ratio(), qPrintable(s.pairedText()),
                    (s.oursMedian() - s.bareMedian()) / 1e3 / size.accounts);
    }
    std::printf("\nThe cost above bare per account should be flat or falling with the size.\n");
    for (const Size &size : all)
        bench.report(QStringLiteral("start, %1-account store").arg(size.accounts), goal, size.samples);
}
