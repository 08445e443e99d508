// signon-ui-double: answers signond's user-interaction requests on the session bus, for tests and the demo.
#include "signonuiservice.h"
#include "stopsignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTimer>

#include <cstdio>

namespace {

// Every startup failure ends here: the message goes to stderr with the program's name, and the
// exit code is 2.
int fail(const QString &message)
{
    std::fprintf(stderr, "signon-ui-double: %s\n", qPrintable(message));
    return 2;
}

}

int main(int argc, char **argv)
{
    // StopSignals::block() runs before QCoreApplication is constructed. Its result is handed to
    // StopSignals only after the application exists, so this order must be kept.
    const int stopFd = StopSignals::block();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("signon-ui-double"));
    StopSignals stopSignals(stopFd);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Owns %1 on the session bus and answers signond's web dialogs as a user who approves:\n"
        "it loads OpenUrl on 127.0.0.1 and replies with the redirect to FinalUrl as UrlResponse.\n"
        "Exits when the bus goes away.").arg(QLatin1String(SignOnUiService::BusName)));
    parser.addHelpOption();
    // --timeout carries the default "10000", so value() returns that when the option is not given.
    parser.addOptions({
        {QStringLiteral("log"), QStringLiteral("Append one JSON line per call to FILE (secrets left out)."), QStringLiteral("FILE")},
        {QStringLiteral("cancel"), QStringLiteral("Answer every dialog as cancelled by the user.")},
        {QStringLiteral("timeout"), QStringLiteral("How long a page may take to load (default 10000)."), QStringLiteral("MS"), QStringLiteral("10000")},
    });
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    SignOnUiService::Settings settings;
    settings.cancel = parser.isSet(QStringLiteral("cancel"));
    bool ok = false;
    // "2500" is accepted, while "abc" fails toInt and "0" or "-5" fail the range check. Each of
    // these ends with code 2.
    settings.fetchTimeoutMs = parser.value(QStringLiteral("timeout")).toInt(&ok);
    if (!ok || settings.fetchTimeoutMs <= 0)
        return fail(QStringLiteral("bad --timeout"));

    // The settings are fully parsed and checked before the service is built from them.
    SignOnUiService service(settings);
    QString error;
    // The log opens before the bus is touched, so a bad path fails before the name is claimed.
    if (parser.isSet(QStringLiteral("log")) && !service.openLog(parser.value(QStringLiteral("log")), &error))
        return fail(QStringLiteral("cannot open the log: ") + error);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(QStringLiteral("no session bus: ") + bus.lastError().message());
    // ExportAllSlots publishes the service's slots directly as its bus interface; no adaptor is
    // involved.
    if (!bus.registerObject(QLatin1String(SignOnUiService::ObjectPath), &service, QDBusConnection::ExportAllSlots))
        return fail(QStringLiteral("cannot register %1").arg(QLatin1String(SignOnUiService::ObjectPath)));
    // Claimed last, so that a caller the bus holds for us finds the object in place.
    if (!bus.registerService(QLatin1String(SignOnUiService::BusName))) {
        // registerService can fail without any bus error, when the name already has an owner; then
        // that reason is given instead.
        const QString reason = bus.lastError().isValid() ? bus.lastError().message()
                                                         : QStringLiteral("another process owns it");
        return fail(QStringLiteral("cannot own %1: %2").arg(QLatin1String(SignOnUiService::BusName), reason));
    }

    // A private bus ends with its test or sandbox; so does its UI service.
    QTimer busWatch;
    // Each tick asks for the session bus again, and quit() makes exec() return 0 once it is gone.
    QObject::connect(&busWatch, &QTimer::timeout, &app, [] {
        if (!QDBusConnection::sessionBus().isConnected())
            QCoreApplication::quit();
    });
    busWatch.start(250);
    return app.exec();
}
