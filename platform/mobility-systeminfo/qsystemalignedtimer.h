#ifndef QSYSTEMALIGNEDTIMER_H
#define QSYSTEMALIGNEDTIMER_H

#include "qtmsysteminfo_export.h"

#include <QObject>

namespace QtMobility {

class AlignedSchedule;

/*!
 * A wake-up timer that fires inside a window, [minimum, maximum] seconds
 * after it starts, and shares its wake-ups with every other aligned timer of
 * the user, in this process and in others, so that the machine wakes once
 * for several tasks.
 *
 * How the wake-ups are shared: each thread running aligned timers publishes
 * their windows (in CLOCK_MONOTONIC microseconds, which all processes share)
 * as one small file in $XDG_RUNTIME_DIR/alignedtimer/, and every timer derives
 * its wake-up from all windows alike: sorted by their latest moment, the
 * first window opens a group that wakes on the last whole second inside it
 * (else at its latest moment) and serves every window already open by then;
 * the next window left opens the next group, and so on, each window waking
 * with the last group inside it. Every timer wakes inside its own window,
 * and timers whose windows overlap wake together. A thread reads the other
 * threads' files only when they changed, and only when it is awake anyway;
 * a thread whose first wake-up another one's new windows move is woken to
 * plan again.
 *
 * Windows long past, files of processes that are gone and anything else in
 * the directory that is not a window are ignored; files of dead processes
 * are removed. Without a usable directory a timer still keeps its own window,
 * alone.
 *
 * Repeating by default: after each timeout() the next window starts from the
 * moment the wake-up was due (from a millisecond before it came, if it came
 * later than that), so that a group's timers stay together. The intervals
 * take effect at the next start(), wokeUp() or timeout(). timeout() is
 * emitted on the timer's own thread; use the timer from that thread.
 */
class QTMSYSTEMINFO_EXPORT QSystemAlignedTimer : public QObject
{
    Q_OBJECT

public:
    enum AlignedTimerError {
        NoError = 0,
        //! The window is not one: negative, maximum below minimum, or a repeating timer without a maximum.
        InvalidArgument,
        //! The timer could not be armed.
        TimerFailed,
    };
    Q_ENUM(AlignedTimerError)

    explicit QSystemAlignedTimer(QObject *parent = nullptr);
    ~QSystemAlignedTimer() override;

    //! The earliest wake-up, in seconds after the start.
    void setMinimumInterval(int seconds);
    int minimumInterval() const;
    //! The latest wake-up, in seconds after the start.
    void setMaximumInterval(int seconds);
    int maximumInterval() const;

    //! A single-shot timer stops after its first timeout().
    void setSingleShot(bool singleShot);
    bool isSingleShot() const;

    bool isActive() const;
    //! Why the last start() failed; NoError after one that succeeded.
    AlignedTimerError lastError() const;

public Q_SLOTS:
    /*!
     * Starts (or restarts) the window from now. A bad window leaves the timer
     * stopped, sets lastError(), warns and emits error().
     */
    void start();
    void stop();
    //! The process woke up by other means: an active timer starts its window again from now.
    void wokeUp();

Q_SIGNALS:
    void timeout();
    void error(QtMobility::QSystemAlignedTimer::AlignedTimerError error);

private:
    void fail(AlignedTimerError error, const char *why);
    //! Opens the window that starts at \a from (CLOCK_MONOTONIC microseconds).
    void openWindow(qint64 from);
    void onWakeUp(qint64 due);
    void halt();

    int minimum = 0;
    int maximum = 0;
    bool singleShot = false;
    AlignedTimerError lastErrorCode = NoError;
    //! This timer's name in the schedule, unique in the process.
    const int id;
    //! While active: the shared schedule of this thread.
    AlignedSchedule *schedule = nullptr;
};

}

#endif
