// Cost of the Twitter library's bus surfaces against bare QtDBus doing the
// same transport, measured side by side in one run on the private session bus
// of a Sandbox.
//
//   --rounds N      entry calls per side (default 4000, --quick 800)
//   --requests N    daemon requests per batch (default 500)
//   --batches N     batches per side (default 10, --quick 3)
//   --script PATH   what TWLINK_DAEMON_START_SCRIPT names (default: a
//                   two-line sh script in the sandbox that exits 0)
//   --load-runs N   runs per side of step 2 (default 7, --quick 3)
//   --window MS     timed part of each run of step 2 (default 1000, --quick 500)
//
// 1. Entry call round trip. This process calls showItem(s) on the eventfeed
//    entry service's name and object, served by TwMeego::TwUiMeego
//    in a busbench-server --ours=twitter process (receiver connected to
//    showFeedItem), and waits for the reply; the bare side makes the same call
//    to com.example.bench.eventfeed, served by busbench-server --bare=twitter:
//    the adaptor generated from the same interface description, its parent's
//    showItem() returning at once. Calls alternate between the two.
//
// 2. The same call under 8 and 32 concurrent callers, each a process with a
//    session connection of its own calling back to back (EntryLoad): the
//    throughput and the median and 99th percentile round trip of each side,
//    runs of ours and bare alternating; the goal is on the 99th percentile.
//
// 3. Daemon requests per second. TwMeego::TwFeedsMeego::refreshedNewsFeed()
//    (start script started detached, then "refreshEventFeed" sent through the
//    generated proxy, reply dropped) against both steps written directly
//    (QProcess::startDetached, then a bare asyncCall of the same method, reply
//    dropped): the least work with the same effect. Beside them the bare call
//    alone and the script start alone, to tell where our time goes. The
//    receiver is chirpdesk-double, the client daemon's stand-in
//    (com.brask.chirpdesk at /chirpdesk), recording each call as a line of its
//    log; a batch ends when every call of it is there. The script
//    processes come back to this process (a subreaper) and are reaped between
//    batches.
//
// The sandbox bus has the phone's limit of pending replies per connection.
// Both servers and this process drop Qt's debug, info and
// warning messages in a message handler (QuietLog): the log lines are built,
// as they are part of our path, but not written anywhere.

#include "bench.h"
#include "busserver.h"
#include "entrycall.h"
#include "entryload.h"
#include "recordingdouble.h"
#include "requestbatches.h"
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

#include <cstdio>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char About[] =
    "Twitter bus surfaces: TwMeego::TwUiMeego and TwMeego::TwFeedsMeego vs bare QtDBus\n"
    "1. an entry call's round trip (showItem) against the adaptor generated from the same interface\n"
    "description, 2. the same under 8 and 32 concurrent callers; 3. daemon requests (start script +\n"
    "refreshEventFeed) against the same two steps written directly, on the private session bus of a\n"
    "sandbox.";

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
// 3. Daemon requests per second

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

enum Side { Ours, BareBoth, Bare, ScriptOnly, Sides };
const char *const SideNames[Sides] = {"ours", "both", "bare", "script"};

// What a batch cost this process besides its wall time.
struct BatchCost
{
    double cpuNs = 0;
    double minorFaults = 0;
};

// The daemon requests of every side, and what their last batches cost.
struct Requests
{
    TwMeego::TwFeedsMeego &feeds;
    RecordingDouble &daemon;
    QString script;
    QByteArray comm;
    int count;
    BatchCost last[Sides];

    // One batch of \a side as a Run: its requests, then, for all but the
    // script alone, until the daemon has recorded them all. The scripts that
    // still run are waited for afterwards, untimed, so that the next batch
    // has the machine to itself.
    PairedSamples::Run batch(Side side)
    {
        return [this, side] {
            const long faults = minorFaults();
            const double cpu = Timing::processCpuNs();
            const Clock::time_point start = Clock::now();
            switch (side) {
            case Ours:
                oursRequests(feeds, count);
                break;
            case Bare:
                bareRequests(count);
                break;
            case ScriptOnly:
                scriptStarts(script, count);
                break;
            default:
                bareScriptAndCalls(script, count);
                break;
            }
            if (side != ScriptOnly) {
                daemon.expected += count;
                Bench::check(daemon.awaitCounted(), QStringLiteral("the daemon did not record a batch"));
            }
            const double ns = Timing::nsSince(start);
            last[side] = {Timing::processCpuNs() - cpu, double(minorFaults() - faults)};
            if (side != Bare)
                Bench::check(awaitScripts(count, comm), QStringLiteral("the start scripts did not end"));
            // Replies to the dropped calls, untimed.
            QCoreApplication::processEvents();
            return ns;
        };
    }
};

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

void run(Bench &bench)
{
    QString script = bench.options().text(QStringLiteral("script"));
    if (script.isEmpty())
        script = writeTrivialScript(bench.root());
    Bench::check(!script.isEmpty() && QFileInfo(script).isExecutable(),
                 QStringLiteral("no executable start script \"%1\"").arg(script));
    script = QFileInfo(script).absoluteFilePath();
    qputenv("TWLINK_DAEMON_START_SCRIPT", QFile::encodeName(script));
    // The name a script process has in /proc: its file name, cut to 15 bytes.
    const QByteArray comm = QFile::encodeName(QFileInfo(script).fileName()).left(15);
    // The detached script processes come to this process when their parent
    // exits, to be reaped here: the machine's init may not reap them.
    Bench::check(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0, QStringLiteral("prctl(PR_SET_CHILD_SUBREAPER) failed"));

    QString error;
    BusServer ours, bare;
    RecordingDouble daemon;
    const QString daemonLog = bench.root() + QStringLiteral("/chirpdesk-calls.log");
    Bench::check(ours.start(QStringLiteral("--ours=twitter"), EntryName, &error)
                     && bare.start(QStringLiteral("--bare=twitter"), BareEntryName, &error)
                     && daemon.start(QStringLiteral(CHIRPDESK_DOUBLE), DaemonName, daemonLog, &error),
                 error);
    std::printf("One private session bus for everything, allowing 50000 pending replies per connection as\n"
                "the phone's session bus does. The servers drop Qt's log messages too: our showItem still\n"
                "builds its log line, nothing writes it out.\n\n");

    // ---- 1. Entry call round trip
    const EntryCall showItem(EntryPath, EntryName, QStringLiteral("showItem"), {ItemId});
    showItem.describe(QStringLiteral("1."), ours, "TwUiMeego", "showFeedItem", bare);
    showItem.measure(bench, QStringLiteral("entry call showItem"), ours, bare, Goal::atMost(1.10));
    std::printf("\n");

    // ---- 2. Under concurrent callers
    const EntryLoad load(bench.options());
    load.describe(QStringLiteral("2."), QStringLiteral("showItem"));
    load.measure(bench, QStringLiteral("entry call showItem"), EntryPath, EntryName, QStringLiteral("showItem"),
                 {ItemId}, ours, bare, Goal::atMost(1.20));
    std::printf("\n");

    // ---- 3. Daemon requests
    const RequestBatches batches(bench.options());
    TwMeego::TwFeedsMeego feeds;
    std::printf("3. Daemon requests: \"%s\" to %s %s, served by chirpdesk-double\n"
                "   (process %lld), which records each call as a line of its log;\n"
                "   TWLINK_DAEMON_START_SCRIPT=%s\n",
                qPrintable(DaemonMethod), qPrintable(DaemonName), qPrintable(DaemonPath), daemon.pid,
                qPrintable(describeScript(script)));
    std::printf("   ours:   TwFeedsMeego::refreshedNewsFeed() (script started detached + call by the proxy)\n"
                "   both:   QProcess::startDetached(script), then QDBusConnection::asyncCall of the same\n"
                "           method: the same two steps written directly, the baseline of the goal\n"
                "   bare:   the asyncCall alone, no script\n"
                "   script: QProcess::startDetached(script) alone, what ours starts with\n"
                "   A batch is %d requests, timed until the daemon has recorded all of them, or for\n"
                "   script until the last start returned; replies are dropped.\n",
                batches.requests);
    std::fflush(stdout);

    Requests requests{feeds, daemon, script, comm, batches.requests, {}};
    PairedSamples againstBoth, againstBare, againstScript;
    std::vector<BatchCost> costs[Sides];
    PairedSamples::measureAgainst(1, batches.batches, requests.batch(Ours),
                                  {{&againstBoth, requests.batch(BareBoth)},
                                   {&againstBare, requests.batch(Bare)},
                                   {&againstScript, requests.batch(ScriptOnly)}},
                                  [&](bool kept) {
                                      for (int side = 0; kept && side < Sides; ++side)
                                          costs[side].push_back(requests.last[side]);
                                  });
    const QString logError = daemon.checkLog(DaemonMethod, {});
    Bench::check(logError.isEmpty(), logError);
    if (bench.profiling())
        return;

    const std::vector<double> *seconds[Sides] = {&againstBoth.ours(), &againstBoth.bare(), &againstBare.bare(),
                                                 &againstScript.bare()};
    double perRequestUs[Sides], cpuPerRequestUs[Sides], faultsPerRequest[Sides];
    std::printf("\n   %d batches of %d per side, the order reversed every other batch, after a warm-up\n"
                "   batch each; medians over the batches\n",
                againstBoth.rounds(), batches.requests);
    std::printf("   %8s %11s %11s %13s %13s %16s\n", "", "requests/s", "us/request", "CPU us/req", "faults/req",
                "batches (ms)");
    for (int side = 0; side < Sides; ++side) {
        std::vector<double> cpu, faults;
        for (const BatchCost &cost : costs[side]) {
            cpu.push_back(cost.cpuNs);
            faults.push_back(cost.minorFaults);
        }
        perRequestUs[side] = Timing::median(*seconds[side]) / batches.requests / 1e3;
        cpuPerRequestUs[side] = Timing::median(cpu) / batches.requests / 1e3;
        faultsPerRequest[side] = Timing::median(faults) / batches.requests;
        std::printf("   %8s %11.0f %11.1f %13.1f %13.1f %7.1f-%-8.1f\n", SideNames[side], 1e6 / perRequestUs[side],
                    perRequestUs[side], cpuPerRequestUs[side], faultsPerRequest[side],
                    Timing::quantile(*seconds[side], 0.0) / 1e6, Timing::quantile(*seconds[side], 1.0) / 1e6);
    }
    std::printf("   (CPU time and minor page faults of this process, not of the script processes;\n"
                "   batches: fastest-slowest)\n");
    std::printf("   time per request, ours/bare %s, ours/script %s (neither the same work)\n",
                qPrintable(againstBare.pairedText()), qPrintable(againstScript.pairedText()));
    std::printf("   Process start: a request of ours takes %.1f us more than a bare call. The script start\n"
                "   alone takes %.1f us. In this process's CPU time: the start alone %.1f us, a bare call\n"
                "   %.1f us, ours %.1f us: followed by a call, as in ours and both, a start costs %.0f us more\n"
                "   and %.0f more page faults (copy-on-write after fork() while the bus thread works).\n",
                perRequestUs[Ours] - perRequestUs[Bare], perRequestUs[ScriptOnly], cpuPerRequestUs[ScriptOnly],
                cpuPerRequestUs[Bare], cpuPerRequestUs[Ours],
                cpuPerRequestUs[Ours] - cpuPerRequestUs[ScriptOnly] - cpuPerRequestUs[Bare],
                faultsPerRequest[Ours] - faultsPerRequest[ScriptOnly] - faultsPerRequest[Bare]);
    std::printf("   checked: the daemon's log holds the %llu calls sent, each refreshEventFeed()\n\n",
                daemon.expected);
    bench.report(QStringLiteral("daemon requests, script + call"), Goal::atMost(1.10), againstBoth);
    std::printf("%llu log messages dropped in our entry server\n", ours.droppedLogMessages());
}

void declare(BenchOptions &options)
{
    RequestBatches::declare(options);
    EntryLoad::declare(options);
    options.addText(QStringLiteral("script"),
                    QStringLiteral("What TWLINK_DAEMON_START_SCRIPT names (default: a script in the sandbox that "
                                   "exits 0)."),
                    QStringLiteral("PATH"));
}

} // namespace

BENCH_MAIN(About, Bench::Sandboxed, declare, run)
