// bench-applets-open: one first open of the Twitter notification page in a
// fresh process, for bench_applets. It links Qt alone, so that each side
// loads its own libraries inside the timed window: ours the plug-in (and with
// it libdcp, libmtouch, libtwlink, libaccounts-qt), bare the module of the
// bare page (libmtouch, libaccounts-qt).
//
//   bench-applets-open ours PLUGIN   QPluginLoader, init(), constructStylableWidget(0)
//   bench-applets-open bare MODULE   dlopen, benchBareOpen(), benchBarePage()
//
// Prints "NANOSECONDS DESCRIPTION": the time from before the load to the
// finished page, QApplication being up, and what the page shows. The account
// store and everything else come from the environment (bench_applets'
// sandbox).

#include "barepage.h"
#include "pagedescription.h"
#include "quietlog.h"
#include "timing.h"

#include <dcpappletif.h>
#include <dcpstylablewidget.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QGraphicsWidget>
#include <QLibrary>
#include <QPluginLoader>

#include <cstdio>

namespace {

int usageError(const char *message)
{
    std::fprintf(stderr, "bench-applets-open: %s\n", message);
    return 2;
}

QGraphicsWidget *openOurs(const QString &plugin)
{
    auto *applet = qobject_cast<DcpAppletIf *>(QPluginLoader(plugin).instance());
    if (!applet)
        return nullptr;
    applet->init();
    return applet->constructStylableWidget(0);
}

QGraphicsWidget *openBare(const QString &module)
{
    QLibrary library(module);
    const auto open = reinterpret_cast<decltype(&benchBareOpen)>(library.resolve("benchBareOpen"));
    const auto page = reinterpret_cast<decltype(&benchBarePage)>(library.resolve("benchBarePage"));
    return open && page ? page(open()) : nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietLog::install();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench-applets-open"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SOCIAL_VERSION));
    QuietLog::setQuiet(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "One first open of the Twitter notification page, timed from before the load (bench_applets' child)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("side"), QStringLiteral("ours or bare"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the plug-in (ours) or the bare page's module"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2 || (args[0] != QLatin1String("ours") && args[0] != QLatin1String("bare")))
        return usageError("expected ours PLUGIN or bare MODULE");

    const auto start = Timing::Clock::now();
    QGraphicsWidget *page = args[0] == QLatin1String("ours") ? openOurs(args[1]) : openBare(args[1]);
    const double ns = Timing::nsSince(start);
    std::printf("%.0f %s\n", ns, qPrintable(describePage(page)));
    return page ? 0 : 1;
}
