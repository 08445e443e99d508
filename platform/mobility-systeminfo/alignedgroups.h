#ifndef ALIGNEDGROUPS_H
#define ALIGNEDGROUPS_H

#include <QVector>

namespace QtMobility {

//! A timer's window, in microseconds of CLOCK_MONOTONIC (one clock for every process).
struct AlignedWindow
{
    qint64 earliest;
    qint64 latest;

    bool operator==(const AlignedWindow &other) const
    {
        return earliest == other.earliest && latest == other.latest;
    }
    bool operator!=(const AlignedWindow &other) const { return !(*this == other); }
};

/*!
 * The rule that turns the windows of all running aligned timers into their
 * wake-ups. Every process applies it to the same windows and so reaches the
 * same groups without asking anyone.
 *
 * Sorted by their latest moment, the first window opens a group and every
 * window already open at the group's moment is served by it; the next window
 * left opens the next group, and so on, so that every window holds a group.
 * A group wakes on a whole second of the clock where its first window allows
 * it, else at that window's latest moment: timers that started at unrelated
 * moments then share the same seconds and keep meeting, where windows ending
 * at scattered moments would drift apart again. Each window wakes with the
 * last group inside it, so that no timer fires sooner than it must.
 */
class AlignedGroups
{
public:
    static constexpr qint64 GridUs = 1000000;

    //! The wake-up of each of \a windows, in their order.
    static QVector<qint64> wakeUps(const QVector<AlignedWindow> &windows);
};

}

#endif
