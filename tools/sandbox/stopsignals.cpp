/*
 * Turns SIGTERM and SIGINT into a readable descriptor. block() masks both signals and opens a
 * signalfd, and StopSignals quits the application once a complete signal record is read from it.
 */
#include "stopsignals.h"

#include <QCoreApplication>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

int StopSignals::block()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
}

StopSignals::StopSignals(int fd) : notifier(fd, QSocketNotifier::Read)
{
    QObject::connect(&notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [fd] {
        // Taken off the queue, the signal cannot strike later while the program winds down.
        signalfd_siginfo info;
        // The descriptor is nonblocking, so a wakeup with nothing to read returns at once and
        // leaves the application running.
        if (read(fd, &info, sizeof info) == sizeof info)
            QCoreApplication::quit();
    });
}
