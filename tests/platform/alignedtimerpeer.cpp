// Another process with an aligned timer: "alignedtimerpeer MIN MAX COUNT"
// prints "started <ms>" (taken just before the start), then "fired <ms>" at each of COUNT timeouts
// (CLOCK_MONOTONIC milliseconds), and exits.
#include "monotonicclock.h"

#include <qsystemalignedtimer.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: alignedtimerpeer MIN MAX COUNT\n", stderr);
        return 2;
    }
    int remaining = args.at(3).toInt();
    QtMobility::QSystemAlignedTimer timer;
    timer.setMinimumInterval(args.at(1).toInt());
    timer.setMaximumInterval(args.at(2).toInt());
    QObject::connect(&timer, &QtMobility::QSystemAlignedTimer::timeout, [&] {
        std::printf("fired %lld\n", monotonicMs());
        std::fflush(stdout);
        if (--remaining <= 0)
            app.quit();
    });
    const qint64 started = monotonicMs();
    timer.start();
    if (!timer.isActive())
        return 1;
    std::printf("started %lld\n", started);
    std::fflush(stdout);
    return app.exec();
}
