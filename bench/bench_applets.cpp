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
// Three figures:
//   first open     in a fresh process each: bench-applets-open, which links Qt
//                  alone, times from before the load of the plug-in or of the
//                  bare page's module to the finished page, QApplication being
//                  up; each side loads its own libraries inside the window
//   repeated open  in this process, the plug-in and the module loaded and the
//                  account held by each side: the page built and deleted
//                  again (the deletion untimed)
//   accessible     the plug-in's page opened in a real window (Xvfb) where an
//                  assistive technology listens (the accessibility bus up, the
//                  bridge active, a listener registered for every event),
//                  against the same open in a window where none does; two
//                  bench-applets-accessible processes, on two X servers alike,
//                  each opening on request. Here "bare" is the plug-in's own
//                  page without the bridge: what the page costs a screen
//                  reader's user beyond what it costs everyone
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

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

const char About[] =
    "Twitter notification page: plug-in (twnotifyapplet) vs the same widgets on bare libaccounts-qt\n"
    "The first open in fresh processes, each side loading its libraries inside the timed window, the\n"
    "repeated open in this process, and the open in a real window with a screen reader listening against\n"
    "the same open with none.";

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

// A process of the accessible row's set-up; ended (and waited for) when it goes.
struct Helper {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Helper()
    {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }
};

// Waits (bounded) for a line from \a process that starts with \a prefix, and returns it.
QString lineFrom(QProcess &process, const QString &prefix, const QString &what)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    Bench::fail(QStringLiteral("%1 did not say \"%2\"").arg(what, prefix));
}

// An X server of its own; its display name, once it takes clients.
QString startDisplay(Helper &server)
{
    server.process->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                  QStringLiteral("-screen"), QStringLiteral("0"),
                                                  QStringLiteral("1024x1024x24"), QStringLiteral("-nolisten"),
                                                  QStringLiteral("tcp"), QStringLiteral("-noreset")});
    Bench::check(server.process->waitForStarted(5000), QStringLiteral("cannot start Xvfb (scripts/deps.sh installs it)"));
    return QLatin1Char(':') + lineFrom(*server.process, QString(), QStringLiteral("Xvfb"));
}

// The accessibility bus on the session bus and announced on \a display, as a desktop with a screen reader has.
void startAccessibilityBus(Helper &launcher, const QString &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    launcher.process->setProcessEnvironment(environment);
    launcher.process->start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
    Bench::check(launcher.process->waitForStarted(5000), QStringLiteral("cannot start at-spi-bus-launcher"));
    // Qt's bridge takes the bus from the root window's AT_SPI_BUS (see docs/accessibility.md).
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QProcess xprop;
        xprop.setProcessEnvironment(environment);
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("AT_SPI_BUS")});
        xprop.waitForFinished(5000);
        if (xprop.readAllStandardOutput().contains("unix:"))
            return;
        QThread::msleep(50);
    }
    Bench::fail(QStringLiteral("the accessibility bus was not announced on %1").arg(display));
}

// A page opener on \a display, the bridge active or not; returns once it is ready.
void startOpener(Helper &opener, const QString &plugin, const QString &display, bool accessible)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    if (accessible)
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    opener.process->setProcessEnvironment(environment);
    opener.process->setProcessChannelMode(QProcess::SeparateChannels);
    opener.process->setReadChannel(QProcess::StandardOutput);
    opener.process->start(QStringLiteral(APPLETS_ACCESSIBLE_PROGRAM), {plugin});
    lineFrom(*opener.process, accessible ? QStringLiteral("ready active") : QStringLiteral("ready inactive"),
             QStringLiteral("the page opener (%1)").arg(accessible ? "accessible" : "plain"));
}

// One open by \a opener: its time, and what the page shows in \a shows.
double openBy(QProcess &opener, QString *shows)
{
    opener.write("open\n");
    const QString line = lineFrom(opener, QString(), QStringLiteral("the page opener"));
    bool ok = false;
    const double ns = line.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    Bench::check(ok, QStringLiteral("the page opener printed \"%1\"").arg(line));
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

    // --- accessible: the same page in real windows, a screen reader listening on one display only
    Helper listened, plain, launcher, listener, accessibleOpener, plainOpener;
    const QString listenedDisplay = startDisplay(listened);
    const QString plainDisplay = startDisplay(plain);
    startAccessibilityBus(launcher, listenedDisplay);
    QProcessEnvironment listenerEnvironment = QProcessEnvironment::systemEnvironment();
    listenerEnvironment.insert(QStringLiteral("DISPLAY"), listenedDisplay);
    listener.process->setProcessEnvironment(listenerEnvironment);
    listener.process->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(A11Y_LISTENER)});
    lineFrom(*listener.process, QStringLiteral("listening"), QStringLiteral("the accessibility listener"));
    startOpener(accessibleOpener, plugin, listenedDisplay, true);
    startOpener(plainOpener, plugin, plainDisplay, false);
    QString accessibleShows, plainShows;
    PairedSamples accessible;
    accessible.measure(
        10, bench.rounds(300, 60), [&] { return openBy(*accessibleOpener.process, &accessibleShows); },
        [&] { return openBy(*plainOpener.process, &plainShows); },
        [&](bool) {
            if (!bench.profiling())
                Bench::checkSame(QStringLiteral("the page opened with the bridge active"), accessibleShows,
                                 plainShows);
        });
    if (bench.profiling())
        return;

    std::printf("%-10s %7s %10s %10s %10s %20s\n", "open", "rounds", "ours (ms)", "bare (ms)", "ours/bare",
                "paired (p10-p90)");
    printRow("first", first);
    printRow("repeated", repeated);
    printRow("accessible", accessible);
    std::printf("\nfirst:      load + catalogue + account store + page, in a fresh process (one per round)\n"
                "repeated:   the page again, plug-in loaded and account held; deletion untimed\n"
                "accessible: the plug-in's page into a shown window and its events delivered, a screen reader\n"
                "            listening (ours) or not (bare: the same page, the bridge inactive)\n\n");
    bench.report(QStringLiteral("first open"), Goal::atMost(1.10), first);
    bench.report(QStringLiteral("repeated open"), Goal::atMost(1.10), repeated);
    bench.report(QStringLiteral("open with the accessibility bridge active"), Goal::atMost(1.10), accessible);
}

} // namespace

BENCH_MAIN_WITH(QApplication, About, Bench::Sandboxed, nullptr, run)
