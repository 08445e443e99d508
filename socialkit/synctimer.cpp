#include "synctimer.h"

#include "synctimer_p.h"

#include <qsystemalignedtimer.h>

SyncTimer::SyncTimer(QObject *parent)
    : QObject(parent), d(new SyncTimerPrivate(this))
{
    // A child: the private object and its timer live exactly as long as we do.
    d->setParent(this);
}

SyncTimer::~SyncTimer() = default;

void SyncTimer::setTimerInterval(int minimumSeconds, int maximumSeconds)
{
    d->timer->setMinimumInterval(minimumSeconds);
    d->timer->setMaximumInterval(maximumSeconds);
}

void SyncTimer::start()
{
    d->timer->start();
}

void SyncTimer::stop()
{
    d->timer->stop();
}

void SyncTimer::wokeUp()
{
    d->timer->wokeUp();
}
