/*
 * Decides which of a fixed list of bus names this process serves, going by the process id the
 * session bus reports for each name's owner. It can also wait in a local event loop until a name
 * held elsewhere is released, and it can print a served count. Both public methods build on
 * notServedHere, which differs between them only in how unowned names count.
 */
#include "entrynames.h"

#include "exitcode.h"
#include "invocation.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTextStream>

EntryNames::EntryNames(const QStringList &names) : names(names) {}

QStringList EntryNames::notServedHere(bool countUnowned) const
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QStringList found;
    for (const QString &name : names) {
        const QDBusReply<uint> pid = bus->servicePid(name);
        // An unowned name gives an invalid reply: readyToServe passes false and ignores such
        // names, while printServed passes true and counts them as not served.
        if (pid.isValid() ? qint64(pid.value()) != QCoreApplication::applicationPid() : countUnowned)
            found << name;
    }
    return found;
}

bool EntryNames::readyToServe(const Invocation &invocation, QTextStream &out, const QString &what) const
{
    // Goes on when at least one name is unowned or already owned by this process.
    if (notServedHere(false).size() < names.size())
        return true;
    if (!invocation.isSet(QStringLiteral("wait"))) {
        invocation.fail(QStringLiteral("%1: another process owns every %2; --wait waits for one to come free")
                            .arg(invocation.verb().name, what),
                        ExitCode::Failure);
        return false;
    }
    out << "waiting: another process owns every " << what << Qt::endl;

    QEventLoop loop;
    // Watches for unregistration only, so the release of any one of the names ends the wait.
    QDBusServiceWatcher watcher(QString(), QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration);
    watcher.setWatchedServices(names);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    // One may have come free before the watch began.
    if (notServedHere(false).size() == names.size())
        loop.exec();
    return true;
}

int EntryNames::printServed(QTextStream &out, const QString &what) const
{
    const QStringList taken = notServedHere(true);
    const int served = int(names.size() - taken.size());
    out << "serving " << served << " of " << names.size() << " " << what;
    if (!taken.isEmpty())
        out << "; taken by another process: " << taken.join(QStringLiteral(", "));
    out << Qt::endl;
    return served;
}
