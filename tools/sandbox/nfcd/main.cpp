// nfcd-double: the platform NFC daemon's sharing service on the system bus, as far as applications talk
// to it, for tests and the demo sandbox.
#include "nfcdservice.h"
#include "sharingadaptor.h"
#include "standindaemon.h"

int main(int argc, char **argv)
{
    StandInDaemon daemon(argc, argv, "nfcd-double", QDBusConnection::SystemBus);
    daemon.parse(QStringLiteral(
        "Owns %1 on the system bus and serves %2 with the interface com.brask.nfc.Sharing, recording\n"
        "every call; on %3 (com.brask.nfcdouble.Control) it sends the daemon's signals when asked\n"
        "(emitPrepareToShare(u), emitSelectItemsToShare(u), emitShareSelected(u), emitSharingCancelled(u))\n"
        "and answers a method with an error (answerWithError(METHOD, ERROR-NAME); an empty name ends it).\n"
        "Exits 0 on SIGTERM and when the bus goes away, 2 if the name is taken.")
            .arg(QLatin1String(NfcdService::BusName), QLatin1String(NfcdService::ObjectPath),
                 QLatin1String(NfcdControl::ObjectPath)));

    NfcdService service;
    new SharingAdaptor(&service);
    NfcdControl control(&service);
    return daemon.serve(service, NfcdService::BusName,
                        {{NfcdService::ObjectPath, &service},
                         {NfcdControl::ObjectPath, &control, QDBusConnection::ExportAllSlots}});
}
