// Cost of the Twitter library's bus surfaces against bare QtDBus doing the
// same transport, measured side by side in one run on the private session bus
// of a Sandbox.
//
//   bench_twbus                 full run, prints medians, rates and ratios
//   bench_twbus --quick         fewer calls and batches (a smoke run; noisier)
//   --rounds=N                  entry calls per side (default 4000, --quick 800)
//   --requests=N                daemon requests per batch (default 500)
//   --batches=N                 batches per side (default 10, --quick 3)
//   --script=PATH               what TWLINK_DAEMON_START_SCRIPT names (default: a
//                               two-line sh script in the sandbox that exits 0)
//
// 1. Entry call round trip. This process calls showItem(s) on
//    com.brask.twitter.eventfeed /EventFeedMessage, served by TwMeego::TwUiMeego
//    in a twbus-server --ours process (receiver connected to showFeedItem), and
//    waits for the reply; the bare side makes the same call to
//    com.example.bench.eventfeed, served by twbus-server --bare: the adaptor
//    generated from the same interface description, its parent's showItem()
//    returning at once. Calls alternate between the two.
//
// 2. Daemon requests per second. TwMeego::TwFeedsMeego::refreshedNewsFeed()
//    (start script started detached, then "refreshEventFeed" sent through the
//    generated proxy, reply dropped) against a bare asyncCall of the same
//    method, reply dropped; beside them the script start alone
//    (QProcess::startDetached) and both bare steps in turn, to tell where our
//    time goes. The receiver is chirpdesk-double, the client daemon's
//    stand-in (com.brask.chirpdesk at /chirpdesk), recording each call as a line
//    of its log; a batch ends when every call of it is there. The script
//    processes come back to this process (a subreaper) and are reaped between
//    batches.
//
// The sandbox bus has the phone's limit of pending replies per connection.
// Both servers and this process drop Qt's debug, info and
// warning messages in a message handler (QuietLog): the log lines are built,
// as they are part of our path, but not written anywhere.

#include "childprocess.h"
#include "quietlog.h"
#include "sandbox.h"
#include "timing.h"
#include "twfeedsmeego.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString EntryName = QStringLiteral("com.brask.twitter.eventfeed");
const QString BareEntryName = QStringLiteral("com.example.bench.eventfeed");
const QString EntryPath = QStringLiteral("/EventFeedMessage");
const QString EntryInterface = QStringLiteral("com.brask.twitter.eventfeed");
const QString EntryMethod = QStringLiteral("showItem");
const QString ItemId = QStringLiteral("1422094737394864128");

const QString DaemonName = QStringLiteral("com.brask.chirpdesk");
const QString DaemonPath = QStringLiteral("/chirpdesk");
const QString DaemonInterface = QStringLiteral("com.brask.chirpdesk");
const QString DaemonMethod = QStringLiteral("refreshEventFeed");

const QString ProbePath = QStringLiteral("/probe");
const QString ProbeInterface = QStringLiteral("com.example.bench.Probe");

using Clock = Timing::Clock;

// CPU time (ns) of this process, all threads.
double cpuNs()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// Minor page faults of this process so far: after a fork, each page the
// parent writes before the child has called exec is copied first.
long minorFaults()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// CPU time (ns) process \a pid has used so far, all its threads: QtDBus reads
// and writes the bus in a thread of its own.
double processCpuNs(qint64 pid)
{
    double total = 0;
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList tasks = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile file(taskDir + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            total += QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0).toDouble();
    }
    return total;
}

// ---------------------------------------------------------------------------
// The serving processes

// A twbus-server child, reached by its well-known name.
struct Server
{
    std::unique_ptr<ChildProcess> process;
    QString name;
    qint64 pid = 0;
};

bool startServer(Server &server, const char *mode, const QString &name, QString *error)
{
    server.name = name;
    server.process.reset(new ChildProcess);
    server.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.process->start(QStringLiteral(TWBUS_SERVER), {QLatin1String(mode)});
    while (!server.process->canReadLine()) {
        if (!server.process->waitForReadyRead(10000)) {
            *error = QStringLiteral("twbus-server %1 did not get ready: %2")
                         .arg(QLatin1String(mode), server.process->errorString());
            return false;
        }
    }
    if (server.process->readLine().trimmed() != "ready") {
        *error = QStringLiteral("twbus-server %1 said something else than \"ready\"").arg(QLatin1String(mode));
        return false;
    }
    server.pid = server.process->processId();
    return true;
}

// Asks the server's probe; false if it does not answer.
bool probe(const Server &server, const char *method, qulonglong *value)
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(server.name, ProbePath, ProbeInterface, QLatin1String(method)));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    *value = reply.arguments().first().toULongLong();
    return true;
}

qulonglong received(const Server &server)
{
    qulonglong value = 0;
    return probe(server, "received", &value) ? value : ~0ull;
}

qulonglong droppedLogMessages(const Server &server)
{
    qulonglong value = 0;
    return probe(server, "droppedLogMessages", &value) ? value : ~0ull;
}

// ---------------------------------------------------------------------------
// 1. Entry call round trip

// One call of showItem on \a service, until its reply; the same for both sides.
Q_NEVER_INLINE bool entryCall(const QString &service)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, EntryPath, EntryInterface, EntryMethod);
    call << ItemId;
    return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

struct EntrySamples
{
    std::vector<double> ours, bare, ratios; // ns, ns, ours/bare of the same round
    double oursServerCpu = 0, bareServerCpu = 0; // ns, whole timed part
    int failures = 0;
};

// One call to each side, checked: both answer, our receiver got the item and
// our server built (and dropped) one log line for it.
bool sameWork(const Server &ours, const Server &bare)
{
    const qulonglong receivedBefore = received(ours), droppedBefore = droppedLogMessages(ours);
    if (!entryCall(ours.name) || !entryCall(bare.name)) {
        std::fprintf(stderr, "an entry call was not answered\n");
        return false;
    }
    const qulonglong receivedAfter = received(ours), droppedAfter = droppedLogMessages(ours);
    if (receivedAfter != receivedBefore + 1 || droppedAfter != droppedBefore + 1) {
        std::fprintf(stderr, "our server: %llu showFeedItem and %llu log messages for one call, not 1 and 1\n",
                     receivedAfter - receivedBefore, droppedAfter - droppedBefore);
        return false;
    }
    return true;
}

EntrySamples entryRounds(const Server &ours, const Server &bare, int rounds)
{
    EntrySamples s;
    auto timed = [&s](const QString &service, std::vector<double> &samples) {
        const Clock::time_point start = Clock::now();
        const bool answered = entryCall(service);
        samples.push_back(Timing::nsSince(start));
        s.failures += !answered;
    };
    const double oursCpu = processCpuNs(ours.pid), bareCpu = processCpuNs(bare.pid);
    // Ours first in even rounds, bare first in odd ones.
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            timed(ours.name, s.ours);
            timed(bare.name, s.bare);
        } else {
            timed(bare.name, s.bare);
            timed(ours.name, s.ours);
        }
        s.ratios.push_back(s.ours.back() / s.bare.back());
    }
    s.oursServerCpu = processCpuNs(ours.pid) - oursCpu;
    s.bareServerCpu = processCpuNs(bare.pid) - bareCpu;
    return s;
}

// ---------------------------------------------------------------------------
// 2. Daemon requests per second

// The start-script processes that ended and came to this process, which is
// their subreaper: started detached, they are orphaned at once. Reaped only
// those named \a comm (the script's file name, as the kernel keeps it).
int reapScripts(const QByteArray &comm)
{
    int reaped = 0;
    const pid_t self = getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = file.readAll();
        const int open = stat.indexOf('('), close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = stat.mid(close + 2).split(' '); // state, ppid, ...
        if (rest.size() < 2 || rest[0] != "Z" || rest[1].toInt() != self
            || stat.mid(open + 1, close - open - 1) != comm)
            continue;
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            ++reaped;
    }
    return reaped;
}

// Waits (untimed) until \a expected script processes ended and were reaped.
bool awaitScripts(int expected, const QByteArray &comm)
{
    int reaped = 0;
    const Clock::time_point start = Clock::now();
    while (reaped < expected) {
        reaped += reapScripts(comm);
        if (reaped >= expected)
            break;
        if (Timing::nsSince(start) > 20e9) {
            std::fprintf(stderr, "only %d of %d start scripts ended within 20 s\n", reaped, expected);
            return false;
        }
        QThread::msleep(2);
    }
    return true;
}

// The client daemon's stand-in, chirpdesk-double, recording each call it gets
// as one line of its log, written and flushed as the call arrives.
struct Daemon
{
    std::unique_ptr<ChildProcess> process;
    QFile log;
    qulonglong counted = 0; // lines of the log read so far
    qulonglong expected = 0; // calls sent to it so far

    // Reads what the daemon added to its log since last time.
    void readLog() { counted += qulonglong(log.readAll().count('\n')); }
};

// Every line of the daemon's log is a refreshEventFeed call without arguments.
bool checkLog(const QString &logPath, qulonglong expected)
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qulonglong lines = 0;
    while (!file.atEnd()) {
        const QJsonObject call = QJsonDocument::fromJson(file.readLine()).object();
        if (call.value(QStringLiteral("method")).toString() != DaemonMethod
            || !call.value(QStringLiteral("args")).toArray().isEmpty()) {
            std::fprintf(stderr, "the daemon recorded something else than %s(): line %llu\n",
                         qPrintable(DaemonMethod), lines + 1);
            return false;
        }
        ++lines;
    }
    return lines == expected;
}

bool startDaemon(Daemon &daemon, const QString &logPath, QString *error)
{
    daemon.process.reset(new ChildProcess);
    daemon.process->setProcessChannelMode(QProcess::ForwardedChannels);
    daemon.process->start(QStringLiteral(CHIRPDESK_DOUBLE), {QStringLiteral("--log"), logPath});
    if (!daemon.process->waitForStarted(10000)) {
        *error = QStringLiteral("chirpdesk-double did not start: ") + daemon.process->errorString();
        return false;
    }
    // It claims its name once it serves its object.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const Clock::time_point start = Clock::now();
    while (!bus->isServiceRegistered(DaemonName).value()) {
        if (daemon.process->state() == QProcess::NotRunning || Timing::nsSince(start) > 10e9) {
            *error = QStringLiteral("chirpdesk-double does not own %1").arg(DaemonName);
            return false;
        }
        QThread::msleep(5);
    }
    daemon.log.setFileName(logPath);
    if (!daemon.log.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the daemon's log %1").arg(logPath);
        return false;
    }
    return true;
}

// Waits until the daemon has recorded every call sent to it, reading its log
// as it grows; a call is complete once it is there.
bool awaitCounted(Daemon &daemon)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        daemon.readLog();
        if (daemon.counted == daemon.expected)
            return true;
        if (daemon.counted > daemon.expected || Timing::nsSince(start) > 20e9) {
            std::fprintf(stderr, "the daemon recorded %llu calls, %llu were sent\n", daemon.counted,
                         daemon.expected);
            return false;
        }
        QThread::usleep(100);
    }
}

Q_NEVER_INLINE void oursRequests(TwMeego::TwFeedsMeego &feeds, int requests)
{
    for (int i = 0; i < requests; ++i)
        feeds.refreshedNewsFeed();
}

Q_NEVER_INLINE void bareRequests(int requests)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int i = 0; i < requests; ++i)
        bus.asyncCall(QDBusMessage::createMethodCall(DaemonName, DaemonPath, DaemonInterface, DaemonMethod));
}

// What TwDaemonRequest::startDaemon() does, alone.
Q_NEVER_INLINE void scriptStarts(const QString &script, int requests)
{
    for (int i = 0; i < requests; ++i)
        QProcess::startDetached(script, QStringList());
}

// Bare both: what ours does, written with QProcess and QtDBus directly.
Q_NEVER_INLINE void bareScriptAndCalls(const QString &script, int requests)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int i = 0; i < requests; ++i) {
        QProcess::startDetached(script, QStringList());
        bus.asyncCall(QDBusMessage::createMethodCall(DaemonName, DaemonPath, DaemonInterface, DaemonMethod));
    }
}

enum Side { Ours, Bare, ScriptOnly, BareBoth, Sides };
const char *const SideNames[Sides] = {"ours", "bare", "script", "both"};

struct RequestSamples
{
    std::vector<double> seconds[Sides]; // per batch
    std::vector<double> cpuSeconds[Sides]; // this process's CPU time, per batch
    std::vector<double> minorFaults[Sides]; // this process's, per batch

    // The median over the batches of the rate of \a side over that of \a other in the same round.
    double pairedRateRatio(Side side, Side other) const
    {
        std::vector<double> ratios;
        for (size_t batch = 0; batch < seconds[side].size(); ++batch)
            ratios.push_back(seconds[other][batch] / seconds[side][batch]);
        return Timing::median(ratios);
    }
};

// One batch of \a side: its requests, then, for ours and bare, until the
// daemon has counted them all; gives its wall time and this process's CPU
// time in seconds. The scripts that still run are waited for afterwards,
// untimed, so that the next batch has the machine to itself.
bool requestBatch(Side side, int requests, TwMeego::TwFeedsMeego &feeds, Daemon &daemon, const QString &script,
                  const QByteArray &comm, double *seconds, double *cpuSeconds)
{
    const double cpu = cpuNs();
    const Clock::time_point start = Clock::now();
    switch (side) {
    case Ours:
        oursRequests(feeds, requests);
        break;
    case Bare:
        bareRequests(requests);
        break;
    case ScriptOnly:
        scriptStarts(script, requests);
        break;
    default:
        bareScriptAndCalls(script, requests);
        break;
    }
    if (side != ScriptOnly) {
        daemon.expected += requests;
        if (!awaitCounted(daemon))
            return false;
    }
    *seconds = Timing::nsSince(start) / 1e9;
    *cpuSeconds = (cpuNs() - cpu) / 1e9;
    if (side != Bare && !awaitScripts(requests, comm))
        return false;
    // Replies to the dropped calls, untimed.
    QCoreApplication::processEvents();
    return true;
}

// The script the sandbox provides when none is given: what a start script
// does when the daemon runs already, minus the check.
QString writeTrivialScript(const QString &dir)
{
    const QString fileName = dir + QStringLiteral("/start_twitter_daemon.sh");
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\nexit 0\n") < 0)
        return QString();
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return fileName;
}

QString describeScript(const QString &script)
{
    QFile file(script);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(64);
        if (head.startsWith("#!"))
            return QStringLiteral("%1 (\"%2\")")
                .arg(script, QString::fromLatin1(head).trimmed().replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    }
    return script + QStringLiteral(" (an executable)");
}

} // namespace

int main(int argc, char **argv)
{
    Sandbox sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    QuietLog::install();
    QCoreApplication app(argc, argv);

    bool quickRun = false, usage = false;
    int rounds = 0, requests = 500, batches = 0;
    QString script;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            quickRun = true;
        else if (!std::strncmp(argv[i], "--rounds=", 9))
            rounds = std::atoi(argv[i] + 9);
        else if (!std::strncmp(argv[i], "--requests=", 11))
            requests = std::atoi(argv[i] + 11);
        else if (!std::strncmp(argv[i], "--batches=", 10))
            batches = std::atoi(argv[i] + 10);
        else if (!std::strncmp(argv[i], "--script=", 9))
            script = QString::fromLocal8Bit(argv[i] + 9);
        else
            usage = true;
    }
    if (usage || rounds < 0 || requests <= 0 || batches < 0) {
        std::fprintf(stderr,
                     "usage: %s [--quick] [--rounds=N] [--requests=N] [--batches=N] [--script=PATH]\n",
                     argv[0]);
        return 2;
    }
    if (rounds == 0)
        rounds = quickRun ? 800 : 4000;
    if (batches == 0)
        batches = quickRun ? 3 : 10;

    if (script.isEmpty())
        script = writeTrivialScript(sandbox.rootPath());
    if (script.isEmpty() || !QFileInfo(script).isExecutable()) {
        std::fprintf(stderr, "no executable start script \"%s\"\n", qPrintable(script));
        return 1;
    }
    script = QFileInfo(script).absoluteFilePath();
    qputenv("TWLINK_DAEMON_START_SCRIPT", QFile::encodeName(script));
    // The name a script process has in /proc: its file name, cut to 15 bytes.
    const QByteArray comm = QFile::encodeName(QFileInfo(script).fileName()).left(15);
    // The detached script processes come to this process when their parent
    // exits, to be reaped here: the machine's init may not reap them.
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("prctl(PR_SET_CHILD_SUBREAPER)");
        return 1;
    }

    QString error;
    Server ours, bare;
    Daemon daemon;
    const QString daemonLog = sandbox.rootPath() + QStringLiteral("/chirpdesk-calls.log");
    if (!startServer(ours, "--ours", EntryName, &error) || !startServer(bare, "--bare", BareEntryName, &error)
        || !startDaemon(daemon, daemonLog, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QuietLog::setQuiet(true);

    std::printf("Twitter bus surfaces: TwMeego::TwUiMeego and TwMeego::TwFeedsMeego vs bare QtDBus\n");
    std::printf("sandbox %s, %d CPUs, load average %s; one private session bus for everything,\n"
                "allowing 50000 pending replies per connection as the phone's session bus does\n",
                qPrintable(sandbox.rootPath()), QThread::idealThreadCount(), qPrintable(Timing::loadAverage()));
    std::printf("Qt debug/info/warning messages are dropped by a message handler in this process and in\n"
                "the servers (our showItem still builds its log line, nothing writes it out).\n\n");

    // ---- 1. Entry call round trip
    std::printf("1. Entry call round trip: showItem(\"%s\") on %s, waiting for the reply\n",
                qPrintable(ItemId), qPrintable(EntryPath));
    std::printf("   ours: %s, served by TwUiMeego in process %lld; a receiver on showFeedItem\n",
                qPrintable(EntryName), ours.pid);
    std::printf("   bare: %s, the adaptor generated from the same interface description,\n"
                "         its parent's showItem() returning at once, in process %lld\n",
                qPrintable(BareEntryName), bare.pid);
    const int warmup = 200;
    for (int i = 0; i < warmup; ++i) {
        if (!entryCall(ours.name) || !entryCall(bare.name)) {
            std::fprintf(stderr, "warm-up entry call not answered\n");
            return 1;
        }
    }
    if (!sameWork(ours, bare))
        return 1;
    std::printf("   checked: both answer; one call makes our receiver get showFeedItem once and our\n"
                "   server build (and drop) one log line\n");
    std::fflush(stdout);

    const qulonglong receivedBefore = received(ours);
    const EntrySamples e = entryRounds(ours, bare, rounds);
    const qulonglong receivedAfter = received(ours);
    if (e.failures || receivedAfter - receivedBefore != qulonglong(rounds)) {
        std::fprintf(stderr, "%d entry calls failed; our receiver got %llu of %d\n", e.failures,
                     receivedAfter - receivedBefore, rounds);
        return 1;
    }
    const double oursUs = Timing::median(e.ours) / 1e3, bareUs = Timing::median(e.bare) / 1e3;
    const double entryRatio = oursUs / bareUs, pairedRatio = Timing::median(e.ratios);
    std::printf("\n   %d calls per side, alternating, after %d warm-up calls each\n", rounds, warmup);
    std::printf("   %16s %10s %10s %10s %9s\n", "", "ours (us)", "bare (us)", "ours/bare", "(paired)");
    std::printf("   %16s %10.1f %10.1f %9.3fx %8.3fx\n", "round trip", oursUs, bareUs, entryRatio, pairedRatio);
    std::printf("   %16s %4.0f-%-5.0f %4.0f-%-5.0f   (25th-75th percentile)\n", "spread",
                Timing::quantile(e.ours, 0.25) / 1e3, Timing::quantile(e.ours, 0.75) / 1e3, Timing::quantile(e.bare, 0.25) / 1e3,
                Timing::quantile(e.bare, 0.75) / 1e3);
    const double oursCpuUs = e.oursServerCpu / rounds / 1e3, bareCpuUs = e.bareServerCpu / rounds / 1e3;
    std::printf("   %16s %10.1f %10.1f %9.3fx   (mean, all threads of the server)\n", "server CPU/call",
                oursCpuUs, bareCpuUs, oursCpuUs / bareCpuUs);
    const double entryTarget = 1.10;
    std::printf("   Target ours/bare <= %.2f: %.3fx %s\n\n", entryTarget, entryRatio,
                entryRatio <= entryTarget ? "ok" : "OVER");
    std::fflush(stdout);

    // ---- 2. Daemon requests per second
    TwMeego::TwFeedsMeego feeds;
    std::printf("2. Daemon requests: \"%s\" to %s %s, served by chirpdesk-double\n"
                "   (process %lld), which records each call as a line of its log;\n"
                "   TWLINK_DAEMON_START_SCRIPT=%s\n",
                qPrintable(DaemonMethod), qPrintable(DaemonName), qPrintable(DaemonPath),
                daemon.process->processId(), qPrintable(describeScript(script)));
    std::printf("   ours:   TwFeedsMeego::refreshedNewsFeed() (script started detached + call by the proxy)\n"
                "   bare:   QDBusConnection::asyncCall of the same method, no script\n"
                "   script: QProcess::startDetached(script) alone, what ours starts with\n"
                "   both:   QProcess::startDetached(script), then the bare call: ours written directly\n"
                "   A batch is %d requests, timed until the daemon has recorded all of them, or for\n"
                "   script until the last start returned; replies are dropped.\n",
                requests);
    std::fflush(stdout);

    // Warm-up: one small batch per side.
    double warmSeconds = 0, warmCpuSeconds = 0;
    for (int side = 0; side < Sides; ++side) {
        if (!requestBatch(Side(side), 20, feeds, daemon, script, comm, &warmSeconds, &warmCpuSeconds))
            return 1;
    }
    RequestSamples r;
    const Side forward[Sides] = {Ours, Bare, ScriptOnly, BareBoth};
    const Side backward[Sides] = {BareBoth, ScriptOnly, Bare, Ours};
    for (int batch = 0; batch < batches; ++batch) {
        const Side *order = batch % 2 == 0 ? forward : backward;
        for (int i = 0; i < Sides; ++i) {
            double seconds = 0, cpuSeconds = 0;
            const long faults = minorFaults();
            if (!requestBatch(order[i], requests, feeds, daemon, script, comm, &seconds, &cpuSeconds))
                return 1;
            r.minorFaults[order[i]].push_back(double(minorFaults() - faults));
            r.seconds[order[i]].push_back(seconds);
            r.cpuSeconds[order[i]].push_back(cpuSeconds);
        }
    }
    double perRequestUs[Sides], rate[Sides], cpuPerRequestUs[Sides], faultsPerRequest[Sides];
    for (int side = 0; side < Sides; ++side) {
        const double seconds = Timing::median(r.seconds[side]);
        rate[side] = requests / seconds;
        perRequestUs[side] = seconds / requests * 1e6;
        cpuPerRequestUs[side] = Timing::median(r.cpuSeconds[side]) / requests * 1e6;
        faultsPerRequest[side] = Timing::median(r.minorFaults[side]) / requests;
    }
    std::printf("\n   %d batches of %d per side, order rotating, after a warm-up batch of 20 each;\n"
                "   medians over the batches\n",
                batches, requests);
    std::printf("   %8s %11s %11s %13s %13s %16s\n", "", "requests/s", "us/request", "CPU us/req",
                "faults/req", "batches (ms)");
    for (int side = 0; side < Sides; ++side)
        std::printf("   %8s %11.0f %11.1f %13.1f %13.1f %7.1f-%-8.1f\n", SideNames[side], rate[side],
                    perRequestUs[side], cpuPerRequestUs[side], faultsPerRequest[side],
                    Timing::quantile(r.seconds[side], 0.0) * 1e3, Timing::quantile(r.seconds[side], 1.0) * 1e3);
    std::printf("   (CPU time and minor page faults of this process, not of the script processes;\n"
                "   batches: fastest-slowest)\n");
    std::printf("   ours/bare rate: %.4fx (paired %.4fx): the bare calls complete %.0fx as fast\n",
                rate[Ours] / rate[Bare], r.pairedRateRatio(Ours, Bare), rate[Bare] / rate[Ours]);
    std::printf("   ours/both rate: %.3fx (paired %.3fx): ours against the same two steps written directly\n",
                rate[Ours] / rate[BareBoth], r.pairedRateRatio(Ours, BareBoth));
    std::printf("   Process start: a request of ours takes %.1f us more than a bare call, %.1f%% of its time\n"
                "   (paired %.1f%%). The script start alone takes %.1f us, %.0f%% of ours (paired %.0f%%).\n"
                "   In this process's CPU time: the start alone %.1f us, a bare call %.1f us, ours %.1f us:\n"
                "   followed by a call, as in ours and both, a start costs %.0f us more and %.0f more page\n"
                "   faults (copy-on-write after fork() while the bus thread works).\n",
                perRequestUs[Ours] - perRequestUs[Bare], 100 * (1 - perRequestUs[Bare] / perRequestUs[Ours]),
                100 * (1 - r.pairedRateRatio(Ours, Bare)), perRequestUs[ScriptOnly],
                100 * perRequestUs[ScriptOnly] / perRequestUs[Ours], 100 * r.pairedRateRatio(Ours, ScriptOnly),
                cpuPerRequestUs[ScriptOnly], cpuPerRequestUs[Bare], cpuPerRequestUs[Ours],
                cpuPerRequestUs[Ours] - cpuPerRequestUs[ScriptOnly] - cpuPerRequestUs[Bare],
                faultsPerRequest[Ours] - faultsPerRequest[ScriptOnly] - faultsPerRequest[Bare]);
    if (!checkLog(daemonLog, daemon.expected)) {
        std::fprintf(stderr, "the daemon's log does not hold the %llu calls sent\n", daemon.expected);
        return 1;
    }
    std::printf("   checked: the daemon's log holds the %llu calls sent, each refreshEventFeed()\n",
                daemon.expected);

    std::printf("\n%lu log messages dropped here, %llu in our entry server; load average now %s\n",
                QuietLog::dropped(), droppedLogMessages(ours), qPrintable(Timing::loadAverage()));
    if (std::abs(entryRatio / pairedRatio - 1) > 0.05)
        std::printf("The entry ratio of the medians and the paired ratio differ by more than 5%%: the\n"
                    "machine was busy during the run; run it again on a quiet one.\n");
    return 0;
}
