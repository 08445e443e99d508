// walldesk-double: the Facebook client application on the session bus, as far as the platform talks to it,
// for tests and the demo sandbox.
#include "stopsignals.h"
#include "walldeskadaptor.h"
#include "walldeskservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QTimer>

#include <cstdio>

namespace {

// Prints the message on standard error under the program's name and returns 2. Every setup failure
// in main() exits through it, which gives the status the help text promises when the name is
// taken.
int fail(const QString &message)
{
    std::fprintf(stderr, "walldesk-double: %s\n", qPrintable(message));
    return 2;
}

}

int main(int argc, char **argv)
{
    // StopSignals::block() is called before the application object exists, and the descriptor it
    // returns goes to StopSignals only once the application does; per the help text, SIGTERM then
    // ends the process with status 0.
    const int stopFd = StopSignals::block();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("walldesk-double"));
    StopSignals stopSignals(stopFd);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Owns %1 on the session bus and serves %2 with the interface %1, recording every call;\n"
        "sends its signals when asked on %3 (com.brask.walldeskdouble.Control: emitSyncDone(s), "
        "emitCacheCleared()).\n"
        "Exits 0 on SIGTERM and when the bus goes away, 2 if the name is taken.")
            .arg(QLatin1String(WalldeskService::BusName), QLatin1String(WalldeskService::ObjectPath),
                 QLatin1String(WalldeskControl::ObjectPath)));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("log"),
                      QStringLiteral("Append one JSON line {\"method\": ..., \"args\": [...]} per call to FILE."),
                      QStringLiteral("FILE")});
    // process() handles --help itself, and also ends the program on an unknown option, both before
    // the bus is touched.
    parser.process(app);
    // The double takes no positional arguments; a stray one is reported through fail() with status
    // 2.
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    WalldeskService service;
    // The adaptor is parented to the service and dies with it. It carries the exported interface,
    // so the service is registered with the default options, which export adaptors.
    new WalldeskAdaptor(&service);
    WalldeskControl control(&service);
    QString error;
    // The log is opened before any bus work, so a bad --log path fails without registering objects
    // or claiming the name.
    if (parser.isSet(QStringLiteral("log")) && !service.openLog(parser.value(QStringLiteral("log")), &error))
        return fail(QStringLiteral("cannot open the log: ") + error);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(QStringLiteral("no session bus: ") + bus.lastError().message());
    if (!bus.registerObject(QLatin1String(WalldeskService::ObjectPath), &service))
        return fail(QStringLiteral("cannot register %1").arg(QLatin1String(WalldeskService::ObjectPath)));
    // The control object has no adaptor; ExportAllSlots puts its public slots directly on the bus,
    // which is how emitSyncDone and emitCacheCleared are reached.
    if (!bus.registerObject(QLatin1String(WalldeskControl::ObjectPath), &control, QDBusConnection::ExportAllSlots))
        return fail(QStringLiteral("cannot register %1").arg(QLatin1String(WalldeskControl::ObjectPath)));
    // Claimed last: a call the bus held while it started us finds the objects in place.
    if (!bus.registerService(QLatin1String(WalldeskService::BusName))) {
        // registerService can fail without a valid lastError; the code takes that case to mean
        // that another process owns the name.
        const QString reason = bus.lastError().isValid() ? bus.lastError().message()
                                                         : QStringLiteral("another process owns it");
        return fail(QStringLiteral("cannot own %1: %2").arg(QLatin1String(WalldeskService::BusName), reason));
    }

    // A private bus ends with its test or sandbox; so does the daemon.
    QTimer busWatch;
    // Polls the connection every 250 ms. Once the private bus is gone the loop quits and
    // app.exec() returns 0, the status the help text gives for the bus going away.
    QObject::connect(&busWatch, &QTimer::timeout, &app, [] {
        if (!QDBusConnection::sessionBus().isConnected())
            QCoreApplication::quit();
    });
    busWatch.start(250);
    return app.exec();
}
