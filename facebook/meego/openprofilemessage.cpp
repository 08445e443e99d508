/*
 * Relays the bus method openProfileFacebook as the showProfile signal, logging the id on the entry
 * category first.
 */
#include "openprofilemessage.h"

#include "entrylog.h"

#include <QDebug>

OpenProfileMessage::OpenProfileMessage(QObject *parent) : QObject(parent) {}

void OpenProfileMessage::openProfileFacebook(QString id)
{
    qCDebug(entryLog) << "Got openProfileFacebook message. Id:" << id;
    Q_EMIT showProfile(id);
}
