/*
 * Runs the timer verb: checks a count and a MIN MAX window in whole seconds, starts a SyncTimer
 * with that window and prints a timestamped line for each timeout. The count becomes EventLines'
 * limit, and the event loop runs until it is quit.
 */
#include "timercommand.h"

#include "clitext.h"
#include "exitcode.h"
#include "invocation.h"
#include "synctimer.h"
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>


namespace {

// Local date and time in ISO 8601 form with milliseconds, so that wake-ups printed in two shells
// can be compared closely.
QString timeNow()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

}

int TimerCommand::run(Invocation &invocation)
{
    int count = 0;
    if (!invocation.positiveNumber(QStringLiteral("count"), &count))
        return ExitCode::Usage;
    bool minOk = false;
    bool maxOk = false;
    const int minimum = invocation.arguments().at(0).toInt(&minOk);
    const int maximum = invocation.arguments().at(1).toInt(&maxOk);
    // Rejects non-numbers, a negative MIN, MIN above MAX and a zero MAX: "0 0" and "5 3" fail,
    // while "0 5" and "5 5" pass.
    if (!minOk || !maxOk || minimum < 0 || maximum < minimum || maximum == 0)
        return invocation.usageError(QStringLiteral("expected MIN MAX, whole seconds with 0 <= MIN <= MAX and "
                                                    "MAX > 0, got %1")
                                         .arg(CliText::quoted(invocation.arguments().join(QLatin1Char(' ')))));
    // The validated count bounds the event lines that onTimeout() prints.
    events.setLimit(count);

    SyncTimer timer;
    connect(&timer, SIGNAL(timeout()), this, SLOT(onTimeout()));
    timer.setTimerInterval(minimum, maximum);
    // Before the first line: whoever reads it may interrupt at once.
    TerminationSignals::quitEventLoop();
    timer.start();
    QTextStream(stdout) << "timer: every " << minimum << " to " << maximum << " s, started at " << timeNow()
                        << Qt::endl;
    return QCoreApplication::exec();
}

void TimerCommand::onTimeout()
{
    // fired is incremented before it is printed, so the first wake-up reads "fired 1 at …".
    events.print(QStringLiteral("fired %1 at %2").arg(++fired).arg(timeNow()));
}
