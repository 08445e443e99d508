/*
 * Serves a table of entry services row by row: each free name is claimed, then its message object
 * is made, registered at its path and its signal relayed as the adapter's own.
 */
#include "entryservice.h"

#include "busclaim.h"

#include <QDebug>
#include <QObject>

QVector<QObject *> EntryService::serve(QObject *adapter, QDBusConnection bus, const char *logName,
                                       const EntryService *services, int count)
{
    // Every row starts null, so the result stays aligned with the table and a skipped row keeps a
    // null entry.
    QVector<QObject *> messages(count, nullptr);
    for (int row = 0; row < count; ++row) {
        const EntryService &service = services[row];
        const BusClaim::Outcome claim = BusClaim::claim(bus, QLatin1String(service.name));
        if (claim == BusClaim::Taken) {
            qDebug() << logName << service.registeredAlready;
            continue;
        }
        if (claim == BusClaim::Failed) {
            qDebug() << logName << "REGISTER SERVICE FAILED";
            qFatal("Could not register service!");
        }

        // Made only once the name is claimed, so a skipped row creates no object.
        QObject *message = service.create(adapter);
        if (!bus.registerObject(QLatin1String(service.path), message, QDBusConnection::ExportAdaptors)) {
            qDebug() << logName << "REGISTER OBJECT FAILED";
            qFatal("%s", service.objectFailure);
        }
        QObject::connect(message, service.messageSignal, adapter, service.uiSignal);
        messages[row] = message;
    }
    return messages;
}
