#include "timercommand.h"

#include "synctimer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <cstdio>

namespace {

QString timeNow()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

}

QString TimerCommand::usage()
{
    return QStringLiteral(
        "Usage: socialctl timer MIN MAX [--count N]\n"
        "\n"
        "Runs a sync timer (libsocialkit's SyncTimer) that wakes once in every window of MIN to MAX\n"
        "seconds, aligned with the other aligned timers of this user, in this process and in others,\n"
        "and prints the time of each wake-up until interrupted (or after N of them). Run it in two\n"
        "shells with overlapping windows: they wake together.\n"
        "\n"
        "Exit status: 0 done, 2 bad arguments (MIN and MAX whole seconds, 0 <= MIN <= MAX, MAX > 0).\n");
}

int TimerCommand::run(const QStringList &args)
{
    if (Cli::wantsHelp(args)) {
        std::fputs(qPrintable(usage()), stdout);
        return Cli::Ok;
    }
    QStringList window = args;
    int count = 0;
    if (!Cli::takeCount(&window, &count))
        return Cli::usageError(QStringLiteral("timer: --count needs a positive number\n"));
    bool minOk = false;
    bool maxOk = false;
    const int minimum = window.value(0).toInt(&minOk);
    const int maximum = window.value(1).toInt(&maxOk);
    if (window.size() != 2 || !minOk || !maxOk || minimum < 0 || maximum < minimum || maximum == 0)
        return Cli::usageError(QStringLiteral("timer: expected MIN MAX, whole seconds with 0 <= MIN <= MAX "
                                              "and MAX > 0, got \"%1\"\n\n%2")
                                   .arg(window.join(QLatin1Char(' ')), usage()));
    events.setLimit(count);

    SyncTimer timer;
    connect(&timer, SIGNAL(timeout()), this, SLOT(onTimeout()));
    timer.setTimerInterval(minimum, maximum);
    // Before the first line: whoever reads it may interrupt at once.
    Cli::quitOnTerminationSignals();
    timer.start();
    QTextStream(stdout) << "timer: every " << minimum << " to " << maximum << " s, started at " << timeNow()
                        << Qt::endl;
    return QCoreApplication::exec();
}

void TimerCommand::onTimeout()
{
    events.print(QStringLiteral("fired %1 at %2").arg(++fired).arg(timeNow()));
}
