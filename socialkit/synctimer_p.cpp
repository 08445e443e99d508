/*
 * Owns the aligned timer as a child and relays its timeout to the owning SyncTimer.
 */
#include "synctimer_p.h"

#include "synctimer.h"

#include <qsystemalignedtimer.h>

SyncTimerPrivate::SyncTimerPrivate(SyncTimer *q)
    : q(q), timer(new QtMobility::QSystemAlignedTimer(this))
{
    connect(timer, SIGNAL(timeout()), this, SLOT(onTimeout()));
}

void SyncTimerPrivate::onTimeout()
{
    emit q->timeout();
}
