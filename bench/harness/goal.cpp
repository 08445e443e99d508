/*
 * Formats a goal as its comparison and limit, e.g. "< 1.05x", and judges a ratio against it.
 */
#include "goal.h"

QString Goal::text() const
{
    return QStringLiteral("%1 %2x").arg(QLatin1String(strict ? "<" : "<=")).arg(limit, 0, 'f', 2);
}

QString Goal::verdict(double ratio) const
{
    return QStringLiteral("goal %1: %2").arg(text(), QLatin1String(met(ratio) ? "ok" : "OVER"));
}
