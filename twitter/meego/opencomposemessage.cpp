/*
 * Turns the bus call openComposeTwitter into showCompose with the same id, first logging the id to
 * entryLog.
 */
#include "opencomposemessage.h"

#include "entrylog.h"

#include <QDebug>

OpenComposeMessage::OpenComposeMessage(QObject *parent) : QObject(parent) {}

void OpenComposeMessage::openComposeTwitter(QString id)
{
    qCDebug(entryLog) << "Got openComposeTwitter message. Id:" << id;
    Q_EMIT showCompose(id);
}
