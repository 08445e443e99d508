#ifndef TWUIMEEGO_P_H
#define TWUIMEEGO_P_H

#include <QDBusConnection>
#include <QVector>

namespace TwMeego {

// TwUiMeego's state: the connection its names are claimed on, and the message
// object of each entry service, null where another process owns the name.
// Each message object is a child of the adapter, its adaptor a child of it.
class TwUiMeegoPrivate
{
public:
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVector<QObject *> messages;
};

}

#endif
