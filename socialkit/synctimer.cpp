#include "synctimer.h"

#include "synctimer_p.h"

#include <qsystemalignedtimer.h>

/*!
 * \class SyncTimer
 * \headerfile synctimer.h <SyncTimer>
 * \brief A wake-up timer for periodic background synchronisation.
 *
 * The timer fires once in each window set by setTimerInterval(), and the
 * platform aligns its wake-ups with those of other timers, in this process
 * and in others, so that the device wakes once for several of them.
 *
 * \code
 * SyncTimer sync;
 * sync.setTimerInterval(600, 900);          // once in every 10-15 minute window
 * QObject::connect(&sync, &SyncTimer::timeout, [] { synchronise(); });
 * sync.start();
 * \endcode
 */

/*!
 * Constructs a stopped timer, a child of \a parent.
 */
SyncTimer::SyncTimer(QObject *parent)
    : QObject(parent), d_ptr(new SyncTimerPrivate(this))
{
    Q_D(SyncTimer);
    // A child: the private object and its timer live exactly as long as we do.
    d->setParent(this);
}

/*!
 * Destroys the timer; it fires no more.
 */
SyncTimer::~SyncTimer() = default;

/*!
 * Sets the window of each wake-up: at least \a minimumSeconds and at most
 * \a maximumSeconds after the start or the previous timeout(). Takes effect
 * at the next start(), wokeUp() or timeout(); a bad window makes start() fail
 * with a warning.
 */
void SyncTimer::setTimerInterval(int minimumSeconds, int maximumSeconds)
{
    Q_D(SyncTimer);
    d->timer->setMinimumInterval(minimumSeconds);
    d->timer->setMaximumInterval(maximumSeconds);
}

/*!
 * Starts the timer; it repeats until stop().
 */
void SyncTimer::start()
{
    Q_D(SyncTimer);
    d->timer->start();
}

/*!
 * Stops the timer; start() may follow.
 */
void SyncTimer::stop()
{
    Q_D(SyncTimer);
    d->timer->stop();
}

/*!
 * Tells the timer that the process woke up by other means: it starts its
 * window again from now.
 */
void SyncTimer::wokeUp()
{
    Q_D(SyncTimer);
    d->timer->wokeUp();
}

/*!
 * \fn void SyncTimer::timeout()
 *
 * Emitted once in each window while the timer runs.
 */
