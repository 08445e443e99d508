#include "eventfeedmessage.h"

#include "entrylog.h"

#include <QDebug>

EventFeedMessage::EventFeedMessage(QObject *parent) : QObject(parent) {}

// Logs each showItem request arriving from the bus, then re-emits its id as showFeedItem.
void EventFeedMessage::showItem(QString id)
{
    qCDebug(entryLog) << "Got showItem message. Id:" << id;
    Q_EMIT showFeedItem(id);
}
