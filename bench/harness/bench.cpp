/*
 * Runs a benchmark's main(). exec() turns argv into options, answers --help and --version, and
 * sets the profiled side for every PairedSamples. It then starts the sandbox if asked, makes the
 * application object and hands over to run(). run() prints the opening lines and calls the body,
 * turning a thrown Failure into exit status 1. Otherwise it prints the summary and the RESULT
 * lines that report() collected. The order matters: the options come before the sandbox, and the
 * sandbox comes before the application that may read its environment.
 */
#include "bench.h"

#include "quietlog.h"
#include "sandbox.h"
#include "timing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

// This is set in exec() from argv[0]'s file name, so every error line starts with the program's
// name.
QString programName()
{
    return QCoreApplication::applicationName();
}

} // namespace

Bench::Bench(const QString &about) : opts(about) {}

Bench::~Bench() = default;

int Bench::exec(int &argc, char **argv, const MakeApplication &makeApplication, const QString &about,
                Setup setup, const Declare &declare, const Body &body)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Set before parse() so that BenchOptions::fail's messages already carry the name.
    QCoreApplication::setApplicationName(QFileInfo(arguments.first()).fileName());
    QCoreApplication::setApplicationVersion(QStringLiteral(SOCIAL_VERSION));

    Bench bench(about);
    if (declare)
        declare(bench.opts);
    // Status 2 means a command line that is not taken; parse() has already printed why.
    if (!bench.opts.parse(arguments))
        return 2;
    if (bench.opts.asksForHelp()) {
        // answer() needs an application object and ends the process, so this one is never torn
        // down here.
        QCoreApplication app(argc, argv);
        bench.opts.answer();
    }
    // Must come before the body, since every measure() in the process reads the side set here.
    PairedSamples::setSides(bench.opts.profile());

    // The sandbox comes first, as the application may look at the
    // environment it sets (runtime directory, buses) when it is made.
    if (setup == Sandboxed) {
        bench.box.reset(new Sandbox);
        if (!bench.box->start()) {
            std::fprintf(stderr, "%s: sandbox: %s\n", qPrintable(programName()),
                         qPrintable(bench.box->errorString()));
            return 1;
        }
    }
    // A benchmark shows no window; the offscreen platform also needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietLog::install();
    // The application lives until run() returns.
    std::unique_ptr<QCoreApplication> app(makeApplication(argc, argv));
    return bench.run(body);
}

int Bench::run(const Body &body)
{
    // The code timed still builds its log lines; writing them to a terminal
    // would dominate the timings.
    QuietLog::setQuiet(true);

    // The title is only the first line of the text that --help prints whole.
    std::printf("%s\n", qPrintable(opts.about().section(QLatin1Char('\n'), 0, 0)));
    std::printf("load average %s, %d CPUs%s%s\n", qPrintable(Timing::loadAverage()), QThread::idealThreadCount(),
                box ? ", sandbox " : "", box ? qPrintable(box->rootPath()) : "");
    if (opts.profiling())
        std::printf("profiling: only %s runs, no ratios\n",
                    opts.profile() == PairedSamples::OursOnly ? "ours" : "bare");
    else
        std::printf("ours and bare alternate, ours first in every other round; ratios are ours/bare,\n"
                    "paired: the median of the rounds' own ratios (10th-90th percentile in brackets)\n");
    std::printf("\n");
    std::fflush(stdout);

    // fail() anywhere in the body unwinds to here. stdout is flushed first so that what was
    // printed precedes the error.
    try {
        body(*this);
    } catch (const Failure &failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", qPrintable(programName()), qPrintable(failure.why));
        return 1;
    }

    std::printf("\nload average now %s; %lu Qt log messages dropped in this process\n",
                qPrintable(Timing::loadAverage()), QuietLog::dropped());
    // The RESULT lines come last, after everything the body printed, for scripts to pick up.
    for (const QString &line : results)
        std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    return 0;
}

Sandbox &Bench::sandbox() const
{
    // Under Plain setup there is no box, so sandbox() and root() fail the benchmark instead of
    // dereferencing null.
    if (!box)
        fail(QStringLiteral("this benchmark runs without a sandbox"));
    return *box;
}

QString Bench::root() const
{
    return sandbox().rootPath();
}

void Bench::report(const QString &path, const Goal &goal, const PairedSamples &samples)
{
    // Under a profile the samples stay empty, so neither a verdict nor a RESULT line is produced.
    if (opts.profiling())
        return;
    const double ratio = samples.pairedRatio();
    const QString verdict = goal.verdict(ratio);
    std::printf("%s: ours/bare %s, %s\n", qPrintable(path), qPrintable(samples.pairedText()), qPrintable(verdict));
    // For example, a ratio of medians of 1.10 against a paired 1.03 is 6.8% away, so the note is
    // printed.
    if (samples.unsettled())
        std::printf("  (the ratio of the medians, %.3fx, is more than 5%% away: the machine was busy)\n",
                    samples.ratio());
    std::fflush(stdout);
    // Tab-separated fields: the program and path joined by a space, the goal text, the ratio to
    // three decimals with x, then ok or OVER.
    results << QStringLiteral("RESULT\t%1 %2\t%3\t%4x\t%5")
                   .arg(programName(), path, goal.text())
                   .arg(ratio, 0, 'f', 3)
                   .arg(QLatin1String(goal.met(ratio) ? "ok" : "OVER"));
}

void Bench::fail(const QString &why)
{
    throw Failure{why};
}

void Bench::checkSame(const QString &question, const QString &ours, const QString &bare)
{
    // Compared as exact strings; any difference, even in case or spacing, fails.
    if (ours != bare)
        fail(QStringLiteral("the sides disagree on %1: ours \"%2\", bare \"%3\"").arg(question, ours, bare));
}
