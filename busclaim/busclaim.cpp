/*
 * Checks whether the name already has an owner. If not, it tries to register the name without
 * queueing and without allowing replacement, and maps the bus's reply onto Claimed, Taken or
 * Failed.
 */
#include "busclaim.h"

#include <QDBusConnectionInterface>

BusClaim::Outcome BusClaim::claim(const QDBusConnection &bus, const QString &name)
{
    QDBusConnectionInterface *daemon = bus.interface();
    if (!daemon)
        return Failed;
    if (daemon->isServiceRegistered(name).value())
        return Taken;

    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = daemon->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // A reply with an error, or with no answer at all, is Failed.
    if (!reply.isValid())
        return Failed;
    switch (reply.value()) {
    case QDBusConnectionInterface::ServiceRegistered:
        return Claimed;
    case QDBusConnectionInterface::ServiceNotRegistered:
        // Another process took the name between the check and the request.
        return Taken;
    case QDBusConnectionInterface::ServiceQueued:
        // A queued reply is not expected with DontQueueService. If it does come, it falls through
        // to Failed.
        break;
    }
    return Failed;
}
