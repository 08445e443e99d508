/*
 * Turns SIGINT and SIGTERM into an event-loop exit through a pipe. The handler only writes a byte,
 * and a socket notifier on the read end, parented to the application object, calls
 * QCoreApplication::exit with ExitCode::Ok.
 */
#include "terminationsignals.h"

#include "exitcode.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] ssize_t written = ::write(signalPipe[1], &byte, 1);
}

}

void TerminationSignals::quitEventLoop()
{
    // A second call finds the pipe open and does nothing.
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::exit(ExitCode::Ok); });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
