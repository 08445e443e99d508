#ifndef QSYSTEMALIGNEDTIMER_H
#define QSYSTEMALIGNEDTIMER_H

#include "qtmsysteminfo_export.h"

#include <QObject>

class QTimer;

namespace QtMobility {

class AlignedSchedule;

/*!
 * A wake-up timer that fires inside a window, [minimum, maximum] seconds
 * after it starts, and shares its wake-ups with every other aligned timer of
 * the user, in this process and in others, so that the machine wakes once
 * for several tasks.
 *
 * How the wake-ups are shared: each running timer publishes its window (in
 * CLOCK_MONOTONIC milliseconds, which all processes share) as one small file,
 * "<pid>.<id>" holding "<earliest> <latest>", in $XDG_RUNTIME_DIR/alignedtimer/.
 * A file is replaced by rename, never rewritten in place, so readers see
 * whole windows and no lock is needed. Every timer derives its wake-up from
 * all windows alike: sorted by their latest moment, the first window opens a
 * group that wakes at its latest moment and takes in every window that is
 * already open by then; the next window left opens the next group, and so
 * on. The groups are the fewest wake-ups that serve every window, every timer
 * wakes inside its own window, and any two timers whose windows overlap wake
 * together. A change of the directory (a timer started, fired, stopped)
 * makes every timer derive its wake-up again.
 *
 * Windows of processes that are gone, windows long past and anything else in
 * the directory that is not a window are ignored; files of dead processes
 * are removed. Without a usable directory a timer still keeps its own window,
 * alone.
 *
 * Repeating by default: after each timeout() the next window starts from the
 * moment it fired. The intervals take effect at the next start(), wokeUp() or
 * timeout(). timeout() is emitted on the timer's own thread; use the timer
 * from that thread.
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

private Q_SLOTS:
    void onScheduleChanged();
    void onAlarm();

private:
    void fail(AlignedTimerError error, const char *why);
    void openWindow();
    void arm();
    void halt();

    int minimum = 0;
    int maximum = 0;
    bool singleShot = false;
    AlignedTimerError lastErrorCode = NoError;
    //! This timer's name in the schedule, unique in the process.
    const int id;
    QTimer *alarm;
    //! While active: the shared schedule of this thread.
    AlignedSchedule *schedule = nullptr;
    //! The current window and the wake-up chosen in it (monotonic ms).
    qint64 earliest = 0;
    qint64 latest = 0;
    qint64 wakeUp = 0;
};

}

#endif
