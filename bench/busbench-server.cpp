// busbench-server: the serving side of the bus benchmarks, one mode per
// process, on the session bus of the environment (the benchmark's sandbox).
//
//   --ours=twitter     TwMeego::TwUiMeego: its seven entry names, among them
//                      its eventfeed
//   --ours=facebook    FbMeego::FbUiMeego: its four entry names, among them
//                      its eventfeed and the openView one
//   --bare=twitter     the adaptor generated from the same interface description
//                      as Twitter's eventfeed, on com.example.bench.eventfeed,
//                      at the same path as ours
//   --bare=facebook    those of Facebook's eventfeed and openView, on
//                      com.example.bench.facebook, at the same paths as ours
//
// With --ours, receivers are connected to the entry signals, as a client app
// has them, and count each signal; the bare adaptors' parent is a BareEntry,
// whose methods return at once. Every mode serves a ServerProbe at /probe.
// Qt's debug, info and warning messages are dropped by a message handler from
// the start (QuietLog): our entry methods still build their log lines, but
// nothing is written to a terminal or a file. Prints "ready" and the unique
// name of its session connection, where the probe is, once its names are
// owned; ends with SIGTERM or its parent.

#include "bareentry.h"
#include "barefacebookadaptor.h"
#include "barefacebookeventfeedadaptor.h"
#include "baretwittereventfeedadaptor.h"
#include "fbentryservices.h"
#include "fbuimeego.h"
#include "quietlog.h"
#include "serverprobe.h"
#include "twentryservices.h"
#include "twuimeego.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

namespace Tw = TwEntryServices;
namespace Fb = FbEntryServices;

int fail(const QString &message)
{
    std::fprintf(stderr, "busbench-server: %s\n", qPrintable(message));
    return 1;
}

// Serves \a object at \a path.
bool serve(QDBusConnection &bus, const QString &path, QObject *object, QString *error)
{
    if (!bus.registerObject(path, object, QDBusConnection::ExportAdaptors)) {
        *error = QStringLiteral("cannot register %1").arg(path);
        return false;
    }
    return true;
}

// Claims \a name for this connection.
bool own(QDBusConnection &bus, const QString &name, QString *error)
{
    if (!bus.registerService(name)) {
        *error = QStringLiteral("cannot own %1: %2").arg(name, bus.lastError().message());
        return false;
    }
    return true;
}

// True if the adapter made in this process claimed \a name. It may own its
// names on a connection of its own: what counts is the process.
bool owned(QDBusConnection &bus, const char *name)
{
    const QDBusReply<uint> pid = bus.interface()->servicePid(QLatin1String(name));
    return pid.isValid() && qint64(pid.value()) == QCoreApplication::applicationPid();
}

}

int main(int argc, char **argv)
{
    QuietLog::install();
    QuietLog::setQuiet(true);
    QCoreApplication app(argc, argv);

    const QString mode = argc == 2 ? QString::fromLatin1(argv[1]) : QString();
    const QStringList modes = {QStringLiteral("--ours=twitter"), QStringLiteral("--ours=facebook"),
                               QStringLiteral("--bare=twitter"), QStringLiteral("--bare=facebook")};
    if (!modes.contains(mode)) {
        std::fprintf(stderr, "usage: %s --ours=twitter|facebook | --bare=twitter|facebook\n", argv[0]);
        return 2;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(QStringLiteral("no session bus: ") + bus.lastError().message());
    ServerProbe probe;
    if (!bus.registerObject(QLatin1String(ServerProbe::Path), &probe, QDBusConnection::ExportScriptableSlots))
        return fail(QStringLiteral("cannot register the probe"));
    auto count = [&probe] { probe.count(); };

    std::unique_ptr<QObject> served;
    QString error;
    if (mode == QLatin1String("--ours=twitter")) {
        auto *ui = new TwMeego::TwUiMeego;
        served.reset(ui);
        QObject::connect(ui, &TwPlatform::TwPlatformUi::showFeedItem, &probe, count);
        if (!owned(bus, Tw::Rows[Tw::Eventfeed].name))
            return fail(QStringLiteral("TwUiMeego did not claim its names"));
    } else if (mode == QLatin1String("--ours=facebook")) {
        auto *ui = new FbMeego::FbUiMeego;
        served.reset(ui);
        QObject::connect(ui, &FbPlatform::FbPlatformUi::showFeedItem, &probe, count);
        QObject::connect(ui, &FbPlatform::FbPlatformUi::openView, &probe, count);
        if (!owned(bus, Fb::Rows[Fb::Eventfeed].name) || !owned(bus, Fb::Rows[Fb::Facebook].name))
            return fail(QStringLiteral("FbUiMeego did not claim its names"));
    } else if (mode == QLatin1String("--bare=twitter")) {
        auto *entry = new BareEntry;
        served.reset(entry);
        new BareTwitterEventFeedAdaptor(entry);
        if (!serve(bus, QLatin1String(Tw::Rows[Tw::Eventfeed].path), entry, &error)
            || !own(bus, QStringLiteral("com.example.bench.eventfeed"), &error))
            return fail(error);
    } else {
        // One object per path, as FbUiMeego has them.
        served.reset(new QObject);
        auto *feed = new BareEntry(served.get());
        new BareFacebookEventFeedAdaptor(feed);
        auto *view = new BareEntry(served.get());
        new BareFacebookAdaptor(view);
        if (!serve(bus, QLatin1String(Fb::Rows[Fb::Eventfeed].path), feed, &error)
            || !serve(bus, QLatin1String(Fb::Rows[Fb::Facebook].path), view, &error)
            || !own(bus, QStringLiteral("com.example.bench.facebook"), &error))
            return fail(error);
    }

    std::printf("ready %s\n", qPrintable(bus.baseService()));
    std::fflush(stdout);
    return app.exec();
}
