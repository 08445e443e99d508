// Cost of the Facebook library's bus surfaces against bare QtDBus doing the
// same transport, measured side by side in one run on the private session bus
// of a Sandbox.
//
//   --rounds N      entry calls per side and method (default 4000, --quick 800)
//   --requests N    feed requests per batch (default 500)
//   --batches N     batches per side (default 10, --quick 3)
//   --load-runs N   runs per side of step 2 (default 7, --quick 3)
//   --window MS     timed part of each run of step 2 (default 1000, --quick 500)
//
// 1. Entry call round trips. This process calls showItem(s) on the eventfeed
//    entry service and openView(s, s) on the openView one (each at its name
//    and object), served by FbMeego::FbUiMeego in a
//    busbench-server --ours=facebook process (receivers connected to
//    showFeedItem and openView), and waits for each reply; the bare side makes
//    the same calls to com.example.bench.facebook, served by busbench-server
//    --bare=facebook: the adaptors generated from the same interface
//    descriptions, their parents' methods returning at once. Calls alternate
//    between the two.
//
// 2. showItem under 8 and 32 concurrent callers, each a process with a
//    session connection of its own calling back to back (EntryLoad): the
//    throughput and the median and 99th percentile round trip of each side,
//    runs of ours and bare alternating; the goal is on the 99th percentile.
//
// 3. Feed requests per second. FbMeego::FbFeedsMeego::syncFromNetwork() (one
//    "sync" sent through the generated proxy, reply dropped) against a bare
//    asyncCall of the same method, reply dropped. The receiver is
//    walldesk-double, the Facebook client application's stand-in
//    (com.brask.walldesk at /walldesk), recording each call as a line of its
//    log; a batch ends when every call of it is there.
//
// The sandbox bus has the phone's limit of pending replies per connection.
// The servers and this process drop Qt's debug, info and warning messages in
// a message handler (QuietLog): the log lines are built, as they are part of
// our path, but not written anywhere.

#include "bench.h"
#include "busserver.h"
#include "entrycall.h"
#include "entryload.h"
#include "fbentryservices.h"
#include "fbfeedsmeego.h"
#include "recordingdouble.h"
#include "requestbatches.h"
#include "timing.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <cstdio>

namespace {

const char About[] =
    "Facebook bus surfaces: FbMeego::FbUiMeego and FbMeego::FbFeedsMeego vs bare QtDBus\n"
    "1. entry calls' round trips (showItem, openView) against the adaptors generated from the same\n"
    "interface descriptions, 2. showItem under 8 and 32 concurrent callers; 3. feed requests (sync)\n"
    "against a bare asyncCall of the same method, on the private session bus of a sandbox.";

namespace Fb = FbEntryServices;

const QString BareName = QStringLiteral("com.example.bench.facebook");
const QString ItemId = QStringLiteral("10158245871234567_10158246001234567");
const QString View = QStringLiteral("profile");
const QString ProfileId = QStringLiteral("100004123456789");

const QString WalldeskName = QStringLiteral("com.brask.walldesk");
const QString WalldeskPath = QStringLiteral("/walldesk");
const QString WalldeskInterface = QStringLiteral("com.brask.walldesk");
const QString SyncMethod = QStringLiteral("sync");

// ---------------------------------------------------------------------------
// 3. Feed requests per second

Q_NEVER_INLINE void oursRequests(FbMeego::FbFeedsMeego &feeds, int requests)
{
    for (int i = 0; i < requests; ++i)
        feeds.syncFromNetwork();
}

Q_NEVER_INLINE void bareRequests(int requests)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int i = 0; i < requests; ++i)
        bus.asyncCall(QDBusMessage::createMethodCall(WalldeskName, WalldeskPath, WalldeskInterface, SyncMethod));
}

// One batch of \a requests as a Run, timed until the client's stand-in has
// recorded them all.
PairedSamples::Run batch(const std::function<void(int)> &send, int requests, RecordingDouble &walldesk)
{
    return [send, requests, &walldesk] {
        const Timing::Clock::time_point start = Timing::Clock::now();
        send(requests);
        walldesk.expected += requests;
        Bench::check(walldesk.awaitCounted(), QStringLiteral("walldesk-double did not record a batch"));
        const double ns = Timing::nsSince(start);
        // Replies to the dropped calls, untimed.
        QCoreApplication::processEvents();
        return ns;
    };
}

void run(Bench &bench)
{
    QString error;
    BusServer ours, bare;
    RecordingDouble walldesk;
    const QString walldeskLog = bench.root() + QStringLiteral("/walldesk-calls.log");
    Bench::check(ours.start(QStringLiteral("--ours=facebook"), QLatin1String(Fb::Rows[Fb::Facebook].name), &error)
                     && bare.start(QStringLiteral("--bare=facebook"), BareName, &error)
                     && walldesk.start(QStringLiteral(WALLDESK_DOUBLE), WalldeskName, walldeskLog, &error),
                 error);
    std::printf("One private session bus for everything, allowing 50000 pending replies per connection as\n"
                "the phone's session bus does. The servers drop Qt's log messages too: our entry methods\n"
                "still build their log lines, nothing writes them out.\n\n");

    // ---- 1. Entry call round trips
    // Each entry service's name is also its interface's.
    const Fb::Address &feed = Fb::Rows[Fb::Eventfeed];
    const Fb::Address &view = Fb::Rows[Fb::Facebook];
    const struct
    {
        EntryCall call;
        const char *ourName, *method, *signal;
    } entries[] = {
        {{QLatin1String(feed.path), QLatin1String(feed.name), QStringLiteral("showItem"), {ItemId}}, feed.name,
         "showItem", "showFeedItem"},
        {{QLatin1String(view.path), QLatin1String(view.name), QStringLiteral("openView"), {View, ProfileId}},
         view.name, "openView", "openView"},
    };
    int step = 0;
    for (const auto &entry : entries) {
        ours.name = QLatin1String(entry.ourName);
        entry.call.describe(QStringLiteral("1.%1").arg(++step), ours, "FbUiMeego", entry.signal, bare);
        entry.call.measure(bench, QStringLiteral("entry call %1").arg(QLatin1String(entry.method)), ours, bare,
                           Goal::atMost(1.10));
        std::printf("\n");
    }

    // ---- 2. Under concurrent callers
    const EntryLoad load(bench.options());
    load.describe(QStringLiteral("2."), QStringLiteral("showItem"));
    ours.name = QLatin1String(feed.name);
    load.measure(bench, QStringLiteral("entry call showItem"), QLatin1String(feed.path), QLatin1String(feed.name),
                 QStringLiteral("showItem"), {ItemId}, ours, bare, Goal::atMost(1.20));
    std::printf("\n");

    // ---- 3. Feed requests
    const RequestBatches batches(bench.options());
    FbMeego::FbFeedsMeego feeds;
    std::printf("3. Feed requests: \"%s\" to %s %s, served by walldesk-double\n"
                "   (process %lld), which records each call as a line of its log\n",
                qPrintable(SyncMethod), qPrintable(WalldeskName), qPrintable(WalldeskPath), walldesk.pid);
    std::printf("   ours: FbFeedsMeego::syncFromNetwork() (a call by the generated proxy)\n"
                "   bare: QDBusConnection::asyncCall of the same method\n"
                "   A batch is %d requests, timed until the stand-in has recorded all of them;\n"
                "   replies are dropped.\n",
                batches.requests);
    std::fflush(stdout);

    PairedSamples samples;
    samples.measure(1, batches.batches,
                    batch([&feeds](int requests) { oursRequests(feeds, requests); }, batches.requests, walldesk),
                    batch(bareRequests, batches.requests, walldesk));
    const QString logError = walldesk.checkLog(SyncMethod, {});
    Bench::check(logError.isEmpty(), logError);
    if (bench.profiling())
        return;

    std::printf("\n   %d batches of %d per side, order alternating, after a warm-up batch each;\n"
                "   medians over the batches\n",
                samples.rounds(), batches.requests);
    std::printf("   %8s %11s %11s %16s\n", "", "requests/s", "us/request", "batches (ms)");
    const double oursUs = samples.oursMedian() / batches.requests / 1e3;
    const double bareUs = samples.bareMedian() / batches.requests / 1e3;
    std::printf("   %8s %11.0f %11.1f %7.1f-%-8.1f\n", "ours", 1e6 / oursUs, oursUs, samples.oursQuantile(0.0) / 1e6,
                samples.oursQuantile(1.0) / 1e6);
    std::printf("   %8s %11.0f %11.1f %7.1f-%-8.1f\n", "bare", 1e6 / bareUs, bareUs, samples.bareQuantile(0.0) / 1e6,
                samples.bareQuantile(1.0) / 1e6);
    std::printf("   (batches: fastest-slowest)\n");
    std::printf("   checked: the stand-in's log holds the %llu calls sent, each sync()\n\n", walldesk.expected);
    bench.report(QStringLiteral("feed requests"), Goal::atMost(1.10), samples);
    std::printf("%llu log messages dropped in our entry server\n", ours.droppedLogMessages());
}

void declare(BenchOptions &options)
{
    RequestBatches::declare(options);
    EntryLoad::declare(options);
}

} // namespace

BENCH_MAIN(About, Bench::Sandboxed, declare, run)
