/*
 * Pairs the timings of our side and its baselines. measureAgainst() runs ours and each baseline
 * every round in alternating order, adding kept rounds to each baseline's samples. add() fills the
 * three vectors in step, and the statistics read them. The process-wide side set by setSides()
 * makes a profile run only one side and keep nothing.
 */
#include "pairedsamples.h"

#include "timing.h"

#include <cmath>

namespace {

// Set by Bench::exec from --profile, and read by every measureAgainst() of the process.
PairedSamples::Sides runningSides = PairedSamples::Both;

}

PairedSamples::Run PairedSamples::timed(const std::function<void()> &work)
{
    // Captures work by copy, so the Run stays usable after the caller's function is gone.
    return [work] {
        const auto start = Timing::Clock::now();
        work();
        return Timing::nsSince(start);
    };
}

void PairedSamples::setSides(Sides sides)
{
    runningSides = sides;
}

PairedSamples::Sides PairedSamples::sides()
{
    return runningSides;
}

void PairedSamples::measure(int warmup, int rounds, const Run &ours, const Run &bare,
                            const std::function<void(bool)> &afterRound)
{
    measureAgainst(warmup, rounds, ours, {{this, bare}}, afterRound);
}

void PairedSamples::measureAgainst(int warmup, int rounds, const Run &ours, const std::vector<Baseline> &baselines,
                                   const std::function<void(bool)> &afterRound)
{
    // A profile runs no warm-up and adds no pairs; afterRound always gets false.
    if (runningSides != Both) {
        for (int round = 0; round < rounds; ++round) {
            if (runningSides == OursOnly)
                ours();
            else
                for (const Baseline &baseline : baselines)
                    baseline.run();
            if (afterRound)
                afterRound(false);
        }
        return;
    }
    std::vector<double> bare(baselines.size());
    // Warm-up rounds are negative, and -1 % 2 is -1 in C++, so they alternate too. With a warmup
    // of 1, round -1 runs bare first, round 0 ours first, and round 1 bare first.
    for (int round = -warmup; round < rounds; ++round) {
        double o = 0;
        if (round % 2 == 0) {
            o = ours();
            for (size_t i = 0; i < baselines.size(); ++i)
                bare[i] = baselines[i].run();
        } else {
            // Counts down so that the last baseline runs first, mirroring the even rounds.
            for (size_t i = baselines.size(); i-- > 0;)
                bare[i] = baselines[i].run();
            o = ours();
        }
        // Warm-up rounds run fully but add nothing to the samples.
        if (round >= 0) {
            for (size_t i = 0; i < baselines.size(); ++i)
                baselines[i].samples->add(o, bare[i]);
        }
        if (afterRound)
            afterRound(round >= 0);
    }
}

void PairedSamples::add(double ours, double bare)
{
    oursValues.push_back(ours);
    bareValues.push_back(bare);
    // A bare value of 0 makes this ratio infinite.
    ratioValues.push_back(ours / bare);
}

double PairedSamples::oursMedian() const
{
    return Timing::median(oursValues);
}

double PairedSamples::bareMedian() const
{
    return Timing::median(bareValues);
}

double PairedSamples::oursQuantile(double q) const
{
    return Timing::quantile(oursValues, q);
}

double PairedSamples::bareQuantile(double q) const
{
    return Timing::quantile(bareValues, q);
}

double PairedSamples::ratio() const
{
    return oursMedian() / bareMedian();
}

double PairedSamples::pairedRatio() const
{
    return Timing::median(ratioValues);
}

double PairedSamples::pairedLow() const
{
    return Timing::quantile(ratioValues, 0.1);
}

double PairedSamples::pairedHigh() const
{
    return Timing::quantile(ratioValues, 0.9);
}

QString PairedSamples::pairedText() const
{
    return QStringLiteral("%1x (%2-%3)")
        .arg(pairedRatio(), 0, 'f', 3)
        .arg(pairedLow(), 0, 'f', 2)
        .arg(pairedHigh(), 0, 'f', 2);
}

bool PairedSamples::unsettled() const
{
    // For example, a ratio of 1.10 against a paired 1.03 gives 1.10 / 1.03 - 1 = 0.068, which is
    // over 0.05.
    return std::abs(ratio() / pairedRatio() - 1) > 0.05;
}
