#include "openprofilemessage.h"

#include <QDebug>

OpenProfileMessage::OpenProfileMessage(QObject *parent) : QObject(parent) {}

void OpenProfileMessage::openProfileFacebook(QString id)
{
    qDebug() << "Got openProfileFacebook message. Id:" << id;
    Q_EMIT showProfile(id);
}
