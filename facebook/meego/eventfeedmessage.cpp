#include "eventfeedmessage.h"

#include <QDebug>

EventFeedMessage::EventFeedMessage(QObject *parent) : QObject(parent) {}

void EventFeedMessage::showItem(QString id)
{
    qDebug() << "Got showItem message. Id:" << id;
    Q_EMIT showFeedItem(id);
}
