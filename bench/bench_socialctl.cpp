// socialctl's account verbs as whole processes, started as a user starts them,
// against bench-bare-account, a plain Qt + libaccounts-qt program that gives
// the same answers with the least work. For a short command the cost is mostly
// loading and starting the program: both sides pay it inside the timed window.
//
//   bench_socialctl                    40 rounds per pair
//   bench_socialctl --quick            10 rounds (a smoke run; numbers are noisier)
//   bench_socialctl --rounds N         N rounds per pair
//   bench_socialctl --socialctl PATH   times another socialctl, e.g. an installed one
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

#include "accountbench.h"
#include "quietlog.h"
#include "sandbox.h"
#include "timing.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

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

const QString TwitterProvider = QStringLiteral("twitter");
const QString FacebookProvider = QStringLiteral("facebook");
const QString TwitterName = QStringLiteral("Bench Twitter");
const QString FacebookName = QStringLiteral("Bench Facebook");
const QString TwitterKey = QStringLiteral("tw-notif-msg");
const QString FacebookKey = QStringLiteral("fb-notif-msg");

// Goals, for the median of the paired wall-time ratios.
const double VerbGoal = 1.3; // an account verb against the bare answer: at most this
const double HelpGoal = 1.0; // --help against the bare get: below this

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
    std::vector<QByteArray> bytes;
    for (const QString &arg : command)
        bytes.push_back(QFile::encodeName(arg));
    std::vector<char *> argv;
    for (QByteArray &arg : bytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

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
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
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

enum class Goal { Verb, CheaperThanRead, Reference };

struct Pair
{
    QString name;
    Goal goal;
    Side ours, bare;
    PairedSamples wall, cpu;

    bool met() const
    {
        return goal == Goal::Verb ? wall.pairedRatio() <= VerbGoal : wall.pairedRatio() < HelpGoal;
    }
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
// which flips after each, so that every write changes the stored value. Empty
// when every run answered, else the first failure.
QString measure(Pair &pair, int rounds, bool &value)
{
    for (int round = -WarmupRounds; round < rounds; ++round) {
        ProcessRun ours, bare;
        QString failure;
        const auto run = [&](const Side &side, ProcessRun *result) {
            if (failure.isEmpty())
                failure = runSide(side, value, result);
            if (side.writes)
                value = !value;
        };
        if (round % 2 == 0) {
            run(pair.ours, &ours);
            run(pair.bare, &bare);
        } else {
            run(pair.bare, &bare);
            run(pair.ours, &ours);
        }
        if (!failure.isEmpty())
            return failure;
        if (round < 0)
            continue;
        pair.wall.ours.push_back(ours.wallNs);
        pair.wall.bare.push_back(bare.wallNs);
        pair.wall.ratios.push_back(ours.wallNs / bare.wallNs);
        pair.cpu.ours.push_back(ours.cpuNs);
        pair.cpu.bare.push_back(bare.cpuNs);
        pair.cpu.ratios.push_back(ours.cpuNs / bare.cpuNs);
    }
    return QString();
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

void printPair(const Pair &pair)
{
    const std::vector<double> &ratios = pair.wall.ratios;
    QString verdict = QStringLiteral("(reference)");
    if (pair.goal != Goal::Reference) {
        verdict = QStringLiteral("%1 %2x  %3")
                      .arg(QLatin1String(pair.goal == Goal::Verb ? "<=" : "<"))
                      .arg(pair.goal == Goal::Verb ? VerbGoal : HelpGoal, 0, 'f', 2)
                      .arg(QLatin1String(pair.met() ? "ok" : "OVER"));
    }
    std::printf("%-22s %6d %9.2f %9.2f %9.2f %9.2f %8.2fx  %5.2f-%5.2fx  %s\n", qPrintable(pair.name),
                pair.wall.rounds(), pair.wall.oursMedian() / 1e6, pair.wall.bareMedian() / 1e6,
                pair.cpu.oursMedian() / 1e6, pair.cpu.bareMedian() / 1e6, pair.wall.pairedRatio(),
                Timing::quantile(ratios, 0.1), Timing::quantile(ratios, 0.9), qPrintable(verdict));
}

} // namespace

int main(int argc, char **argv)
{
    QuietLog::install();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_socialctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SOCIAL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times socialctl's account verbs and --help as whole processes against bench-bare-account,\n"
        "the least plain Qt + libaccounts-qt program giving the same answers, in a private sandbox."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption quickOption(QStringLiteral("quick"), QStringLiteral("Fewer rounds (a smoke run)."));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds per pair (default 40)."),
                                          QStringLiteral("N"));
    const QCommandLineOption socialctlOption(QStringLiteral("socialctl"),
                                             QStringLiteral("The socialctl to time (default: this build's)."),
                                             QStringLiteral("PATH"), QStringLiteral(SOCIALCTL_PROGRAM));
    parser.addOptions({quickOption, roundsOption, socialctlOption});
    parser.process(app);

    const auto usageError = [](const QString &message) {
        std::fprintf(stderr, "bench_socialctl: %s\n", qPrintable(message));
        return 2;
    };
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
    int rounds = parser.isSet(quickOption) ? 10 : 40;
    if (parser.isSet(roundsOption)) {
        bool ok = false;
        rounds = parser.value(roundsOption).toInt(&ok);
        if (!ok || rounds < 1)
            return usageError(QStringLiteral("--rounds needs a positive number"));
    }
    const QFileInfo socialctlFile(parser.value(socialctlOption));
    if (!socialctlFile.isFile() || !socialctlFile.isExecutable())
        return usageError(QStringLiteral("%1 is not an executable file").arg(socialctlFile.filePath()));
    const QString socialctl = socialctlFile.absoluteFilePath();
    const QString bareProgram = QStringLiteral(BARE_ACCOUNT_PROGRAM);
    const QString agTool = QStandardPaths::findExecutable(QStringLiteral("ag-tool"));
    if (agTool.isEmpty())
        return usageError(QStringLiteral("ag-tool is not on PATH (Debian package libaccounts-glib-tools)"));

    Sandbox sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    QuietLog::setQuiet(true);
    const QString root = sandbox.rootPath();

    BenchStore store(root + QStringLiteral("/store"));
    if (!addAccount(store, TwitterProvider, TwitterName,
                    {{QStringLiteral("events"), true}, {QStringLiteral("tw-notif-main"), true}, {TwitterKey, false}})
        || !addAccount(store, FacebookProvider, FacebookName,
                       {{QStringLiteral("fb-notif-main"), true}, {FacebookKey, false}}))
        return 1;
    const Accounts::AccountIdList twitterIds = store.typedList(QStringLiteral("social"));
    if (twitterIds.size() != 1) {
        std::fprintf(stderr, "the store lists %d Twitter accounts instead of one\n", int(twitterIds.size()));
        return 1;
    }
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
        {QStringLiteral("twitter get"), Goal::Verb, oursTwitterGet, bareTwitterGet, {}, {}},
        {QStringLiteral("facebook get"), Goal::Verb,
         ours({FacebookProvider, QStringLiteral("get"), FacebookKey}, {facebookRead, true}),
         bare({QStringLiteral("get"), FacebookProvider, FacebookKey}, {facebookRead, true}), {}, {}},
        {QStringLiteral("twitter status"), Goal::Verb,
         ours({TwitterProvider, QStringLiteral("status")}, {TwitterName, false}),
         bare({QStringLiteral("status"), TwitterProvider}, {TwitterName, false}), {}, {}},
        {QStringLiteral("facebook status"), Goal::Verb,
         ours({FacebookProvider, QStringLiteral("status")}, {FacebookName, false}),
         bare({QStringLiteral("status"), FacebookProvider}, {FacebookName, false}), {}, {}},
        {QStringLiteral("twitter set"), Goal::Verb, oursTwitterSet, bareTwitterSet, {}, {}},
        {QStringLiteral("--help vs bare get"), Goal::CheaperThanRead,
         ours({QStringLiteral("--help")}, {QStringLiteral("socialctl"), false}), bareTwitterGet, {}, {}},
        {QStringLiteral("ag-tool vs bare get"), Goal::Reference,
         Side{{agTool, QStringLiteral("get-account"), twitterId, QStringLiteral("bool:") + TwitterKey},
              {TwitterKey + QStringLiteral(" = 0"), true}, agToolErrors},
         bareTwitterGet, {}, {}},
    };

    std::printf("socialctl start-up: account verbs as whole processes vs bare libaccounts-qt\n");
    std::printf("sandbox %s, %d CPUs, load %s; %d rounds per pair after %d warm-up rounds,\n"
                "ours and bare alternate in every round\n",
                qPrintable(root), QThread::idealThreadCount(), qPrintable(Timing::loadAverage()), rounds,
                WarmupRounds);
    std::printf("ours: %s\nbare: %s\n", qPrintable(socialctl), qPrintable(bareProgram));
    std::printf("store: Twitter account %s \"%s\", Facebook account \"%s\", both enabled; %s and %s false\n\n",
                qPrintable(twitterId), qPrintable(TwitterName), qPrintable(FacebookName), qPrintable(TwitterKey),
                qPrintable(FacebookKey));
    std::fflush(stdout);

    // Both sides answer, and each side's write is read back by the other;
    // the store is left as it was made.
    const QList<QPair<Side, bool>> checks = {
        {oursTwitterSet, true},
        {bareTwitterGet.expecting(TwitterKey + QStringLiteral("=true")), false},
        {bareTwitterSet, false},
        {oursTwitterGet, false},
    };
    for (const Pair &pair : pairs) {
        for (const Side &side : {pair.ours, pair.bare}) {
            if (side.writes)
                continue;
            ProcessRun run;
            const QString failure = runSide(side, false, &run);
            if (!failure.isEmpty()) {
                std::fprintf(stderr, "%s: the sides do not agree: %s\n", qPrintable(pair.name), qPrintable(failure));
                return 1;
            }
        }
    }
    for (const auto &check : checks) {
        ProcessRun run;
        const QString failure = runSide(check.first, check.second, &run);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "a write is not read back by the other side: %s\n", qPrintable(failure));
            return 1;
        }
    }

    bool value = true; // the stored one is false: every write changes it
    for (Pair &pair : pairs) {
        const QString failure = measure(pair, rounds, value);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(pair.name), qPrintable(failure));
            return 1;
        }
    }

    std::printf("%30s%-20s%-20s%s\n", "", "---- wall (ms) ----", "---- CPU (ms) -----", "ours/bare wall, paired");
    std::printf("%-22s %6s %9s %9s %9s %9s %9s  %12s  %s\n", "pair", "rounds", "ours", "bare", "ours", "bare",
                "median", "p10-p90", "goal");
    int over = 0;
    for (const Pair &pair : pairs) {
        printPair(pair);
        over += pair.goal != Goal::Reference && !pair.met() ? 1 : 0;
    }

    std::printf("\nours: socialctl twitter|facebook get KEY, twitter|facebook status, twitter set KEY=VALUE\n"
                "      (alternately false and true), --help; ag-tool: get-account %s bool:%s\n"
                "bare: bench-bare-account get|status|set twitter|facebook [KEY|KEY=VALUE]; for --help and\n"
                "      ag-tool, bench-bare-account's twitter get\n",
                qPrintable(twitterId), qPrintable(TwitterKey));
    std::printf("shared libraries mapped (ldd): socialctl %d, bench-bare-account %d, ag-tool %d\n",
                sharedLibraries(socialctl), sharedLibraries(bareProgram), sharedLibraries(agTool));
    std::printf("\nGoal: each account verb <= %.2fx bare, socialctl --help < %.2fx the bare get (median of the\n"
                "paired wall-time ratios). %s; %lu log messages dropped in this process\n",
                VerbGoal, HelpGoal,
                over ? qPrintable(QStringLiteral("%1 pair(s) OVER the goal").arg(over)) : "All pairs within the goal",
                QuietLog::dropped());
    return 0;
}
