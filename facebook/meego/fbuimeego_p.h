#ifndef FBUIMEEGO_P_H
#define FBUIMEEGO_P_H

#include <QDBusConnection>
#include <QVector>

namespace FbMeego {

// FbUiMeego's state: the connection its names are claimed on, and the message
// object of each entry service, null where another process owns the name.
// Each message object is a child of the adapter, its adaptor a child of it.
class FbUiMeegoPrivate
{
public:
    // A session-bus connection of the library's own: the Twitter library
    // serves objects at the same paths (/EventFeedMessage and others), and a
    // process may hold both libraries' UI adapters. Peers see only the names.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fblink-entry"));
    QVector<QObject *> messages;
};

}

#endif
