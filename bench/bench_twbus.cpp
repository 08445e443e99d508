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
// 1. Entry call round trip. This process calls showItem(s) on the eventfeed
//    entry service's name and object, served by TwMeego::TwUiMeego
//    in a busbench-server --ours=twitter process (receiver connected to
//    showFeedItem), and waits for the reply; the bare side makes the same call
//    to com.example.bench.eventfeed, served by busbench-server --bare=twitter:
//    the adaptor generated from the same interface description, its parent's
//    showItem() returning at once. Calls alternate between the two.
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

#include "busbench.h"
#include "quietlog.h"
#include "sandbox.h"
#include "timing.h"
#include "twentryservices.h"
#include "twfeedsmeego.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The entry service's name is also its interface's.
const QString EntryName = QLatin1String(TwEntryServices::Rows[TwEntryServices::Eventfeed].name);
const QString BareEntryName = QStringLiteral("com.example.bench.eventfeed");
const QString EntryPath = QLatin1String(TwEntryServices::Rows[TwEntryServices::Eventfeed].path);
const QString ItemId = QStringLiteral("1422094737394864128");

const QString DaemonName = QStringLiteral("com.brask.chirpdesk");
const QString DaemonPath = QStringLiteral("/chirpdesk");
const QString DaemonInterface = QStringLiteral("com.brask.chirpdesk");
const QString DaemonMethod = QStringLiteral("refreshEventFeed");


using Clock = Timing::Clock;

// Minor page faults of this process so far: after a fork, each page the
// parent writes before the child has called exec is copied first.
long minorFaults()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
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
bool requestBatch(Side side, int requests, TwMeego::TwFeedsMeego &feeds, RecordingDouble &daemon, const QString &script,
                  const QByteArray &comm, double *seconds, double *cpuSeconds)
{
    const double cpu = Timing::processCpuNs();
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
        if (!daemon.awaitCounted())
            return false;
    }
    *seconds = Timing::nsSince(start) / 1e9;
    *cpuSeconds = (Timing::processCpuNs() - cpu) / 1e9;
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

    BusBenchOptions options;
    if (!options.parse(argc, argv, true))
        return 2;
    QString script = options.script;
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
    BusServer ours, bare;
    RecordingDouble daemon;
    const QString daemonLog = sandbox.rootPath() + QStringLiteral("/chirpdesk-calls.log");
    if (!ours.start(QStringLiteral("--ours=twitter"), EntryName, &error)
        || !bare.start(QStringLiteral("--bare=twitter"), BareEntryName, &error)
        || !daemon.start(QStringLiteral(CHIRPDESK_DOUBLE), DaemonName, daemonLog, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QuietLog::setQuiet(true);

    printBusHeader("Twitter bus surfaces: TwMeego::TwUiMeego and TwMeego::TwFeedsMeego vs bare QtDBus",
                   sandbox.rootPath(), "our showItem still builds its log line, nothing writes it out");

    // ---- 1. Entry call round trip
    const EntryCall showItem{EntryPath, EntryName, QStringLiteral("showItem"), {ItemId}};
    printEntryCall(QStringLiteral("1."), showItem, ours, "TwUiMeego", "showFeedItem", bare);
    if (!measureEntryCall(ours, bare, showItem, options.rounds, 1.10))
        return 1;
    std::printf("\n");

    // ---- 2. Daemon requests per second
    TwMeego::TwFeedsMeego feeds;
    std::printf("2. Daemon requests: \"%s\" to %s %s, served by chirpdesk-double\n"
                "   (process %lld), which records each call as a line of its log;\n"
                "   TWLINK_DAEMON_START_SCRIPT=%s\n",
                qPrintable(DaemonMethod), qPrintable(DaemonName), qPrintable(DaemonPath),
                daemon.pid, qPrintable(describeScript(script)));
    std::printf("   ours:   TwFeedsMeego::refreshedNewsFeed() (script started detached + call by the proxy)\n"
                "   bare:   QDBusConnection::asyncCall of the same method, no script\n"
                "   script: QProcess::startDetached(script) alone, what ours starts with\n"
                "   both:   QProcess::startDetached(script), then the bare call: ours written directly\n"
                "   A batch is %d requests, timed until the daemon has recorded all of them, or for\n"
                "   script until the last start returned; replies are dropped.\n",
                options.requests);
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
    for (int batch = 0; batch < options.batches; ++batch) {
        const Side *order = batch % 2 == 0 ? forward : backward;
        for (int i = 0; i < Sides; ++i) {
            double seconds = 0, cpuSeconds = 0;
            const long faults = minorFaults();
            if (!requestBatch(order[i], options.requests, feeds, daemon, script, comm, &seconds, &cpuSeconds))
                return 1;
            r.minorFaults[order[i]].push_back(double(minorFaults() - faults));
            r.seconds[order[i]].push_back(seconds);
            r.cpuSeconds[order[i]].push_back(cpuSeconds);
        }
    }
    double perRequestUs[Sides], rate[Sides], cpuPerRequestUs[Sides], faultsPerRequest[Sides];
    for (int side = 0; side < Sides; ++side) {
        const double seconds = Timing::median(r.seconds[side]);
        rate[side] = options.requests / seconds;
        perRequestUs[side] = seconds / options.requests * 1e6;
        cpuPerRequestUs[side] = Timing::median(r.cpuSeconds[side]) / options.requests * 1e6;
        faultsPerRequest[side] = Timing::median(r.minorFaults[side]) / options.requests;
    }
    std::printf("\n   %d batches of %d per side, order rotating, after a warm-up batch of 20 each;\n"
                "   medians over the batches\n",
                options.batches, options.requests);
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
    if (!daemon.checkLog(DaemonMethod, {}))
        return 1;
    std::printf("   checked: the daemon's log holds the %llu calls sent, each refreshEventFeed()\n",
                daemon.expected);

    std::printf("\n%lu log messages dropped here, %llu in our entry server; load average now %s\n",
                QuietLog::dropped(), ours.droppedLogMessages(), qPrintable(Timing::loadAverage()));
    return 0;
}
