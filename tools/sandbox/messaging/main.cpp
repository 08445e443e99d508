// messaging-double: the messaging application on the session bus, as far as the platform talks to it,
// for tests and the demo sandbox.
#include "messagingadaptor.h"
#include "messagingservice.h"
#include "standindaemon.h"

int main(int argc, char **argv)
{
    StandInDaemon daemon(argc, argv, "messaging-double");
    daemon.parse(
        QStringLiteral("Owns %1 on the session bus and serves %2 with the interface com.brask.MessagingIf,\n"
                       "recording every showInbox call.\n"
                       "Exits 0 on SIGTERM and when the bus goes away, 2 if the name is taken.")
            .arg(QLatin1String(MessagingService::BusName), QLatin1String(MessagingService::ObjectPath)));

    MessagingService service;
    new MessagingAdaptor(&service);
    return daemon.serve(service, MessagingService::BusName, {{MessagingService::ObjectPath, &service}});
}
