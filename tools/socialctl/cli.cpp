#include "cli.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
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

bool Cli::wantsHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))
           || args.value(0) == QLatin1String("help");
}

int Cli::usageError(const QString &message)
{
    std::fputs(qPrintable(QStringLiteral("socialctl: ") + message), stderr);
    return Usage;
}

bool Cli::parseBool(const QString &text, bool *ok)
{
    const QString value = text.toLower();
    *ok = true;
    if (value == QLatin1String("true") || value == QLatin1String("on") || value == QLatin1String("yes")
        || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("off") || value == QLatin1String("no")
        || value == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

void Cli::quitOnTerminationSignals()
{
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::exit(Ok); });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
