#include "qsystemalignedtimer.h"

#include "alignedschedule.h"

#include <QAtomicInt>
#include <QDebug>
#include <QTimer>

namespace QtMobility {

namespace {

QAtomicInt lastId;

// A QTimer counts in int milliseconds; a farther wake-up is approached in steps.
const qint64 LongestStepMs = 24 * 3600 * 1000;

}

QSystemAlignedTimer::QSystemAlignedTimer(QObject *parent)
    : QObject(parent), id(lastId.fetchAndAddRelaxed(1) + 1), alarm(new QTimer(this))
{
    // For error() across threads and for spies of it.
    qRegisterMetaType<AlignedTimerError>();
    alarm->setSingleShot(true);
    alarm->setTimerType(Qt::PreciseTimer);
    connect(alarm, &QTimer::timeout, this, &QSystemAlignedTimer::onAlarm);
}

QSystemAlignedTimer::~QSystemAlignedTimer()
{
    halt();
}

void QSystemAlignedTimer::setMinimumInterval(int seconds)
{
    minimum = seconds;
}

int QSystemAlignedTimer::minimumInterval() const
{
    return minimum;
}

void QSystemAlignedTimer::setMaximumInterval(int seconds)
{
    maximum = seconds;
}

int QSystemAlignedTimer::maximumInterval() const
{
    return maximum;
}

void QSystemAlignedTimer::setSingleShot(bool single)
{
    singleShot = single;
}

bool QSystemAlignedTimer::isSingleShot() const
{
    return singleShot;
}

bool QSystemAlignedTimer::isActive() const
{
    return schedule != nullptr;
}

QSystemAlignedTimer::AlignedTimerError QSystemAlignedTimer::lastError() const
{
    return lastErrorCode;
}

void QSystemAlignedTimer::start()
{
    if (minimum < 0 || maximum < 0)
        return fail(InvalidArgument, "a negative interval");
    if (maximum < minimum)
        return fail(InvalidArgument, "the maximum interval is below the minimum");
    // [0, 0] again and again would keep the thread busy firing.
    if (maximum == 0 && !singleShot)
        return fail(InvalidArgument, "a repeating timer needs a maximum interval above 0");
    lastErrorCode = NoError;
    if (!schedule) {
        schedule = AlignedSchedule::acquire();
        connect(schedule, &AlignedSchedule::changed, this, &QSystemAlignedTimer::onScheduleChanged);
    }
    openWindow();
}

void QSystemAlignedTimer::stop()
{
    halt();
}

void QSystemAlignedTimer::wokeUp()
{
    if (schedule)
        openWindow();
}

void QSystemAlignedTimer::fail(AlignedTimerError code, const char *why)
{
    halt();
    lastErrorCode = code;
    qWarning("QSystemAlignedTimer: not started: %s (minimum %d s, maximum %d s)", why, minimum, maximum);
    emit error(code);
}

void QSystemAlignedTimer::openWindow()
{
    const qint64 now = AlignedSchedule::now();
    earliest = now + qint64(minimum) * 1000;
    latest = now + qint64(maximum) * 1000;
    schedule->publish(id, {earliest, latest});
    arm();
}

void QSystemAlignedTimer::arm()
{
    wakeUp = schedule->wakeUpFor(id, {earliest, latest});
    const qint64 remaining = qBound<qint64>(0, wakeUp - AlignedSchedule::now(), LongestStepMs);
    alarm->start(int(remaining));
    if (!alarm->isActive()) {
        halt();
        lastErrorCode = TimerFailed;
        qWarning("QSystemAlignedTimer: the timer could not be armed");
        emit error(TimerFailed);
    }
}

void QSystemAlignedTimer::halt()
{
    alarm->stop();
    if (!schedule)
        return;
    schedule->withdraw(id);
    disconnect(schedule, nullptr, this, nullptr);
    schedule = nullptr;
    AlignedSchedule::release();
}

void QSystemAlignedTimer::onScheduleChanged()
{
    if (!schedule)
        return;
    // Our wake-up has come and a timer of our group, quicker to fire, has
    // already opened its next window: fire, rather than follow it there.
    if (AlignedSchedule::now() >= wakeUp)
        onAlarm();
    else
        arm();
}

void QSystemAlignedTimer::onAlarm()
{
    if (!schedule)
        return;
    if (AlignedSchedule::now() < wakeUp) {
        arm();
        return;
    }
    // The next window opens (or the timer stops) before anyone hears of this
    // one, so that a receiver may stop, restart or delete the timer.
    if (singleShot)
        halt();
    else
        openWindow();
    emit timeout();
}

}
