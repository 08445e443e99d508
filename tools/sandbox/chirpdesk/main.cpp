// chirpdesk-double: the Twitter client's daemon on the session bus, as far as the platform talks to it,
// for tests and the demo sandbox.
#include "chirpdeskadaptor.h"
#include "chirpdeskservice.h"
#include "standindaemon.h"

int main(int argc, char **argv)
{
    StandInDaemon daemon(argc, argv, "chirpdesk-double");
    daemon.parse(QStringLiteral(
        "Owns %1 on the session bus and serves %2 with the interface %1, recording every call.\n"
        "Exits 0 on SIGTERM and when the bus goes away, 2 if the name is taken.")
            .arg(QLatin1String(ChirpdeskService::BusName), QLatin1String(ChirpdeskService::ObjectPath)));

    ChirpdeskService service;
    new ChirpdeskAdaptor(&service);
    return daemon.serve(service, ChirpdeskService::BusName, {{ChirpdeskService::ObjectPath, &service}});
}
