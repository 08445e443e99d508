// What the aligned timer costs and what it saves: 50 QSystemAlignedTimers in
// 5 processes (10 each) against 50 plain QTimers with the same windows in 5
// processes, each side running for a fixed time, the sides alternating.
//
//   bench_alignedtimer               3 rounds of 20 s per side
//   bench_alignedtimer --quick       2 rounds of 8 s (a smoke run; numbers are noisier)
//   bench_alignedtimer --seconds N   N seconds per run
//
// Each timer gets a window of MIN..MAX seconds, MIN 1-3 and MAX MIN+1-3, and
// starts at a moment of its own in the first 2 s, as timers of different
// tasks do; all drawn from a fixed seed per round, the same for both sides of
// the round. An aligned timer fires once in each window and wakes together
// with the others; a plain timer does the least that gives the same answer: a
// repeating Qt::PreciseTimer of MAX seconds, one timeout at the end of each
// window.
//
// The processes are bench-alignedtimer-child, the same program for both
// sides; a side's five start together with a fresh, private XDG_RUNTIME_DIR
// (where the aligned timers' schedule lives) and are reaped with wait4:
//   CPU           user + system time of the five processes from their start to
//                 their exit, start-up included, per second of the run;
//   wake moments  every wake-up of any process's event loop
//                 (QAbstractEventDispatcher::awake), all processes merged, a
//                 wake within 1 ms of the previous one the same moment: how
//                 often the machine must wake. Counted, as the timeouts are,
//                 from 4 s after the last timer started (the first windows,
//                 opened at unrelated moments, have settled into groups by
//                 then) to the end;
//   process wakes the processes' voluntary context switches (ru_nvcsw), the
//                 whole run;
//   overrun       how far past its maximum a window's timeout came (0 inside
//                 it), over the windows that woke at their maximum (no earlier
//                 than 1 ms before it): the others woke early, with a group. A
//                 window counts from the previous timeout as the process saw
//                 it (from the start, for the first).
// No aligned timeout may come before its window's minimum (the check).

#include "bench.h"
#include "cstrings.h"
#include "timing.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString About = QStringLiteral(
    "Aligned timers against plain QTimers: 50 timers in 5 processes, CPU, wake moments, overrun\n"
    "50 QSystemAlignedTimers (10 in each of 5 processes) against 50 repeating Qt::PreciseTimers of\n"
    "the same windows' maxima, for --seconds N (default 20) per side and round: the CPU of the\n"
    "processes, how often the machine must wake, how late the timeouts come past their windows.");

const int Processes = 5;
const int TimersPerProcess = 10;
// As bench-alignedtimer-child: timers start within this many ms of their process.
const int StartSpreadMs = 2000;
// Wake-ups closer than this to the previous one are the same moment.
const qint64 SameMomentNs = 1000000;
// Wake moments and timeouts are counted from this long after the last timer
// started to this long before the first process ends (by a timer of its own).
const qint64 SettleNs = 4000000000;
const qint64 EndMarginNs = 10000000;
// A timeout no earlier than this before its window's maximum woke at it.
const qint64 AtMaximumNs = 1000000;
// A window counts from the previous timeout as the process saw it, a little
// after the moment it was due (an aligned window counts from that moment, if
// it came within 1 ms): a timeout earlier than its minimum by more than this
// is outside its window.
const qint64 EarlyToleranceNs = 2000000;

const Goal CpuGoal = Goal::atMost(1.2);
// At least 20x fewer wake moments than the plain timers.
const Goal WakeGoal = Goal::atMost(0.05);
const double MedianOverrunGoalMs = 0.5;
const double P99OverrunGoalMs = 2;

struct Window
{
    int minimum;
    int maximum;
    int startMs;
};

// What one side's five processes did in one run.
struct Run
{
    double cpuMsPerSecond = 0;
    double wakeMomentsPerSecond = 0;
    double timeoutsPerSecond = 0;
    double processWakesPerSecond = 0;
    long earlyTimeouts = 0;
    long windows = 0;
    long lateWindows = 0;              // past their maximum at all
    std::vector<double> overrunsMs;    // of the windows that woke at their maximum
};

std::vector<Window> drawWindows(quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<Window> windows;
    for (int i = 0; i < Processes * TimersPerProcess; ++i) {
        const int minimum = 1 + int(random.bounded(3));
        const int maximum = minimum + 1 + int(random.bounded(3));
        windows.push_back({minimum, maximum, int(random.bounded(StartSpreadMs))});
    }
    return windows;
}

QString windowsArgument(std::vector<Window>::const_iterator from, std::vector<Window>::const_iterator to)
{
    QStringList entries;
    for (auto window = from; window != to; ++window)
        entries << QStringLiteral("%1:%2:%3").arg(window->minimum).arg(window->maximum).arg(window->startMs);
    return entries.join(QLatin1Char(','));
}

double rusageNs(const timeval &time)
{
    return double(time.tv_sec) * 1e9 + double(time.tv_usec) * 1e3;
}

// Reads one child's output into \a run, \a wakes and \a timeouts.
void readChild(const QString &file, Run *run, std::vector<qint64> *wakes, std::vector<qint64> *timeouts,
               qint64 *begin, qint64 *end)
{
    QFile output(file);
    Bench::check(output.open(QIODevice::ReadOnly), QStringLiteral("cannot read %1").arg(file));
    struct Timer
    {
        int minimum;
        int maximum;
        qint64 from;
    };
    std::vector<Timer> timers;
    const QList<QByteArray> lines = output.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        if (f[0] == "T" && f.size() == 5) {
            timers.push_back({f[2].toInt(), f[3].toInt(), f[4].toLongLong()});
        } else if (f[0] == "W" && f.size() == 2) {
            wakes->push_back(f[1].toLongLong());
        } else if (f[0] == "F" && f.size() == 3) {
            const int index = f[1].toInt();
            Bench::check(index >= 0 && size_t(index) < timers.size(),
                         QStringLiteral("%1: a timeout of an unknown timer").arg(file));
            Timer &timer = timers[size_t(index)];
            const qint64 at = f[2].toLongLong();
            const qint64 overrun = at - (timer.from + qint64(timer.maximum) * 1000000000);
            if (at < timer.from + qint64(timer.minimum) * 1000000000 - EarlyToleranceNs)
                ++run->earlyTimeouts;
            if (overrun >= -AtMaximumNs)
                run->overrunsMs.push_back(double(std::max<qint64>(overrun, 0)) / 1e6);
            run->lateWindows += overrun > 0 ? 1 : 0;
            ++run->windows;
            timeouts->push_back(at);
            timer.from = at;
        } else if (f[0] == "R" && f.size() == 3) {
            *begin = f[1].toLongLong();
            *end = f[2].toLongLong();
        }
    }
    Bench::check(timers.size() == size_t(TimersPerProcess) && *end > *begin,
                 QStringLiteral("%1: incomplete output").arg(file));
}

// The five processes of \a side, each with its ten windows, in a fresh runtime directory.
Run runSide(const QString &side, const std::vector<Window> &windows, int seconds, const QString &workDir)
{
    QTemporaryDir runtime(workDir + QStringLiteral("/runtime-XXXXXX"));
    Bench::check(runtime.isValid(), QStringLiteral("cannot make a runtime directory in %1").arg(workDir));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const CStrings envp(environment.toStringList());

    std::vector<pid_t> pids;
    QStringList outputs;
    QString failure;
    const auto spawned = Timing::Clock::now();
    for (int p = 0; p < Processes && failure.isEmpty(); ++p) {
        const auto first = windows.cbegin() + p * TimersPerProcess;
        const QStringList command = {QStringLiteral(ALIGNEDTIMER_CHILD), side,
                                     windowsArgument(first, first + TimersPerProcess), QString::number(seconds)};
        const CStrings argv(command);
        outputs << QStringLiteral("%1/%2-%3.out").arg(workDir, side).arg(p);
        const QByteArray output = QFile::encodeName(outputs.last());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        const int error = posix_spawn(&pid, argv.data()[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error)
            failure = QStringLiteral("cannot start %1: %2").arg(command.first(), QString::fromLocal8Bit(std::strerror(error)));
        else
            pids.push_back(pid);
    }
    Run run;
    double cpuNs = 0;
    long processWakes = 0;
    for (pid_t pid : pids) {
        int status = 0;
        rusage usage = {};
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        cpuNs += rusageNs(usage.ru_utime) + rusageNs(usage.ru_stime);
        processWakes += usage.ru_nvcsw;
        if (failure.isEmpty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            failure = QStringLiteral("a %1 process failed (wait status %2)").arg(side).arg(status);
    }
    const double wallSeconds = Timing::nsSince(spawned) / 1e9;
    Bench::check(failure.isEmpty(), failure);

    std::vector<qint64> wakes;
    std::vector<qint64> timeouts;
    qint64 lastBegin = 0;
    qint64 firstEnd = std::numeric_limits<qint64>::max();
    for (const QString &output : qAsConst(outputs)) {
        qint64 begin = 0;
        qint64 end = 0;
        readChild(output, &run, &wakes, &timeouts, &begin, &end);
        lastBegin = std::max(lastBegin, begin);
        firstEnd = std::min(firstEnd, end);
    }
    const qint64 from = lastBegin + SettleNs;
    const qint64 to = firstEnd - EndMarginNs;
    Bench::check(to > from, QStringLiteral("runs of %1 s are too short to count wake moments").arg(seconds));
    std::sort(wakes.begin(), wakes.end());
    long moments = 0;
    qint64 previous = 0;
    for (qint64 at : wakes) {
        if (at < from || at >= to)
            continue;
        if (previous == 0 || at - previous > SameMomentNs)
            ++moments;
        previous = at;
    }
    const double measured = double(to - from) / 1e9;
    run.cpuMsPerSecond = cpuNs / 1e6 / wallSeconds;
    run.wakeMomentsPerSecond = double(moments) / measured;
    run.timeoutsPerSecond =
        double(std::count_if(timeouts.begin(), timeouts.end(), [from, to](qint64 at) { return at >= from && at < to; }))
        / measured;
    run.processWakesPerSecond = double(processWakes) / wallSeconds;
    return run;
}

void printRun(const char *round, const char *side, const Run &run)
{
    std::printf("%-7s %-8s %9.3f %13.2f %14.2f %11.2f %9.3fms %9.3fms %5ld/%-5ld\n", round, side, run.cpuMsPerSecond,
                run.wakeMomentsPerSecond, run.processWakesPerSecond, run.timeoutsPerSecond,
                Timing::median(run.overrunsMs), Timing::quantile(run.overrunsMs, 0.99), run.lateWindows,
                run.windows);
}

// The pooled figures of a side's runs.
Run pooled(const std::vector<Run> &runs)
{
    Run all;
    for (const Run &run : runs) {
        all.cpuMsPerSecond += run.cpuMsPerSecond / double(runs.size());
        all.wakeMomentsPerSecond += run.wakeMomentsPerSecond / double(runs.size());
        all.processWakesPerSecond += run.processWakesPerSecond / double(runs.size());
        all.timeoutsPerSecond += run.timeoutsPerSecond / double(runs.size());
        all.earlyTimeouts += run.earlyTimeouts;
        all.windows += run.windows;
        all.lateWindows += run.lateWindows;
        all.overrunsMs.insert(all.overrunsMs.end(), run.overrunsMs.begin(), run.overrunsMs.end());
    }
    return all;
}

// An absolute goal, which Bench::report (ratios) does not judge: its verdict
// and its line for scripts/bench.sh's table.
void reportAbsolute(const QString &path, double limitMs, double measuredMs)
{
    const bool met = measuredMs <= limitMs;
    std::printf("%s: %.3f ms, goal <= %.2f ms: %s\n", qPrintable(path), measuredMs, limitMs, met ? "ok" : "OVER");
    std::printf("RESULT\tbench_alignedtimer %s\t<= %.2f ms\t%.3f ms\t%s\n", qPrintable(path), limitMs, measuredMs,
                met ? "ok" : "OVER");
}

void run(Bench &bench)
{
    const int rounds = bench.rounds(3, 2);
    const int seconds = bench.options().isSet(QStringLiteral("seconds")) || !bench.quick()
        ? bench.options().number(QStringLiteral("seconds"))
        : 8;
    QTemporaryDir work;
    Bench::check(work.isValid(), QStringLiteral("cannot make a temporary directory"));
    std::printf("%d processes x %d timers, windows MIN 1-3 s and MAX MIN+1-3 s, %d rounds of %d s per side\n\n",
                Processes, TimersPerProcess, rounds, seconds);
    std::printf("%-7s %-8s %9s %13s %14s %11s %11s %11s %11s\n", "round", "side", "CPU ms/s", "wake moments/s",
                "process wakes/s", "timeouts/s", "overrun50", "overrun99", "late");
    std::fflush(stdout);

    const PairedSamples::Sides sides = PairedSamples::sides();
    std::vector<Run> aligned;
    std::vector<Run> plain;
    PairedSamples cpu;
    PairedSamples moments;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<Window> windows = drawWindows(quint32(round + 1));
        const QByteArray name = QByteArray::number(round + 1);
        Run ours;
        Run bare;
        const auto runOurs = [&] {
            if (sides == PairedSamples::BareOnly)
                return;
            ours = runSide(QStringLiteral("aligned"), windows, seconds, work.path());
            printRun(name.constData(), "aligned", ours);
            std::fflush(stdout);
        };
        const auto runBare = [&] {
            if (sides == PairedSamples::OursOnly)
                return;
            bare = runSide(QStringLiteral("plain"), windows, seconds, work.path());
            printRun(name.constData(), "plain", bare);
            std::fflush(stdout);
        };
        if (round % 2 == 0) {
            runOurs();
            runBare();
        } else {
            runBare();
            runOurs();
        }
        if (sides != PairedSamples::BareOnly)
            aligned.push_back(ours);
        if (sides != PairedSamples::OursOnly)
            plain.push_back(bare);
        if (sides == PairedSamples::Both) {
            cpu.add(ours.cpuMsPerSecond, bare.cpuMsPerSecond);
            moments.add(ours.wakeMomentsPerSecond, bare.wakeMomentsPerSecond);
        }
    }
    std::printf("\n");
    if (!aligned.empty())
        printRun("all", "aligned", pooled(aligned));
    if (!plain.empty())
        printRun("all", "plain", pooled(plain));
    const Run all = pooled(aligned);
    std::printf("\nwake moments: event-loop wake-ups of all processes, within 1 ms counted once, after 4 s;\n"
                "overrun: past the maximum, over the windows that woke at their maximum; late: windows past\n"
                "their maximum at all, of all windows\n\n");
    Bench::check(all.earlyTimeouts == 0,
                 QStringLiteral("%1 aligned timeouts came before their window's minimum").arg(all.earlyTimeouts));
    if (bench.profiling())
        return;
    bench.report(QStringLiteral("CPU per second"), CpuGoal, cpu);
    bench.report(QStringLiteral("wake moments (at least 20x fewer)"), WakeGoal, moments);
    reportAbsolute(QStringLiteral("overrun, median"), MedianOverrunGoalMs, Timing::median(all.overrunsMs));
    reportAbsolute(QStringLiteral("overrun, 99th percentile"), P99OverrunGoalMs, Timing::quantile(all.overrunsMs, 0.99));
}

void declare(BenchOptions &options)
{
    options.addNumber(QStringLiteral("seconds"), QStringLiteral("Seconds each side runs per round (default 20, 8 with --quick)."),
                      20);
}

} // namespace

BENCH_MAIN(About, Bench::Plain, declare, run)
