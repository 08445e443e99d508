/*
 * Relays the bus method openComposeMessage as the showComposeMessage signal, logging the id on the
 * entry category first.
 */
#include "opencomposemessage.h"

#include "entrylog.h"

#include <QDebug>

OpenComposeMessage::OpenComposeMessage(QObject *parent) : QObject(parent) {}

void OpenComposeMessage::openComposeMessage(QString id)
{
    qCDebug(entryLog) << "Got openComposeMessage message. Id:" << id;
    Q_EMIT showComposeMessage(id);
}
