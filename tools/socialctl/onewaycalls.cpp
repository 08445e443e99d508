/*
 * Keeps the process from exiting before its one-way D-Bus calls to a receiver can arrive: it waits
 * for a bus-activatable receiver to take its name, then makes a blocking call to the bus so that
 * earlier queued messages leave first.
 */
#include "onewaycalls.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>

void OneWayCalls::deliver(const QString &receiver)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *daemon = bus.interface();
    if (!daemon->isServiceRegistered(receiver).value() && daemon->activatableServiceNames().value().contains(receiver)) {
        QEventLoop loop;
        QDBusServiceWatcher watcher(receiver, bus, QDBusServiceWatcher::WatchForRegistration);
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        // The receiver may have come between the first look and the watch.
        if (!daemon->isServiceRegistered(receiver).value())
            loop.exec();
    }
    // The answer is not used; the blocking round trip is the point.
    daemon->serviceOwner(QStringLiteral("org.freedesktop.DBus"));
}
