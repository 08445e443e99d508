#include "standindaemon.h"

#include <QDBusError>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

// The initializers run in member declaration order. stopFd comes before app, so the mask is set
// before Qt can start a thread; stopSignals comes after app, because it connects to the
// application instance. Reordering those members would break both.
StandInDaemon::StandInDaemon(int &argc, char **argv, const char *name, QDBusConnection::BusType busType)
    : name(name), busType(busType), stopFd(StopSignals::block()), app(argc, argv), stopSignals(stopFd)
{
    QCoreApplication::setApplicationName(QLatin1String(name));
}

QString StandInDaemon::callLogHelp()
{
    return QStringLiteral("Append one JSON line {\"method\": ..., \"args\": [...]} per call to FILE.");
}

void StandInDaemon::parse(const QString &description, const QString &logHelp,
                          const QList<QCommandLineOption> &options)
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addOption({logOption, logHelp, QStringLiteral("FILE")});
    parser.addOptions(options);
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        std::exit(fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first())));
}

const QCommandLineParser &StandInDaemon::commandLine() const
{
    return parser;
}

int StandInDaemon::fail(const QString &message) const
{
    std::fprintf(stderr, "%s: %s\n", name, qPrintable(message));
    return 2;
}

QDBusConnection StandInDaemon::bus() const
{
    return busType == QDBusConnection::SystemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
}

int StandInDaemon::serve(const char *busName, std::initializer_list<Object> objects)
{
    QDBusConnection connection = bus();
    if (!connection.isConnected()) {
        const QString which = busType == QDBusConnection::SystemBus ? QStringLiteral("system") : QStringLiteral("session");
        return fail(QStringLiteral("no %1 bus: ").arg(which) + connection.lastError().message());
    }
    for (const Object &object : objects) {
        if (!connection.registerObject(QLatin1String(object.path), object.object, object.options))
            return fail(QStringLiteral("cannot register %1").arg(QLatin1String(object.path)));
    }
    // Claimed last: a call the bus held while it started us, or whoever sees the name, finds the objects in place.
    if (!connection.registerService(QLatin1String(busName))) {
        // registerService() can fail with no D-Bus error set when another process already holds
        // the name, so in that case the fixed reason is given.
        const QString reason = connection.lastError().isValid() ? connection.lastError().message()
                                                                : QStringLiteral("another process owns it");
        return fail(QStringLiteral("cannot own %1: %2").arg(QLatin1String(busName), reason));
    }

    // Every 250 ms the timer checks the connection. Once it has dropped, the loop quits and exec()
    // returns 0, so a daemon on a private bus ends when that bus does.
    QTimer busWatch;
    QObject::connect(&busWatch, &QTimer::timeout, &app, [this] {
        if (!bus().isConnected())
            QCoreApplication::quit();
    });
    busWatch.start(250);
    return app.exec();
}
