#ifndef ENTRYLOG_H
#define ENTRYLOG_H

#include <QLoggingCategory>

/*!
 * The category of the entry services' debug lines: Qt's default one, the
 * category of qDebug(), so that "default.debug" rules and message handlers
 * treat them as ever. Written as qCDebug(entryLog) << ..., a line is built
 * only while debug output is on: with it off, a call that arrives costs no
 * stream, no quoting of its arguments and no trip to the message handler.
 */
inline const QLoggingCategory &entryLog()
{
    return *QLoggingCategory::defaultCategory();
}

#endif
