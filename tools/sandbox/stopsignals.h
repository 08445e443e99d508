#pragma once

#include <QSocketNotifier>

// SIGTERM and SIGINT end the event loop of a far-end test program, so that it exits
// with 0 like after any clean stop.
//
//   const int stopFd = StopSignals::block(); // first thing in main
//   QCoreApplication app(argc, argv);
//   StopSignals stopSignals(stopFd);
class StopSignals
{
public:
    // Blocks the two signals in the calling thread and returns a signalfd that
    // receives them. Call it before the first thread starts (QCoreApplication
    // may start some): threads inherit the mask, so only the signalfd sees them.
    static int block();

    // Quits the application once a signal arrives on \a fd. Make it after the
    // QCoreApplication, whose event loop watches \a fd.
    explicit StopSignals(int fd);

private:
    QSocketNotifier notifier;
};
