// nfcd-double: the platform NFC daemon's sharing service on the system bus, as far as applications talk
// to it, for tests and the demo sandbox.
#include "nfcdservice.h"
#include "sharingadaptor.h"
#include "stopsignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QTimer>

#include <cstdio>

namespace {

// Every startup failure ends here: the message goes to stderr with the program's name, and the
// exit code is 2.
int fail(const QString &message)
{
    std::fprintf(stderr, "nfcd-double: %s\n", qPrintable(message));
    return 2;
}

}

int main(int argc, char **argv)
{
    // StopSignals::block() runs before QCoreApplication is constructed. Its result is handed to
    // StopSignals only after the application exists, so this order must be kept.
    const int stopFd = StopSignals::block();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nfcd-double"));
    StopSignals stopSignals(stopFd);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Owns %1 on the system bus and serves %2 with the interface com.brask.nfc.Sharing, recording\n"
        "every call; on %3 (com.brask.nfcdouble.Control) it sends the daemon's signals when asked\n"
        "(emitPrepareToShare(u), emitSelectItemsToShare(u), emitShareSelected(u), emitSharingCancelled(u))\n"
        "and answers a method with an error (answerWithError(METHOD, ERROR-NAME); an empty name ends it).\n"
        "Exits 0 on SIGTERM and when the bus goes away, 2 if the name is taken.")
            .arg(QLatin1String(NfcdService::BusName), QLatin1String(NfcdService::ObjectPath),
                 QLatin1String(NfcdControl::ObjectPath)));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("log"),
                      QStringLiteral("Append one JSON line {\"method\": ..., \"args\": [...]} per call to FILE."),
                      QStringLiteral("FILE")});
    parser.process(app);
    // process() has already dealt with --help and unknown options; a positional argument is
    // refused with code 2.
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    NfcdService service;
    // The sharing adaptor is not kept in a variable; registering the service below, with the
    // default options, exports the adaptors made on it.
    new SharingAdaptor(&service);
    // The control object is given the service it works on, and lives for all of main.
    NfcdControl control(&service);
    QString error;
    // The log opens before the bus is touched, so a bad path fails before anything is registered.
    if (parser.isSet(QStringLiteral("log")) && !service.openLog(parser.value(QStringLiteral("log")), &error))
        return fail(QStringLiteral("cannot open the log: ") + error);

    // This double uses the system bus, unlike the messaging and sign-on UI doubles, which use the
    // session bus.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return fail(QStringLiteral("no system bus: ") + bus.lastError().message());
    if (!bus.registerObject(QLatin1String(NfcdService::ObjectPath), &service))
        return fail(QStringLiteral("cannot register %1").arg(QLatin1String(NfcdService::ObjectPath)));
    // ExportAllSlots publishes the control object's slots directly, with no adaptor. These are the
    // emit and answerWithError methods that NfcdRig calls.
    if (!bus.registerObject(QLatin1String(NfcdControl::ObjectPath), &control, QDBusConnection::ExportAllSlots))
        return fail(QStringLiteral("cannot register %1").arg(QLatin1String(NfcdControl::ObjectPath)));
    // Claimed last: whoever sees the name finds the objects in place.
    if (!bus.registerService(QLatin1String(NfcdService::BusName))) {
        // registerService can fail without any bus error, when the name already has an owner; then
        // that reason is given instead.
        const QString reason = bus.lastError().isValid() ? bus.lastError().message()
                                                         : QStringLiteral("another process owns it");
        return fail(QStringLiteral("cannot own %1: %2").arg(QLatin1String(NfcdService::BusName), reason));
    }

    // A private bus ends with its test or sandbox; so does the daemon.
    QTimer busWatch;
    // Each tick asks for the system bus again, and quit() makes exec() return 0 once it is gone.
    QObject::connect(&busWatch, &QTimer::timeout, &app, [] {
        if (!QDBusConnection::systemBus().isConnected())
            QCoreApplication::quit();
    });
    busWatch.start(250);
    return app.exec();
}
