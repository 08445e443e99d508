// walldesk-double: the Facebook client application on the session bus, as far as the platform talks to it,
// for tests and the demo sandbox.
#include "standindaemon.h"
#include "walldeskadaptor.h"
#include "walldeskservice.h"

int main(int argc, char **argv)
{
    StandInDaemon daemon(argc, argv, "walldesk-double");
    daemon.parse(QStringLiteral(
        "Owns %1 on the session bus and serves %2 with the interface %1, recording every call;\n"
        "sends its signals when asked on %3 (com.brask.walldeskdouble.Control: emitSyncDone(s), "
        "emitCacheCleared()).\n"
        "Exits 0 on SIGTERM and when the bus goes away, 2 if the name is taken.")
            .arg(QLatin1String(WalldeskService::BusName), QLatin1String(WalldeskService::ObjectPath),
                 QLatin1String(WalldeskControl::ObjectPath)));

    WalldeskService service;
    new WalldeskAdaptor(&service);
    WalldeskControl control(&service);
    return daemon.serve(service, WalldeskService::BusName,
                        {{WalldeskService::ObjectPath, &service},
                         {WalldeskControl::ObjectPath, &control, QDBusConnection::ExportAllSlots}});
}
