// socialctl's account verbs as whole processes, started as a user starts them,
// against bench-bare-account, a plain Qt + libaccounts-qt program that gives
// the same answers with the least work. For a short command the cost is mostly
// loading and starting the program: both sides pay it inside the timed window.
//
//   --rounds N         rounds per pair (default 40, --quick 10)
//   --socialctl PATH   times another socialctl, e.g. an installed one
//
// Each run is started with posix_spawn, its standard output on a pipe read to
// the end, and reaped with wait4: wall time from before the spawn to after the
// reap, CPU time the child's user + system time. The two sides of a pair
// alternate, ours first in even rounds and bare first in odd ones, after two
// warm-up rounds. Every run's exit status and answer are checked; before the
// timing, each side's write is read back by the other side.
//
// Everything runs inside a private Sandbox: its own session bus and an account
// store with one enabled Twitter and one enabled Facebook account, made before
// the timing starts. ag-tool reading the same key is timed as a reference.

#include "bench.h"
#include "cstrings.h"
#include "benchstore.h"
#include "timing.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const char About[] =
    "socialctl start-up: account verbs as whole processes vs bare libaccounts-qt\n"
    "socialctl twitter|facebook get, status, twitter set and --help, started as a user starts them,\n"
    "against bench-bare-account, the least plain Qt + libaccounts-qt program giving the same answers,\n"
    "in a private sandbox.";

const QString TwitterProvider = QStringLiteral("twitter");
const QString FacebookProvider = QStringLiteral("facebook");
const QString TwitterName = QStringLiteral("Bench Twitter");
const QString FacebookName = QStringLiteral("Bench Facebook");
const QString TwitterKey = QStringLiteral("tw-notif-msg");
const QString FacebookKey = QStringLiteral("fb-notif-msg");

// Goals, for the median of the paired wall-time ratios: an account verb
// against the bare answer, --help against the bare get.
const Goal VerbGoal = Goal::atMost(1.3);
const Goal HelpGoal = Goal::below(1.0);

const int WarmupRounds = 2;

// ---------------------------------------------------------------------------
// One process

struct ProcessRun
{
    int exitCode = -1; // -1: not started, or ended by a signal
    QByteArray output;
    double wallNs = 0;
    double cpuNs = 0;
    QString failure; // why it did not start or end normally
};

double rusageNs(const timeval &time)
{
    return double(time.tv_sec) * 1e9 + double(time.tv_usec) * 1e3;
}

// Runs \a command to its end: standard input from /dev/null, output read from
// a pipe, errors written to \a errorFile (a terminal's I/O would dominate).
ProcessRun runProcess(const QStringList &command, const QByteArray &errorFile)
{
    ProcessRun run;
    const CStrings argv(command);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        run.failure = QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    pid_t pid = 0;
    const auto start = Timing::Clock::now();
    const int error = posix_spawn(&pid, argv.data()[0], &actions, nullptr, argv.data(), environ);
    ::close(fds[1]);
    if (!error) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0)
                run.output.append(buffer, int(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
    }
    int status = 0;
    rusage usage = {};
    while (!error && wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.wallNs = Timing::nsSince(start);
    ::close(fds[0]);
    posix_spawn_file_actions_destroy(&actions);

    if (error)
        run.failure = QStringLiteral("cannot start: ") + QString::fromLocal8Bit(std::strerror(error));
    else if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else
        run.failure = QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    run.cpuNs = rusageNs(usage.ru_utime) + rusageNs(usage.ru_stime);
    return run;
}

// ---------------------------------------------------------------------------
// The pairs

// What a side must print: a whole line ("KEY=false"), or text anywhere in its
// output (a status's display name). Only that is compared: the rest of
// socialctl's output is free to change.
struct Answer
{
    QString text;
    bool wholeLine;

    bool in(const QByteArray &output) const
    {
        const QString printed = QString::fromUtf8(output);
        return wholeLine ? printed.split(QLatin1Char('\n')).contains(text) : printed.contains(text);
    }
};

struct Side
{
    QStringList command;
    Answer answer;
    QByteArray errorFile; // its standard error, kept to explain a failure
    // A write: the last argument is the key, to which each run adds "=VALUE";
    // the answer is then that assignment.
    bool writes = false;

    Side expecting(const QString &line) const
    {
        Side side = *this;
        side.answer = {line, true};
        return side;
    }
};

enum class Kind { Verb, CheaperThanRead, Reference };

struct Pair
{
    QString name;
    Kind kind;
    Side ours, bare;
    PairedSamples wall, cpu;
};

QString trueFalse(bool value)
{
    return QLatin1String(value ? "true" : "false");
}

QString firstLine(const QByteArray &text)
{
    return QString::fromUtf8(text).trimmed().section(QLatin1Char('\n'), 0, 0);
}

// One run of \a side; a write stores \a value. Empty when it gave its answer,
// else what went wrong, on one line.
QString runSide(const Side &side, bool value, ProcessRun *run)
{
    QStringList command = side.command;
    Answer answer = side.answer;
    if (side.writes) {
        command.last() += QLatin1Char('=') + trueFalse(value);
        answer = {command.last(), true};
    }
    *run = runProcess(command, side.errorFile);
    QString why;
    if (!run->failure.isEmpty()) {
        why = run->failure;
    } else if (run->exitCode != 0) {
        QFile errors(QFile::decodeName(side.errorFile));
        errors.open(QIODevice::ReadOnly);
        why = QStringLiteral("exit status %1: %2").arg(run->exitCode).arg(firstLine(errors.readAll()));
    } else if (!answer.in(run->output)) {
        why = QStringLiteral("printed \"%1\" where \"%2\" was expected").arg(firstLine(run->output), answer.text);
    }
    return why.isEmpty() ? why : QStringLiteral("\"%1\": %2").arg(command.join(QLatin1Char(' ')), why);
}

// Times \a pair for \a rounds after the warm-up. A write stores \a value,
// which flips after each, so that every write changes the stored value. Fails
// the benchmark at the first run that does not answer.
void measure(Pair &pair, int rounds, bool &value)
{
    ProcessRun ours, bare;
    const auto run = [&value](const Side &side, ProcessRun &result) {
        return [&value, &side, &result] {
            const QString failure = runSide(side, value, &result);
            Bench::check(failure.isEmpty(), failure);
            if (side.writes)
                value = !value;
            return result.wallNs;
        };
    };
    pair.wall.measure(WarmupRounds, rounds, run(pair.ours, ours), run(pair.bare, bare), [&](bool kept) {
        if (kept)
            pair.cpu.add(ours.cpuNs, bare.cpuNs);
    });
}

// ---------------------------------------------------------------------------

// The shared libraries the loader maps for \a program: the lines of ldd that
// name a file (the vDSO has none). -1 if ldd fails.
int sharedLibraries(const QString &program)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(30000) || ldd.exitStatus() != QProcess::NormalExit || ldd.exitCode() != 0)
        return -1;
    int count = 0;
    for (const QByteArray &line : ldd.readAllStandardOutput().split('\n')) {
        const QByteArray entry = line.trimmed();
        if (entry.contains("=>") || entry.startsWith('/'))
            ++count;
    }
    return count;
}

// One enabled account of \a provider with every service enabled and
// \a settings in its global scope, as account setup leaves one.
bool addAccount(BenchStore &store, const QString &provider, const QString &name,
                const QMap<QString, bool> &settings)
{
    return store.add(provider, 1, [&](Accounts::Account &account, int) {
        account.setDisplayName(name);
        for (const Accounts::Service &service : account.services()) {
            account.selectService(service);
            account.setEnabled(true);
        }
        account.selectService();
        account.setEnabled(true);
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            account.setValue(it.key(), it.value());
    });
}

const Goal &goalOf(const Pair &pair)
{
    return pair.kind == Kind::Verb ? VerbGoal : HelpGoal;
}

void printPair(const Pair &pair)
{
    const QString verdict = pair.kind == Kind::Reference ? QStringLiteral("(reference)")
                                                         : goalOf(pair).verdict(pair.wall.pairedRatio());
    std::printf("%-22s %6d %9.2f %9.2f %9.2f %9.2f %8.2fx  %5.2f-%5.2fx  %s\n", qPrintable(pair.name),
                pair.wall.rounds(), pair.wall.oursMedian() / 1e6, pair.wall.bareMedian() / 1e6,
                pair.cpu.oursMedian() / 1e6, pair.cpu.bareMedian() / 1e6, pair.wall.pairedRatio(),
                pair.wall.pairedLow(), pair.wall.pairedHigh(), qPrintable(verdict));
}

void run(Bench &bench)
{
    const int rounds = bench.rounds(40, 10);
    const QFileInfo socialctlFile(bench.options().text(QStringLiteral("socialctl")));
    Bench::check(socialctlFile.isFile() && socialctlFile.isExecutable(),
                 QStringLiteral("%1 is not an executable file").arg(socialctlFile.filePath()));
    const QString socialctl = socialctlFile.absoluteFilePath();
    const QString bareProgram = QStringLiteral(BARE_ACCOUNT_PROGRAM);
    const QString agTool = QStandardPaths::findExecutable(QStringLiteral("ag-tool"));
    Bench::check(!agTool.isEmpty(), QStringLiteral("ag-tool is not on PATH (Debian package libaccounts-glib-tools)"));
    const QString root = bench.root();

    BenchStore store(root + QStringLiteral("/store"));
    Bench::check(addAccount(store, TwitterProvider, TwitterName,
                            {{QStringLiteral("events"), true}, {QStringLiteral("tw-notif-main"), true}, {TwitterKey, false}})
                     && addAccount(store, FacebookProvider, FacebookName,
                                   {{QStringLiteral("fb-notif-main"), true}, {FacebookKey, false}}),
                 QStringLiteral("cannot fill the account store"));
    const Accounts::AccountIdList twitterIds = store.typedList(QStringLiteral("social"));
    Bench::check(twitterIds.size() == 1,
                 QStringLiteral("the store lists %1 Twitter accounts instead of one").arg(twitterIds.size()));
    const QString twitterId = QString::number(twitterIds.first());
    // The stored values are false: a read that misses the store gives true.
    const QString twitterRead = TwitterKey + QStringLiteral("=false");
    const QString facebookRead = FacebookKey + QStringLiteral("=false");
    const auto errors = [&root](const char *name) { return QFile::encodeName(root + QLatin1Char('/') + name); };
    const QByteArray oursErrors = errors("ours.stderr"), bareErrors = errors("bare.stderr");
    const QByteArray agToolErrors = errors("ag-tool.stderr");
    const auto ours = [&](const QStringList &args, const Answer &answer) {
        return Side{QStringList{socialctl} + args, answer, oursErrors};
    };
    const auto bare = [&](const QStringList &args, const Answer &answer) {
        return Side{QStringList{bareProgram} + args, answer, bareErrors};
    };
    const Side oursTwitterGet = ours({TwitterProvider, QStringLiteral("get"), TwitterKey}, {twitterRead, true});
    const Side bareTwitterGet = bare({QStringLiteral("get"), TwitterProvider, TwitterKey}, {twitterRead, true});
    Side oursTwitterSet = ours({TwitterProvider, QStringLiteral("set"), TwitterKey}, {});
    Side bareTwitterSet = bare({QStringLiteral("set"), TwitterProvider, TwitterKey}, {});
    oursTwitterSet.writes = bareTwitterSet.writes = true;

    std::vector<Pair> pairs = {
        {QStringLiteral("twitter get"), Kind::Verb, oursTwitterGet, bareTwitterGet, {}, {}},
        {QStringLiteral("facebook get"), Kind::Verb,
         ours({FacebookProvider, QStringLiteral("get"), FacebookKey}, {facebookRead, true}),
         bare({QStringLiteral("get"), FacebookProvider, FacebookKey}, {facebookRead, true}), {}, {}},
        {QStringLiteral("twitter status"), Kind::Verb,
         ours({TwitterProvider, QStringLiteral("status")}, {TwitterName, false}),
         bare({QStringLiteral("status"), TwitterProvider}, {TwitterName, false}), {}, {}},
        {QStringLiteral("facebook status"), Kind::Verb,
         ours({FacebookProvider, QStringLiteral("status")}, {FacebookName, false}),
         bare({QStringLiteral("status"), FacebookProvider}, {FacebookName, false}), {}, {}},
        {QStringLiteral("twitter set"), Kind::Verb, oursTwitterSet, bareTwitterSet, {}, {}},
        {QStringLiteral("--help vs bare get"), Kind::CheaperThanRead,
         ours({QStringLiteral("--help")}, {QStringLiteral("socialctl"), false}), bareTwitterGet, {}, {}},
        {QStringLiteral("ag-tool vs bare get"), Kind::Reference,
         Side{{agTool, QStringLiteral("get-account"), twitterId, QStringLiteral("bool:") + TwitterKey},
              {TwitterKey + QStringLiteral(" = 0"), true}, agToolErrors},
         bareTwitterGet, {}, {}},
    };

    std::printf("%d rounds per pair after %d warm-up rounds\n", rounds, WarmupRounds);
    std::printf("ours: %s\nbare: %s\n", qPrintable(socialctl), qPrintable(bareProgram));
    std::printf("store: Twitter account %s \"%s\", Facebook account \"%s\", both enabled; %s and %s false\n\n",
                qPrintable(twitterId), qPrintable(TwitterName), qPrintable(FacebookName), qPrintable(TwitterKey),
                qPrintable(FacebookKey));
    std::fflush(stdout);

    // Both sides give the answer, and each side's write is read back by the
    // other; the store is left as it was made.
    for (const Pair &pair : pairs) {
        for (const Side &side : {pair.ours, pair.bare}) {
            ProcessRun run;
            const QString failure = side.writes ? QString() : runSide(side, false, &run);
            Bench::check(failure.isEmpty(), QStringLiteral("%1: the sides do not agree: %2").arg(pair.name, failure));
        }
    }
    const QList<QPair<Side, bool>> writes = {
        {oursTwitterSet, true},
        {bareTwitterGet.expecting(TwitterKey + QStringLiteral("=true")), false},
        {bareTwitterSet, false},
        {oursTwitterGet, false},
    };
    for (const auto &write : writes) {
        ProcessRun run;
        const QString failure = runSide(write.first, write.second, &run);
        Bench::check(failure.isEmpty(), QStringLiteral("a write is not read back by the other side: ") + failure);
    }

    bool value = true; // the stored one is false: every write changes it
    for (Pair &pair : pairs)
        measure(pair, rounds, value);
    if (bench.profiling())
        return;

    std::printf("%30s%-20s%-20s%s\n", "", "---- wall (ms) ----", "---- CPU (ms) -----", "ours/bare wall, paired");
    std::printf("%-22s %6s %9s %9s %9s %9s %9s  %12s  %s\n", "pair", "rounds", "ours", "bare", "ours", "bare",
                "median", "p10-p90", "goal");
    for (const Pair &pair : pairs)
        printPair(pair);

    std::printf("\nours: socialctl twitter|facebook get KEY, twitter|facebook status, twitter set KEY=VALUE\n"
                "      (alternately false and true), --help; ag-tool: get-account %s bool:%s\n"
                "bare: bench-bare-account get|status|set twitter|facebook [KEY|KEY=VALUE]; for --help and\n"
                "      ag-tool, bench-bare-account's twitter get\n",
                qPrintable(twitterId), qPrintable(TwitterKey));
    std::printf("shared libraries mapped (ldd): socialctl %d, bench-bare-account %d, ag-tool %d\n\n",
                sharedLibraries(socialctl), sharedLibraries(bareProgram), sharedLibraries(agTool));
    for (const Pair &pair : pairs) {
        if (pair.kind != Kind::Reference)
            bench.report(pair.name, goalOf(pair), pair.wall);
    }
}

void declare(BenchOptions &options)
{
    options.addText(QStringLiteral("socialctl"), QStringLiteral("The socialctl to time (default: this build's)."),
                    QStringLiteral("PATH"), QStringLiteral(SOCIALCTL_PROGRAM));
}

} // namespace

BENCH_MAIN(About, Bench::Sandboxed, declare, run)
