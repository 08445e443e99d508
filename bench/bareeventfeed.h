#pragma once

#include <QObject>
#include <QString>

// The bare counterpart of an entry service's message object: the parent of
// the adaptor generated from dbus/com.brask.twitter.eventfeed.xml, whose
// showItem() returns at once. No log line, no signal, no receiver.
class BareEventFeed : public QObject
{
    Q_OBJECT

public:
    explicit BareEventFeed(QObject *parent = nullptr);

public Q_SLOTS:
    // Same signature as EventFeedMessage::showItem, which the adaptor invokes by name.
    void showItem(QString id);
};
