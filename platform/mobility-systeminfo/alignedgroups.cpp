#include "alignedgroups.h"

#include <algorithm>
#include <numeric>

namespace QtMobility {

namespace {

qint64 groupMoment(const AlignedWindow &window)
{
    const qint64 second = window.latest - window.latest % AlignedGroups::GridUs;
    return second >= window.earliest ? second : window.latest;
}

}

QVector<qint64> AlignedGroups::wakeUps(const QVector<AlignedWindow> &windows)
{
    QVector<int> order(windows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&windows](int a, int b) {
        const AlignedWindow &x = windows.at(a);
        const AlignedWindow &y = windows.at(b);
        return x.latest != y.latest ? x.latest < y.latest : x.earliest < y.earliest;
    });
    // The groups' moments, rising: a window not yet open at the last one
    // opens the next. Every window then holds at least one.
    QVector<qint64> groups;
    for (int index : qAsConst(order)) {
        const AlignedWindow &window = windows.at(index);
        if (groups.isEmpty() || window.earliest > groups.last())
            groups.append(groupMoment(window));
    }
    // Each window wakes with the last group inside it: a timer fires no
    // sooner than it must.
    QVector<qint64> wakeUps;
    wakeUps.reserve(windows.size());
    for (const AlignedWindow &window : windows)
        wakeUps.append(*(std::upper_bound(groups.cbegin(), groups.cend(), window.latest) - 1));
    return wakeUps;
}

}
