// twbus-server: the serving side of bench_twbus, one mode per process, on the
// session bus of the environment (the benchmark's sandbox).
//
//   twbus-server --ours       TwMeego::TwUiMeego: its seven entry names, among them
//                             com.brask.twitter.eventfeed at /EventFeedMessage; a
//                             receiver connected to showFeedItem, as a client app has
//   twbus-server --bare       the adaptor generated from the same interface description,
//                             on com.example.bench.eventfeed at /EventFeedMessage; its
//                             parent's showItem() returns at once
//
// Both modes also serve a ServerProbe at /probe. Qt's debug, info and warning
// messages are dropped by a message handler from the start (QuietLog): our
// showItem still builds its log line, but nothing is written to a terminal or
// a file. Prints "ready" once its names are owned; ends with SIGTERM or its parent.

#include "bareeventfeed.h"
#include "bencheventfeedadaptor.h"
#include "quietlog.h"
#include "serverprobe.h"
#include "twuimeego.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "twbus-server: %s\n", qPrintable(message));
    return 1;
}

// Serves \a object at \a path and claims \a name for this connection.
bool serve(QDBusConnection &bus, const QString &name, const QString &path, QObject *object, QString *error)
{
    if (!bus.registerObject(path, object, QDBusConnection::ExportAdaptors)) {
        *error = QStringLiteral("cannot register %1").arg(path);
        return false;
    }
    if (!bus.registerService(name)) {
        *error = QStringLiteral("cannot own %1: %2").arg(name, bus.lastError().message());
        return false;
    }
    return true;
}

}

int main(int argc, char **argv)
{
    QuietLog::install();
    QuietLog::setQuiet(true);
    QCoreApplication app(argc, argv);

    const char *mode = argc == 2 ? argv[1] : "";
    if (std::strcmp(mode, "--ours") && std::strcmp(mode, "--bare")) {
        std::fprintf(stderr, "usage: %s --ours|--bare\n", argv[0]);
        return 2;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(QStringLiteral("no session bus: ") + bus.lastError().message());
    ServerProbe probe;
    if (!bus.registerObject(QLatin1String(ServerProbe::Path), &probe, QDBusConnection::ExportScriptableSlots))
        return fail(QStringLiteral("cannot register the probe"));

    std::unique_ptr<QObject> served;
    QString error;
    if (!std::strcmp(mode, "--ours")) {
        auto *ui = new TwMeego::TwUiMeego;
        served.reset(ui);
        QObject::connect(ui, &TwPlatform::TwPlatformUi::showFeedItem, &probe,
                         [&probe](const QString &) { probe.count(); });
        const QString name = QStringLiteral("com.brask.twitter.eventfeed");
        if (bus.interface()->serviceOwner(name).value() != bus.baseService())
            return fail(QStringLiteral("TwUiMeego did not claim %1").arg(name));
    } else {
        auto *feed = new BareEventFeed;
        served.reset(feed);
        new EventfeedAdaptor(feed);
        if (!serve(bus, QStringLiteral("com.example.bench.eventfeed"), QStringLiteral("/EventFeedMessage"), feed,
                   &error))
            return fail(error);
    }

    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
