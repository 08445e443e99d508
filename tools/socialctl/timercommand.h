#ifndef TIMERCOMMAND_H
#define TIMERCOMMAND_H

#include <QObject>
#include <QStringList>

#include "cli.h"

/*!
 * socialctl's "timer" command: runs a SyncTimer with a window and prints the
 * moment of each wake-up, so that two shells show their timers waking together.
 */
class TimerCommand : public QObject
{
    Q_OBJECT

public:
    //! Runs the command with \a args (without "timer"); returns the exit code.
    int run(const QStringList &args);
    static QString usage();

private Q_SLOTS:
    void onTimeout();

private:
    EventLines events;
    int fired = 0;
};

#endif
