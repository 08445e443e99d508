// Cost of opening the Twitter notification page through its plug-in against
// building the same widget tree straight from the touch widgets and bare
// libaccounts-qt (the module libbenchbarepage.so, see barepage.cpp), measured
// side by side in one run.
//
// Ours is what the control panel does: QPluginLoader loads libtwnotifyapplet.so,
// the applet installs its catalogue, and constructStylableWidget() builds the
// page, whose account adapter finds the Twitter account and reads the five
// notification keys.
//
// Two figures:
//   first open     in a fresh process each: bench-applets-open, which links Qt
//                  alone, times from before the load of the plug-in or of the
//                  bare page's module to the finished page, QApplication being
//                  up; each side loads its own libraries inside the window
//   repeated open  in this process, the plug-in and the module loaded and the
//                  account held by each side: the page built and deleted
//                  again (the deletion untimed)
//
// Everything runs inside a private Sandbox: its own session bus and an account
// store holding one Twitter account, made before the timing starts.

#include "barepage.h"
#include "bench.h"
#include "benchstore.h"
#include "pagedescription.h"
#include "timing.h"

#include <dcpappletif.h>
#include <dcpstylablewidget.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsWidget>
#include <QLibrary>
#include <QPluginLoader>
#include <QProcess>
#include <QStringList>

#include <cstdio>

namespace {

const char About[] =
    "Twitter notification page: plug-in (twnotifyapplet) vs the same widgets on bare libaccounts-qt\n"
    "The first open in fresh processes, each side loading its libraries inside the timed window, and\n"
    "the repeated open in this process.";

const QString TwitterProvider = QStringLiteral("twitter");
const QString PluginFile = QStringLiteral("libtwnotifyapplet.so");
const QStringList NotificationKeys = {
    QStringLiteral("tw-notif-main"),     QStringLiteral("tw-notif-msg"),    QStringLiteral("tw-notif-mention"),
    QStringLiteral("tw-notif-followed"), QStringLiteral("tw-notif-anyone"),
};
// The first three are stored; the sources never are, as on a fresh account.
const int StoredKeys = 3;

QString pluginPath()
{
    for (const QString &dir : qEnvironmentVariable("DCP_APPLET_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QFileInfo::exists(QDir(dir).filePath(PluginFile)))
            return QDir(dir).filePath(PluginFile);
    }
    return QString();
}

// One first open on \a side in a fresh process: its time, and what its page shows in \a shows.
double openInChild(const QString &side, const QString &file, QString *shows)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(APPLETS_OPEN_PROGRAM), {side, file});
    Bench::check(child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 QStringLiteral("the %1 open in a child process failed").arg(side));
    const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    bool ok = false;
    const double ns = line.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    Bench::check(ok, QStringLiteral("the %1 child printed \"%2\"").arg(side, line));
    *shows = line.section(QLatin1Char(' '), 1);
    return ns;
}

void printRow(const char *name, const PairedSamples &s)
{
    std::printf("%-10s %7d %10.3f %10.3f %9.3fx %20s\n", name, s.rounds(), s.oursMedian() / 1e6,
                s.bareMedian() / 1e6, s.ratio(), qPrintable(s.pairedText()));
}

void run(Bench &bench)
{
    const QString plugin = pluginPath();
    Bench::check(!plugin.isEmpty(), QStringLiteral("%1 is not in DCP_APPLET_PATH (%2)")
                                        .arg(PluginFile, qEnvironmentVariable("DCP_APPLET_PATH")));
    const QString module = QStringLiteral(BARE_PAGE_MODULE);

    // One Twitter account, enabled, with the first three keys stored.
    BenchStore store(bench.root() + QStringLiteral("/store"));
    Bench::check(store.add(TwitterProvider, 1,
                           [](Accounts::Account &account, int) {
                               account.setDisplayName(QStringLiteral("tw-bench"));
                               account.selectService();
                               account.setEnabled(true);
                               for (int k = 0; k < StoredKeys; ++k)
                                   account.setValue(NotificationKeys.at(k), k != 1);
                           }),
                 QStringLiteral("cannot fill the account store"));
    std::printf("store with 1 Twitter account, %d of the %d keys stored\nours: %s\nbare: %s\n\n", StoredKeys,
                int(NotificationKeys.size()), qPrintable(plugin), qPrintable(module));
    std::fflush(stdout);

    // --- first open, fresh processes: the first round warms the file cache, untimed
    QString oursShows, bareShows;
    PairedSamples first;
    first.measure(
        1, bench.rounds(30, 6), [&] { return openInChild(QStringLiteral("ours"), plugin, &oursShows); },
        [&] { return openInChild(QStringLiteral("bare"), module, &bareShows); },
        [&](bool) {
            if (!bench.profiling())
                Bench::checkSame(QStringLiteral("the page of a first open"), oursShows, bareShows);
        });

    // --- repeated open, this process
    QPluginLoader loader(plugin);
    auto *applet = qobject_cast<DcpAppletIf *>(loader.instance());
    Bench::check(applet, QStringLiteral("cannot load %1: %2").arg(plugin, loader.errorString()));
    applet->init();
    QLibrary library(module);
    const auto bareOpen = reinterpret_cast<decltype(&benchBareOpen)>(library.resolve("benchBareOpen"));
    const auto barePage = reinterpret_cast<decltype(&benchBarePage)>(library.resolve("benchBarePage"));
    Bench::check(bareOpen && barePage, QStringLiteral("cannot load %1: %2").arg(module, library.errorString()));
    void *account = bareOpen();
    const auto ours = [applet]() -> QGraphicsWidget * { return applet->constructStylableWidget(0); };
    const auto bare = [barePage, account] { return barePage(account); };
    for (const auto &side : {std::function<QGraphicsWidget *()>(ours), std::function<QGraphicsWidget *()>(bare)}) {
        QGraphicsWidget *page = side();
        const QString shows = describePage(page);
        delete page;
        Bench::checkSame(QStringLiteral("the page of a repeated open against the first open's"), shows,
                         bench.profiling() ? shows : oursShows);
    }
    // The deletion of each page is untimed; events are delivered between rounds.
    const auto timed = [](const std::function<QGraphicsWidget *()> &open) {
        return [open] {
            const auto start = Timing::Clock::now();
            QGraphicsWidget *page = open();
            const double ns = Timing::nsSince(start);
            delete page;
            return ns;
        };
    };
    PairedSamples repeated;
    repeated.measure(20, bench.rounds(500, 100), timed(ours), timed(bare),
                     [](bool) { QCoreApplication::processEvents(); });
    if (bench.profiling())
        return;

    std::printf("%-10s %7s %10s %10s %10s %20s\n", "open", "rounds", "ours (ms)", "bare (ms)", "ours/bare",
                "paired (p10-p90)");
    printRow("first", first);
    printRow("repeated", repeated);
    std::printf("\nfirst:    load + catalogue + account store + page, in a fresh process (one per round)\n"
                "repeated: the page again, plug-in loaded and account held; deletion untimed\n\n");
    bench.report(QStringLiteral("first open"), Goal::atMost(1.10), first);
    bench.report(QStringLiteral("repeated open"), Goal::atMost(1.10), repeated);
}

} // namespace

BENCH_MAIN_WITH(QApplication, About, Bench::Sandboxed, nullptr, run)
