#pragma once

#include "benchoptions.h"
#include "goal.h"
#include "pairedsamples.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCoreApplication;
class Sandbox;

// The running benchmark: its command line, its sandbox and the results it
// reports. BENCH_MAIN makes its main(): the options, the sandbox if asked for,
// the application object (Qt's debug, info and warning messages dropped, see
// QuietLog), the opening lines, the body, and last the summary: the load,
// then one machine-readable line per goal,
//   RESULT <tab> path <tab> goal <tab> measured ratio <tab> verdict
// which scripts/bench.sh gathers into its table.
//
// Exit status: 0 measured (verdicts are printed, not enforced), 1 the sides
// disagreed or the set-up failed, 2 a command line it does not take.
class Bench
{
public:
    enum Setup {
        Plain,
        Sandboxed, // in a private Sandbox (buses, account store, home), started before the body
    };

    // Why a benchmark gives up: its sides disagree, or its set-up failed.
    // Thrown by fail() and caught by exec(); never throw it from a slot or
    // anything else an event loop calls.
    struct Failure
    {
        QString why;
    };

    using Declare = std::function<void(BenchOptions &)>;
    using Body = std::function<void(Bench &)>;
    using MakeApplication = std::function<QCoreApplication *(int &, char **)>;

    // main() of a benchmark: \a about's first line is its title, the whole its --help text.
    static int exec(int &argc, char **argv, const MakeApplication &makeApplication, const QString &about,
                    Setup setup, const Declare &declare, const Body &body);

    const BenchOptions &options() const { return opts; }
    bool quick() const { return opts.quick(); }
    int rounds(int fullRounds, int quickRounds) const { return opts.rounds(fullRounds, quickRounds); }
    bool profiling() const { return opts.profiling(); }

    Sandbox &sandbox() const;
    QString root() const;

    // Prints the verdict of \a samples against \a goal on one line and keeps
    // the summary line of \a path for the end. Under a profile there is
    // neither.
    void report(const QString &path, const Goal &goal, const PairedSamples &samples);

    [[noreturn]] static void fail(const QString &why);
    static void check(bool ok, const QString &why)
    {
        if (!ok)
            fail(why);
    }
    // Fails unless both sides gave the same answer to \a question.
    static void checkSame(const QString &question, const QString &ours, const QString &bare);

private:
    explicit Bench(const QString &about);
    ~Bench();

    int run(const Body &body);

    BenchOptions opts;
    std::unique_ptr<Sandbox> box;
    QStringList results;
};

// main() for \a body, a function void(Bench &); \a declare adds the
// benchmark's own options to a BenchOptions &, or is nullptr.
#define BENCH_MAIN(about, setup, declare, body) BENCH_MAIN_WITH(QCoreApplication, about, setup, declare, body)

// As BENCH_MAIN, with another application class, e.g. QApplication (on the
// offscreen platform unless QT_QPA_PLATFORM names another).
#define BENCH_MAIN_WITH(Application, about, setup, declare, body)              \
    int main(int argc, char **argv)                                            \
    {                                                                          \
        const auto make = [](int &count, char **values) -> QCoreApplication * { \
            return new Application(count, values);                             \
        };                                                                     \
        return Bench::exec(argc, argv, make, about, setup, declare, body);     \
    }
