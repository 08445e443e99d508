#include "opencomposemessage.h"

#include <QDebug>

OpenComposeMessage::OpenComposeMessage(QObject *parent) : QObject(parent) {}

void OpenComposeMessage::openComposeTwitter(QString id)
{
    qDebug() << "Got openComposeTwitter message. Id:" << id;
    Q_EMIT showCompose(id);
}
