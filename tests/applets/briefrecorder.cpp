/*
 * Records what a brief shows: each valuesChanged() appends the brief's value, toggle and value
 * text as one string, read while that signal is delivered, and take() hands the list over and
 * leaves it empty.
 */
#include "briefrecorder.h"

#include <dcpbrief.h>

BriefRecorder::BriefRecorder(DcpBrief *brief)
{
    connect(brief, &DcpBrief::valuesChanged, this, [this, brief] { readings.append(shown(brief)); });
}

QString BriefRecorder::shown(const DcpBrief *brief)
{
    const QVariant value = brief->value();
    // An invalid value reads as none before toBool() is tried, so a missing value is never
    // reported as off.
    const QString valueName = !value.isValid() ? QStringLiteral("none")
                              : value.toBool() ? QStringLiteral("on")
                                               : QStringLiteral("off");
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(valueName, brief->toggle() ? QStringLiteral("on") : QStringLiteral("off"), brief->valueText());
}

QStringList BriefRecorder::take()
{
    QStringList taken;
    // Swapping with an empty list returns the readings without copying them and starts the next
    // take() from nothing.
    taken.swap(readings);
    return taken;
}
