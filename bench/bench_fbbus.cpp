// Cost of the Facebook library's bus surfaces against bare QtDBus doing the
// same transport, measured side by side in one run on the private session bus
// of a Sandbox.
//
//   bench_fbbus                 full run, prints medians, rates and ratios
//   bench_fbbus --quick         fewer calls and batches (a smoke run; noisier)
//   --rounds=N                  entry calls per side and method (default 4000, --quick 800)
//   --requests=N                feed requests per batch (default 500)
//   --batches=N                 batches per side (default 10, --quick 3)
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
// 2. Feed requests per second. FbMeego::FbFeedsMeego::syncFromNetwork() (one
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

#include "busbench.h"
#include "fbentryservices.h"
#include "fbfeedsmeego.h"
#include "quietlog.h"
#include "sandbox.h"
#include "timing.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <cstdio>
#include <vector>

namespace {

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
// 2. Feed requests per second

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

// One batch of \a requests, ours or bare, timed until the client's stand-in
// has recorded them; gives its wall time in seconds.
bool requestBatch(bool ours, int requests, FbMeego::FbFeedsMeego &feeds, RecordingDouble &walldesk,
                  double *seconds)
{
    const Timing::Clock::time_point start = Timing::Clock::now();
    if (ours)
        oursRequests(feeds, requests);
    else
        bareRequests(requests);
    walldesk.expected += requests;
    if (!walldesk.awaitCounted())
        return false;
    *seconds = Timing::nsSince(start) / 1e9;
    // Replies to the dropped calls, untimed.
    QCoreApplication::processEvents();
    return true;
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
    if (!options.parse(argc, argv))
        return 2;

    QString error;
    BusServer ours, bare;
    RecordingDouble walldesk;
    const QString walldeskLog = sandbox.rootPath() + QStringLiteral("/walldesk-calls.log");
    if (!ours.start(QStringLiteral("--ours=facebook"), QLatin1String(Fb::Rows[Fb::Facebook].name), &error)
        || !bare.start(QStringLiteral("--bare=facebook"), BareName, &error)
        || !walldesk.start(QStringLiteral(WALLDESK_DOUBLE), WalldeskName, walldeskLog, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QuietLog::setQuiet(true);

    printBusHeader("Facebook bus surfaces: FbMeego::FbUiMeego and FbMeego::FbFeedsMeego vs bare QtDBus",
                   sandbox.rootPath(), "our entry methods still build their log lines, nothing writes them out");

    // ---- 1. Entry call round trips
    const double entryTarget = 1.10;
    // Each entry service's name is also its interface's.
    const Fb::Address &feed = Fb::Rows[Fb::Eventfeed];
    const Fb::Address &view = Fb::Rows[Fb::Facebook];
    const struct
    {
        EntryCall call;
        const char *ourName, *signal;
    } entries[] = {
        {{QLatin1String(feed.path), QLatin1String(feed.name), QStringLiteral("showItem"), {ItemId}}, feed.name,
         "showFeedItem"},
        {{QLatin1String(view.path), QLatin1String(view.name), QStringLiteral("openView"), {View, ProfileId}},
         view.name, "openView"},
    };
    double entryRatios[2] = {0, 0};
    int step = 0;
    for (const auto &entry : entries) {
        ours.name = QLatin1String(entry.ourName);
        printEntryCall(QStringLiteral("1.%1").arg(step + 1), entry.call, ours, "FbUiMeego", entry.signal, bare);
        if (!measureEntryCall(ours, bare, entry.call, options.rounds, entryTarget, &entryRatios[step]))
            return 1;
        std::printf("\n");
        ++step;
    }

    // ---- 2. Feed requests per second
    FbMeego::FbFeedsMeego feeds;
    std::printf("2. Feed requests: \"%s\" to %s %s, served by walldesk-double\n"
                "   (process %lld), which records each call as a line of its log\n",
                qPrintable(SyncMethod), qPrintable(WalldeskName), qPrintable(WalldeskPath),
                walldesk.pid);
    std::printf("   ours: FbFeedsMeego::syncFromNetwork() (a call by the generated proxy)\n"
                "   bare: QDBusConnection::asyncCall of the same method\n"
                "   A batch is %d requests, timed until the stand-in has recorded all of them;\n"
                "   replies are dropped.\n",
                options.requests);
    std::fflush(stdout);

    double warmSeconds = 0;
    if (!requestBatch(true, 20, feeds, walldesk, &warmSeconds)
        || !requestBatch(false, 20, feeds, walldesk, &warmSeconds))
        return 1;
    std::vector<double> oursSeconds, bareSeconds, rateRatios;
    for (int batch = 0; batch < options.batches; ++batch) {
        double o = 0, b = 0;
        // Ours first in even batches, bare first in odd ones.
        const bool oursFirst = batch % 2 == 0;
        if (!requestBatch(oursFirst, options.requests, feeds, walldesk, oursFirst ? &o : &b)
            || !requestBatch(!oursFirst, options.requests, feeds, walldesk, oursFirst ? &b : &o))
            return 1;
        oursSeconds.push_back(o);
        bareSeconds.push_back(b);
        rateRatios.push_back(b / o);
    }
    const double oursRate = options.requests / Timing::median(oursSeconds);
    const double bareRate = options.requests / Timing::median(bareSeconds);
    std::printf("\n   %d batches of %d per side, order alternating, after a warm-up batch of 20 each;\n"
                "   medians over the batches\n",
                options.batches, options.requests);
    std::printf("   %8s %11s %11s %16s\n", "", "requests/s", "us/request", "batches (ms)");
    std::printf("   %8s %11.0f %11.1f %7.1f-%-8.1f\n", "ours", oursRate, 1e6 / oursRate,
                Timing::quantile(oursSeconds, 0.0) * 1e3, Timing::quantile(oursSeconds, 1.0) * 1e3);
    std::printf("   %8s %11.0f %11.1f %7.1f-%-8.1f\n", "bare", bareRate, 1e6 / bareRate,
                Timing::quantile(bareSeconds, 0.0) * 1e3, Timing::quantile(bareSeconds, 1.0) * 1e3);
    std::printf("   (batches: fastest-slowest)\n");
    std::printf("   ours/bare rate: %.3fx (paired %.3fx)\n", oursRate / bareRate, Timing::median(rateRatios));
    if (!walldesk.checkLog(SyncMethod, {}))
        return 1;
    std::printf("   checked: the stand-in's log holds the %llu calls sent, each sync()\n", walldesk.expected);

    std::printf("\nTarget ours/bare <= %.2f for the entry round trips: showItem %.3fx %s, openView %.3fx %s\n",
                entryTarget, entryRatios[0], entryRatios[0] <= entryTarget ? "ok" : "OVER", entryRatios[1],
                entryRatios[1] <= entryTarget ? "ok" : "OVER");
    std::printf("%lu log messages dropped here, %llu in our entry server; load average now %s\n",
                QuietLog::dropped(), ours.droppedLogMessages(), qPrintable(Timing::loadAverage()));
    return 0;
}
