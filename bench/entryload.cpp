/*
 * Measures an entry method under concurrent callers from one CallerPool. For each caller count,
 * PairedSamples::measureAgainst alternates runs on our server, on bare, and on bare again. Each
 * run fills that side's SideRun through a closure and returns its p99, which is what gets paired.
 * The after-round callback copies the latest runs into per-side lists, and the table later reads
 * those lists by run index. The constructor fixes the run count and window from the options,
 * describe() prints the plan, and measure() starts the callers once before reusing them for every
 * count.
 */
#include "entryload.h"

#include "bench.h"
#include "busserver.h"
#include "callerpool.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>

namespace {

// These names are shared by declare() and the constructor, which reads them back through isSet()
// and number().
const QString RunsOption = QStringLiteral("load-runs");
const QString WindowOption = QStringLiteral("window");

// What one side's run gave.
struct SideRun
{
    // Throughput counts only the answered calls that returned a latency, over the timed window of
    // the run.
    double callsPerSecond = 0;
    double p50 = 0, p99 = 0; // ns
    double serverCpuUs = 0;  // per call, all threads of the server
};

// Pairs the values by index and takes the median of the ratios, so bare must be at least as long
// as ours. For example, ours {10, 12} against bare {5, 6} gives ratios {2, 2} and a median of 2.
double ratioMedian(const std::vector<double> &ours, const std::vector<double> &bare)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size(); ++i)
        ratios.push_back(ours[i] / bare[i]);
    return Timing::median(ratios);
}

} // namespace

void EntryLoad::declare(BenchOptions &options)
{
    // The defaults given here are the full-run values; the quick ones are substituted in the
    // constructor.
    options.addNumber(RunsOption,
                      QStringLiteral("Runs per side and number of concurrent callers (--quick: 3)."), 7);
    options.addNumber(WindowOption,
                      QStringLiteral("Milliseconds each run is timed, after a fifth of it of warm-up "
                                     "(--quick: 500)."),
                      1000);
}

// The quick value applies only with --quick and the option left unset. For example, --quick alone
// gives a 500 ms window (windowNs 5e8), while --quick --window 800 gives 800 ms.
EntryLoad::EntryLoad(const BenchOptions &options)
    : callerCounts{8, 32},
      runs(options.isSet(RunsOption) || !options.quick() ? options.number(RunsOption) : 3),
      windowNs(1e6 * (options.isSet(WindowOption) || !options.quick() ? options.number(WindowOption) : 500))
{
}

void EntryLoad::describe(const QString &step, const QString &method) const
{
    // A window of 1e9 ns prints as 200 ms of warm-up (a fifth of it) and 1000 ms timed.
    std::printf("%s %s under concurrent callers: %d and %d processes (bench-entry-caller), each with a\n"
                "   session connection of its own, calling back to back and timing each round trip; a run\n"
                "   calls for %.0f ms of warm-up, then %.0f ms timed. The same callers call ours, bare and\n"
                "   bare again in turn, %d runs each, the order reversed every other run.\n",
                qPrintable(step), qPrintable(method), callerCounts.front(), callerCounts.back(),
                windowNs / 5e6, windowNs / 1e6, runs);
    // Flushed so that the plan shows before the long runs begin.
    std::fflush(stdout);
}

void EntryLoad::measure(Bench &bench, const QString &label, const QString &path, const QString &interface,
                        const QString &method, const QStringList &arguments, const BusServer &ours,
                        const BusServer &bare, const Goal &goal) const
{
    CallerPool callers;
    QString error;
    // Started once with the last, largest count, so that each smaller count in the loop can run a
    // subset of the same processes. A failure throws, ending the benchmark.
    Bench::check(callers.start(callerCounts.back(), path, interface, method, arguments, &error), error);

    for (const int count : callerCounts) {
        // Ours, bare, and bare again: two runs of the same server differ by
        // as much as the machine lets a 99th percentile wander.
        enum { Ours, Bare, Again, Sides };
        // Holds each side's most recent run. It is overwritten every round, warm-up included,
        // until the after-round callback copies it.
        SideRun last[Sides];
        const auto side = [&](const BusServer *server, SideRun *into) -> PairedSamples::Run {
            // Only our server is identified by pointer, so only it gets the receiver count check.
            return [this, &callers, &method, count, server, into, isOurs = server == &ours] {
                const qulonglong receivedBefore = isOurs ? server->received() : 0;
                const double cpuBefore = server->cpuNs();
                // The CPU and receiver readings taken around this call cover the whole run, its
                // windowNs / 5 warm-up included.
                const CallerPool::Run run = callers.run(server->name, count, windowNs / 5, windowNs);
                const double cpuNs = server->cpuNs() - cpuBefore;
                // Any failed call, or a run with no latency at all, aborts the benchmark rather
                // than timing a broken side.
                Bench::check(!run.failures && !run.latencies.empty(),
                             QStringLiteral("%1 of %2 %3 calls to %4 failed")
                                 .arg(run.failures)
                                 .arg(run.calls)
                                 .arg(method, server->name));
                if (isOurs) {
                    // The receiver delta must equal the calls made, so each call reached our
                    // receiver exactly once.
                    const qulonglong received = server->received() - receivedBefore;
                    Bench::check(received == run.calls, QStringLiteral("our receiver got %1 of %2 %3 calls")
                                                            .arg(received)
                                                            .arg(run.calls)
                                                            .arg(method));
                }
                // For example, 50000 latencies over a 1e9 ns window give 50000 calls/s. 2e8 ns of
                // server CPU over 40000 calls gives 5 µs per call.
                into->callsPerSecond = double(run.latencies.size()) / (run.windowNs / 1e9);
                into->p50 = Timing::quantile(run.latencies, 0.50);
                into->p99 = Timing::quantile(run.latencies, 0.99);
                into->serverCpuUs = cpuNs / double(run.calls) / 1e3;
                // Returning p99 makes the pairs, and so the goal, rest on the 99th percentile.
                return into->p99;
            };
        };
        // Gets one entry per kept round. With both sides running it ends up with runs entries per
        // side, which the table indexes.
        std::vector<SideRun> kept[Sides];
        PairedSamples p99, p99Again;
        // One warm-up round. Ours is paired with both bare runs: p99 holds ours against bare, and
        // p99Again holds ours against bare again.
        PairedSamples::measureAgainst(1, runs, side(&ours, &last[Ours]),
                                      {{&p99, side(&bare, &last[Bare])}, {&p99Again, side(&bare, &last[Again])}},
                                      [&](bool keep) {
                                          // A false keep (the warm-up round, or any profiled
                                          // round) copies nothing.
                                          for (int s = 0; keep && s < Sides; ++s)
                                              kept[s].push_back(last[s]);
                                      });
        // Under a profile nothing was kept, so there is no table to print and nothing to report.
        if (bench.profiling())
            continue;

        std::printf("\n   %d callers, %d runs per side after a warm-up run each\n", count, runs);
        // The headings follow the rows' format: run, two sides of four columns, bare again's p99, two ratios.
        std::printf("   %6s %-31s  %-31s  %6s  %-21s\n", "", "------------ ours -------------",
                    "------------ bare -------------", "again", "-------- p99 --------");
        std::printf("   %6s %8s %6s %6s %8s  %8s %6s %6s %8s  %6s  %10s %10s\n", "run", "calls/s", "p50 us",
                    "p99 us", "CPU/call", "calls/s", "p50 us", "p99 us", "CPU/call", "p99 us", "ours/bare",
                    "bare/again");
        // column[s][c] follows the order of values below: calls/s, p50, p99, CPU per call.
        std::vector<double> column[Sides][4], ratios, noise;
        for (int run = 0; run < runs; ++run) {
            std::printf("   %6d", run + 1);
            for (int s = 0; s < Sides; ++s) {
                const SideRun &r = kept[s][run];
                const double values[4] = {r.callsPerSecond, r.p50, r.p99, r.serverCpuUs};
                for (int c = 0; c < 4; ++c)
                    column[s][c].push_back(values[c]);
            }
            // Only ours and bare print all four columns; bare again prints just its p99 after
            // them.
            for (int s = Ours; s <= Bare; ++s)
                std::printf(" %8.0f %6.0f %6.0f %8.1f ", column[s][0].back(), column[s][1].back() / 1e3,
                            column[s][2].back() / 1e3, column[s][3].back());
            // For example, a bare p99 of 1.2e6 ns against bare again at 1.0e6 ns gives noise
            // 1.200x; ratios are computed the same way for ours over bare.
            ratios.push_back(kept[Ours][run].p99 / kept[Bare][run].p99);
            noise.push_back(kept[Bare][run].p99 / kept[Again][run].p99);
            std::printf(" %6.0f  %9.3fx %9.3fx\n", kept[Again][run].p99 / 1e3, ratios.back(), noise.back());
        }
        std::printf("   %6s", "median");
        for (int s = Ours; s <= Bare; ++s)
            std::printf(" %8.0f %6.0f %6.0f %8.1f ", Timing::median(column[s][0]), Timing::median(column[s][1]) / 1e3,
                        Timing::median(column[s][2]) / 1e3, Timing::median(column[s][3]));
        // Column 2 is the p99, the only one shown for bare again.
        std::printf(" %6.0f  %9.3fx %9.3fx\n", Timing::median(column[Again][2]) / 1e3, Timing::median(ratios),
                    Timing::median(noise));
        // Columns 0, 1 and 3 give the throughput, p50 and CPU ratios, each as a median of the
        // per-run ratios.
        std::printf("   p99 ours/bare per run %.2f-%.2fx (lowest-highest of %d runs), median %.3fx;\n"
                    "   bare against itself %.2f-%.2fx, median %.3fx: what the machine alone does to a p99;\n"
                    "   throughput ours/bare %.3fx, p50 %.3fx, server CPU per call %.3fx (medians of the runs'\n"
                    "   ratios; server CPU: all its threads over the whole run, warm-up included)\n",
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                    runs, Timing::median(ratios), *std::min_element(noise.begin(), noise.end()),
                    *std::max_element(noise.begin(), noise.end()), Timing::median(noise),
                    ratioMedian(column[Ours][0], column[Bare][0]), ratioMedian(column[Ours][1], column[Bare][1]),
                    ratioMedian(column[Ours][3], column[Bare][3]));
        // True by the time this prints, since the checks in the run closure throw otherwise.
        std::printf("   checked: every call answered; our receiver got each of ours once\n");
        // The paired ratio judged here is the median of the same per-run ours/bare p99 ratios
        // printed above.
        bench.report(QStringLiteral("%1, %2 callers, p99").arg(label).arg(count), goal, p99);
    }
}
