/*
 * Answers whether a session-bus name can take a call, first by asking for a current owner and then
 * for the names the bus can start.
 */
#include "sessionservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QStringList>

bool SessionService::isReachable(const QString &name)
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    if (bus->isServiceRegistered(name).value())
        return true;
    // A failed call gives an invalid reply, which counts as not startable.
    const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}
