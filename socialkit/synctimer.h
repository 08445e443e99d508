#ifndef SYNCTIMER_H
#define SYNCTIMER_H

#include "socialkit_export.h"

#include <QObject>

class SyncTimerPrivate;

/*!
 * A wake-up timer for periodic background synchronisation. It fires once in
 * each window set by setTimerInterval(), and the platform aligns its wake-ups
 * with those of other tasks, in this process and in others, so that the
 * device wakes once for several of them.
 */
class SOCIALKIT_EXPORT SyncTimer : public QObject
{
    Q_OBJECT

public:
    explicit SyncTimer(QObject *parent = 0);
    ~SyncTimer() override;

    /*!
     * The window of each wake-up: at least \a minimumSeconds and at most
     * \a maximumSeconds after the start or the previous timeout(). Takes
     * effect at the next start(), wokeUp() or timeout(); a bad window makes
     * start() fail with a warning.
     */
    void setTimerInterval(int minimumSeconds, int maximumSeconds);
    //! Starts the timer; it repeats until stop().
    void start();
    void stop();
    //! The process woke up by other means: the timer starts its window again from now.
    void wokeUp();

Q_SIGNALS:
    void timeout();

private:
    SyncTimerPrivate *d;
};

#endif
