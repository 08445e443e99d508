/*
 * Turns the bus call openProfileTwitter into showProfile with the same id, first logging the id to
 * entryLog.
 */
#include "openprofilemessage.h"

#include "entrylog.h"

#include <QDebug>

OpenProfileMessage::OpenProfileMessage(QObject *parent) : QObject(parent) {}

void OpenProfileMessage::openProfileTwitter(QString id)
{
    qCDebug(entryLog) << "Got openProfileTwitter message. Id:" << id;
    Q_EMIT showProfile(id);
}
