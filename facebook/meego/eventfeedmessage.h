#ifndef EVENTFEEDMESSAGE_H
#define EVENTFEEDMESSAGE_H

#include <QObject>
#include <QString>

/*!
 * An events-feed item to open, asked for on the bus.
 * Its bus adaptor is generated from the interface description and invokes
 * the slot of the bus method's name on this object.
 */
class EventFeedMessage : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.facebook.eventfeed")

public:
    explicit EventFeedMessage(QObject *parent);

Q_SIGNALS:
    void showFeedItem(QString id);

public Q_SLOTS:
    void showItem(QString id);
};

#endif
