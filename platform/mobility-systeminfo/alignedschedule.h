#ifndef ALIGNEDSCHEDULE_H
#define ALIGNEDSCHEDULE_H

#include "alignedgroups.h"
#include "scheduledirectory.h"

#include <QMap>
#include <QObject>

#include <functional>
#include <limits>

class QSocketNotifier;

namespace QtMobility {

/*!
 * The running aligned timers of one thread: their windows, published to the
 * other processes through the ScheduleDirectory, their wake-ups over everyone's
 * windows (AlignedGroups), and one timerfd armed, to the microsecond, at the
 * first of them. Shared by the thread's timers, so that a thread has one file,
 * one watch and one alarm however many timers it runs.
 */
class AlignedSchedule : public QObject
{
    Q_OBJECT

public:
    //! Called at a timer's wake-up, with the moment it was due.
    using WakeUp = std::function<void(qint64 due)>;

    //! This thread's schedule; each acquire() needs one release().
    static AlignedSchedule *acquire();
    static void release();

    //! Now, in microseconds of CLOCK_MONOTONIC.
    static qint64 now();

    //! False when no alarm could be made: nothing would wake.
    bool canWake() const { return alarm >= 0; }
    //! Opens (or replaces) the window of this thread's timer \a id; \a wakeUp is called once, inside it.
    void open(int id, const AlignedWindow &window, const WakeUp &wakeUp);
    void close(int id);

private:
    static constexpr qint64 Never = std::numeric_limits<qint64>::max();

    struct Timer
    {
        AlignedWindow window;
        qint64 wakeUp;
        WakeUp call;
    };

    AlignedSchedule();
    ~AlignedSchedule() override;
    //! Publishes our windows, reads the peers', rings those whose wake-ups moved and plans ours.
    void update();
    void ringMoved(const QVector<AlignedWindow> &peerWindows, const QVector<QByteArray> &owners,
                   const ScheduleDirectory::Windows &previous, const QVector<qint64> &wakeUps, qint64 now);
    void fireDue();
    void arm();
    void onAlarm();

    ScheduleDirectory directory;
    //! By id: due timers fire in the order they were made.
    QMap<int, Timer> timers;
    //! Our windows as the peers see them.
    ScheduleDirectory::Windows published;
    const int alarm;
    QSocketNotifier *alarmNotifier = nullptr;
    qint64 armedAt = Never;
    bool updatePending = false;
    //! Inside the receivers of timeout().
    int firing = 0;
};

}

#endif
