#include "alignedschedule.h"

#include <QHash>
#include <QSocketNotifier>

#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace QtMobility {

namespace {

thread_local AlignedSchedule *threadSchedule = nullptr;
thread_local int threadUsers = 0;

// A window whose latest moment passed this long ago belongs to a timer that
// is stuck or gone; it no longer holds anyone back.
const qint64 StaleUs = 2000000;

}

AlignedSchedule *AlignedSchedule::acquire()
{
    if (!threadSchedule)
        threadSchedule = new AlignedSchedule;
    ++threadUsers;
    return threadSchedule;
}

void AlignedSchedule::release()
{
    if (threadUsers > 0 && --threadUsers == 0) {
        AlignedSchedule *schedule = threadSchedule;
        threadSchedule = nullptr;
        // Released from a timer's timeout(): gone once the firing is over.
        if (schedule->firing)
            schedule->deleteLater();
        else
            delete schedule;
    }
}

qint64 AlignedSchedule::now()
{
    struct timespec ts = {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

AlignedSchedule::AlignedSchedule() : alarm(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (alarm >= 0) {
        alarmNotifier = new QSocketNotifier(alarm, QSocketNotifier::Read, this);
        connect(alarmNotifier, &QSocketNotifier::activated, this, &AlignedSchedule::onAlarm);
    }
    connect(&directory, &ScheduleDirectory::rung, this, &AlignedSchedule::update);
}

AlignedSchedule::~AlignedSchedule()
{
    // Withdrawn, and the peers that were waking with us told.
    timers.clear();
    if (!published.isEmpty())
        update();
    delete alarmNotifier;
    if (alarm >= 0)
        ::close(alarm);
}

void AlignedSchedule::open(int id, const AlignedWindow &window, const WakeUp &wakeUp)
{
    timers.insert(id, {window, Never, wakeUp});
    if (!firing)
        update();
}

void AlignedSchedule::close(int id)
{
    // Timers stopping together (as when a program ends) withdraw at once;
    // the last one takes the schedule, which withdraws as it goes.
    if (timers.remove(id) && !firing && !updatePending) {
        updatePending = true;
        QMetaObject::invokeMethod(this, &AlignedSchedule::update, Qt::QueuedConnection);
    }
}

void AlignedSchedule::update()
{
    updatePending = false;
    ScheduleDirectory::Windows own;
    for (const Timer &timer : qAsConst(timers))
        own.append(timer.window);
    // Published before the peers are read: of two threads publishing at
    // once, at least the second then sees the first's windows.
    const ScheduleDirectory::Windows previous = published;
    directory.publish(own);
    published = own;
    const qint64 now = AlignedSchedule::now();
    directory.refresh(now - StaleUs);

    // The peers' windows first, then ours in the order of their ids.
    QVector<AlignedWindow> peerWindows;
    QVector<QByteArray> owners;
    for (auto it = directory.peers().cbegin(); it != directory.peers().cend(); ++it) {
        peerWindows += it.value();
        owners.insert(owners.size(), it.value().size(), it.key());
    }
    const QVector<qint64> wakeUps = AlignedGroups::wakeUps(peerWindows + own);
    if (own != previous)
        ringMoved(peerWindows, owners, previous, wakeUps, now);

    int index = peerWindows.size();
    for (Timer &timer : timers) {
        // A wake-up whose moment has come stays: the alarm fires it.
        if (timer.wakeUp > now)
            timer.wakeUp = wakeUps.at(index);
        ++index;
    }
    arm();
}

// A peer hears of our windows when it wakes anyway: at its first wake-up it
// plans all its timers again. So it is rung only when our windows moved that
// first wake-up, and not at all when one of its wake-ups is due now.
void AlignedSchedule::ringMoved(const QVector<AlignedWindow> &peerWindows, const QVector<QByteArray> &owners,
                                const ScheduleDirectory::Windows &previous, const QVector<qint64> &wakeUps,
                                qint64 now)
{
    const QVector<qint64> before = AlignedGroups::wakeUps(peerWindows + previous);
    struct FirstWakeUps
    {
        qint64 before = Never;
        qint64 after = Never;
    };
    QHash<QByteArray, FirstWakeUps> peers;
    for (int i = 0; i < peerWindows.size(); ++i) {
        FirstWakeUps &first = peers[owners.at(i)];
        first.before = qMin(first.before, before.at(i));
        first.after = qMin(first.after, wakeUps.at(i));
    }
    for (auto it = peers.cbegin(); it != peers.cend(); ++it) {
        if (it->before > now && it->before != it->after)
            directory.ring(it.key());
    }
}

void AlignedSchedule::fireDue()
{
    const qint64 now = AlignedSchedule::now();
    QVector<int> due;
    for (auto it = timers.cbegin(); it != timers.cend(); ++it) {
        if (it->wakeUp <= now)
            due.append(it.key());
    }
    // The windows the timers open as they fire are published once, after.
    ++firing;
    for (int id : qAsConst(due)) {
        // An earlier receiver may have stopped or restarted this one.
        auto it = timers.find(id);
        if (it == timers.end() || it->wakeUp > now)
            continue;
        const qint64 at = it->wakeUp;
        const WakeUp call = it->call;
        it->wakeUp = Never;
        call(at);
    }
    --firing;
}

// The alarm is set again only when the first wake-up moved.
void AlignedSchedule::arm()
{
    qint64 next = Never;
    for (const Timer &timer : qAsConst(timers))
        next = qMin(next, timer.wakeUp);
    if (next == armedAt || alarm < 0)
        return;
    struct itimerspec spec = {};
    if (next != Never) {
        const qint64 at = qMax<qint64>(next, 1);  // zero would disarm it
        spec.it_value.tv_sec = time_t(at / 1000000);
        spec.it_value.tv_nsec = long(at % 1000000 * 1000);
    }
    ::timerfd_settime(alarm, TFD_TIMER_ABSTIME, &spec, nullptr);
    armedAt = next;
}

void AlignedSchedule::onAlarm()
{
    quint64 expirations = 0;
    if (::read(alarm, &expirations, sizeof expirations) == sizeof expirations)
        armedAt = Never;
    fireDue();
    update();
}

}
