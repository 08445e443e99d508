// messaging-double: the messaging application on the session bus, as far as the platform talks to it,
// for tests and the demo sandbox.
#include "messagingadaptor.h"
#include "messagingservice.h"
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
    std::fprintf(stderr, "messaging-double: %s\n", qPrintable(message));
    return 2;
}

}

int main(int argc, char **argv)
{
    // StopSignals::block() runs before QCoreApplication is constructed. Its result is handed to
    // StopSignals only after the application exists, so this order must be kept.
    const int stopFd = StopSignals::block();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("messaging-double"));
    StopSignals stopSignals(stopFd);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Owns %1 on the session bus and serves %2 with the interface com.brask.MessagingIf,\n"
                       "recording every showInbox call.\n"
                       "Exits 0 on SIGTERM and when the bus goes away, 2 if the name is taken.")
            .arg(QLatin1String(MessagingService::BusName), QLatin1String(MessagingService::ObjectPath)));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("log"),
                      QStringLiteral("Append one JSON line {\"method\": ..., \"args\": [...]} per call to FILE."),
                      QStringLiteral("FILE")});
    // process() deals with --help and unknown options itself; any positional argument is refused
    // below with code 2.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    MessagingService service;
    // The adaptor is not kept in a variable; the service passed to it is what registerObject
    // exports below, with the default options that export adaptors.
    new MessagingAdaptor(&service);
    QString error;
    // The log opens before the bus is touched, so a bad path fails before the name is ever
    // claimed.
    if (parser.isSet(QStringLiteral("log")) && !service.openLog(parser.value(QStringLiteral("log")), &error))
        return fail(QStringLiteral("cannot open the log: ") + error);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(QStringLiteral("no session bus: ") + bus.lastError().message());
    if (!bus.registerObject(QLatin1String(MessagingService::ObjectPath), &service))
        return fail(QStringLiteral("cannot register %1").arg(QLatin1String(MessagingService::ObjectPath)));
    // Claimed last: a call the bus held while it started us finds the object in place.
    if (!bus.registerService(QLatin1String(MessagingService::BusName))) {
        // registerService can fail without any bus error, when the name already has an owner; then
        // that reason is given instead.
        const QString reason = bus.lastError().isValid() ? bus.lastError().message()
                                                         : QStringLiteral("another process owns it");
        return fail(QStringLiteral("cannot own %1: %2").arg(QLatin1String(MessagingService::BusName), reason));
    }

    // A private bus ends with its test or sandbox; so does the daemon.
    QTimer busWatch;
    // Each tick asks for the session bus again, and quit() makes exec() return 0 once it is gone.
    QObject::connect(&busWatch, &QTimer::timeout, &app, [] {
        if (!QDBusConnection::sessionBus().isConnected())
            QCoreApplication::quit();
    });
    busWatch.start(250);
    return app.exec();
}
