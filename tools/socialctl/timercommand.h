#ifndef TIMERCOMMAND_H
#define TIMERCOMMAND_H

#include <QObject>
#include <QStringList>

#include "eventlines.h"

class Invocation;

/*!
 * socialctl's "timer" command: runs a SyncTimer with a window and prints the
 * moment of each wake-up, so that two shells show their timers waking together.
 */
class TimerCommand : public QObject
{
    Q_OBJECT

public:
    int run(Invocation &invocation);

private Q_SLOTS:
    void onTimeout();

private:
    EventLines events;
    int fired = 0;
};

#endif
