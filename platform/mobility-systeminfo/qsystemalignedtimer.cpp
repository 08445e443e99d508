#include "qsystemalignedtimer.h"

#include "alignedschedule.h"

#include <QAtomicInt>
#include <QDebug>

namespace QtMobility {

namespace {

QAtomicInt lastId;

const qint64 UsPerSecond = 1000000;
// A wake-up that came this late or less starts the next window from the
// moment it was due, so that the timers of a group stay on the same
// seconds; a later one starts it from now, less this.
const qint64 CatchUpUs = 1000;

}

QSystemAlignedTimer::QSystemAlignedTimer(QObject *parent)
    : QObject(parent), id(lastId.fetchAndAddRelaxed(1) + 1)
{
    // For error() across threads and for spies of it.
    qRegisterMetaType<AlignedTimerError>();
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
        if (!schedule->canWake())
            return fail(TimerFailed, "the timer could not be armed");
    }
    openWindow(AlignedSchedule::now());
}

void QSystemAlignedTimer::stop()
{
    halt();
}

void QSystemAlignedTimer::wokeUp()
{
    if (schedule)
        openWindow(AlignedSchedule::now());
}

void QSystemAlignedTimer::fail(AlignedTimerError code, const char *why)
{
    halt();
    lastErrorCode = code;
    qWarning("QSystemAlignedTimer: not started: %s (minimum %d s, maximum %d s)", why, minimum, maximum);
    emit error(code);
}

void QSystemAlignedTimer::openWindow(qint64 from)
{
    const qint64 latest = from + qint64(maximum) * UsPerSecond;
    // A repeating [0, MAX] window does not take in the wake-up it follows.
    const qint64 earliest = qMin(from + qMax<qint64>(qint64(minimum) * UsPerSecond, 1), latest);
    schedule->open(id, {earliest, latest}, [this](qint64 due) { onWakeUp(due); });
}

void QSystemAlignedTimer::onWakeUp(qint64 due)
{
    // The next window opens (or the timer stops) before anyone hears of this
    // one, so that a receiver may stop, restart or delete the timer.
    if (singleShot)
        halt();
    else
        openWindow(qMax(due, AlignedSchedule::now() - CatchUpUs));
    emit timeout();
}

void QSystemAlignedTimer::halt()
{
    if (!schedule)
        return;
    schedule->close(id);
    schedule = nullptr;
    AlignedSchedule::release();
}

}
