#include "entrynames.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTextStream>

EntryNames::EntryNames(const QStringList &names) : names(names) {}

QStringList EntryNames::takenByOthers() const
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QStringList taken;
    for (const QString &name : names) {
        const QDBusReply<uint> pid = bus->servicePid(name);
        if (pid.isValid() && qint64(pid.value()) != QCoreApplication::applicationPid())
            taken << name;
    }
    return taken;
}

void EntryNames::waitForOneFree() const
{
    QEventLoop loop;
    QDBusServiceWatcher watcher(QString(), QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration);
    watcher.setWatchedServices(names);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    // One may have come free before the watch began.
    if (takenByOthers().size() == names.size())
        loop.exec();
}

int EntryNames::printServed(QTextStream &out, const QString &what) const
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QStringList taken;
    for (const QString &name : names) {
        const QDBusReply<uint> pid = bus->servicePid(name);
        if (!pid.isValid() || qint64(pid.value()) != QCoreApplication::applicationPid())
            taken << name;
    }
    const int served = int(names.size() - taken.size());
    out << "serving " << served << " of " << names.size() << " " << what;
    if (!taken.isEmpty())
        out << "; taken by another process: " << taken.join(QStringLiteral(", "));
    out << Qt::endl;
    return served;
}
