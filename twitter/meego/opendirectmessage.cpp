/*
 * Re-emits the bus call openMessage as showMessage, passing the same screen name and id.
 */
#include "opendirectmessage.h"

OpenDirectMessage::OpenDirectMessage(QObject *parent) : QObject(parent) {}

void OpenDirectMessage::openMessage(const QString &screenName, const QString &id)
{
    Q_EMIT showMessage(screenName, id);
}
