// bench-applets-accessible: opens the Twitter notification page in a real
// window, again and again, for bench_applets' row on the accessibility
// bridge. bench_applets runs two of these side by side on X servers alike:
// one where an assistive technology listens (the accessibility bus announced
// on the display, QT_LINUX_ACCESSIBILITY_ALWAYS_ON set, a listener registered
// for every event), one where none does.
//
//   bench-applets-accessible PLUGIN
//
// It loads the plug-in, shows a view, waits (bounded) until the bridge is
// active when it is to be, and prints "ready active|inactive". Then for each
// line "open" on its standard input it builds the page, puts it into the
// view's scene, lays it out and delivers what that posted (paint, the
// bridge's events), and prints "NANOSECONDS DESCRIPTION"; the page is then
// taken down, untimed. It ends at the end of its input.

#include "pagedescription.h"
#include "quietlog.h"
#include "timing.h"

#include <dcpappletif.h>
#include <dcpstylablewidget.h>

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QPluginLoader>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QuietLog::install();
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "bench-applets-accessible: expected PLUGIN\n");
        return 2;
    }
    QuietLog::setQuiet(true);
    auto *applet = qobject_cast<DcpAppletIf *>(QPluginLoader(QString::fromLocal8Bit(argv[1])).instance());
    if (!applet) {
        std::fprintf(stderr, "bench-applets-accessible: cannot load %s\n", argv[1]);
        return 1;
    }
    applet->init();

    QGraphicsScene scene;
    QGraphicsView view(&scene);
    view.resize(480, 854);
    view.show();
    // The bridge comes up from the event loop once it has the bus's address.
    const bool wanted = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && (wanted != QAccessible::isActive() || !view.isVisible()))
        app.processEvents(QEventLoop::AllEvents, 50);
    if (wanted != QAccessible::isActive()) {
        std::fprintf(stderr, "bench-applets-accessible: the accessibility bridge is %s\n",
                     QAccessible::isActive() ? "active" : "not active");
        return 1;
    }
    std::printf("ready %s\n", wanted ? "active" : "inactive");
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line) && line == "open") {
        const auto start = Timing::Clock::now();
        DcpStylableWidget *page = applet->constructStylableWidget(0);
        scene.addItem(page);
        page->setGeometry(QRectF(0, 0, 480, 854));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        app.processEvents();
        const double ns = Timing::nsSince(start);
        std::printf("%.0f %s\n", ns, qPrintable(describePage(page)));
        std::fflush(stdout);
        scene.removeItem(page);
        delete page;
        app.processEvents();
    }
    return 0;
}
