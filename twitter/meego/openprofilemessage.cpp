#include "openprofilemessage.h"

#include <QDebug>

OpenProfileMessage::OpenProfileMessage(QObject *parent) : QObject(parent) {}

void OpenProfileMessage::openProfileTwitter(QString id)
{
    qDebug() << "Got openProfileTwitter message. Id:" << id;
    Q_EMIT showProfile(id);
}
