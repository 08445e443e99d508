#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class Bench;
class BenchOptions;
class BusServer;
class Goal;

// An entry method under concurrent callers (8 and 32): each a process of its
// own calling back to back, as peers asking the client app for views do.
// Runs of ours and bare alternate, either going first in every other run,
// with the same callers; each run gives the throughput and the median and
// 99th percentile of the round trips of every caller together. The goal is
// judged on the 99th percentile: a server that answers as many calls but
// keeps some of its callers waiting shows there. A second run of bare in each
// round, bare against itself, shows how far the machine alone moves a 99th
// percentile from one run to the next.
//
//   --load-runs N    runs per side and number of callers (default 7, --quick 3)
//   --window MS      timed part of a run (default 1000, --quick 500), after a
//                    fifth of it of warm-up
class EntryLoad
{
public:
    static void declare(BenchOptions &options);

    explicit EntryLoad(const BenchOptions &options);

    // Prints what step \a step measures.
    void describe(const QString &step, const QString &method) const;

    // \a method(\a arguments) at \a path on \a interface, called on \a ours'
    // and \a bare's names by each number of callers: a check that every call
    // is answered and reaches our receiver, the runs' table and the verdict
    // of "\a label, N callers, p99" against \a goal for each number.
    void measure(Bench &bench, const QString &label, const QString &path, const QString &interface,
                 const QString &method, const QStringList &arguments, const BusServer &ours, const BusServer &bare,
                 const Goal &goal) const;

private:
    std::vector<int> callerCounts;
    int runs;
    double windowNs;
};
