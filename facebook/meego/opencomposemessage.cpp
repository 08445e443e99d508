#include "opencomposemessage.h"

#include <QDebug>

OpenComposeMessage::OpenComposeMessage(QObject *parent) : QObject(parent) {}

void OpenComposeMessage::openComposeMessage(QString id)
{
    qDebug() << "Got openComposeMessage message. Id:" << id;
    Q_EMIT showComposeMessage(id);
}
