#include "facebookbuscommand.h"

#include "fbentryservices.h"
#include "fbfactorymeego.h"
#include "fbplatformfeeds.h"
#include "fbplatformui.h"

#include <QCoreApplication>

namespace {

QStringList entryNames()
{
    QStringList names;
    for (const FbEntryServices::Address &service : FbEntryServices::Rows)
        names << QLatin1String(service.name);
    return names;
}

const QString ClientApplication = QStringLiteral("com.brask.walldesk");

}

FacebookBusCommand::FacebookBusCommand(QObject *parent) : QObject(parent), out(stdout) {}

QString FacebookBusCommand::usage()
{
    return QStringLiteral(
        "  serve [--count N]    claim the Facebook entry names on the session bus (those not taken\n"
        "                       already) and print every view request that arrives, and the client\n"
        "                       application's syncDone and cacheCleared, until interrupted (or\n"
        "                       after N lines)\n"
        "  sync | refresh | item-seen ID TYPE\n"
        "                       send one request to the Facebook client application\n"
        "                       (com.brask.walldesk): sync from the network, refresh the events-feed\n"
        "                       items, or tell it that item ID of TYPE was seen\n");
}

bool FacebookBusCommand::handles(const QString &verb)
{
    return verb == QLatin1String("serve") || verb == QLatin1String("sync") || verb == QLatin1String("refresh")
           || verb == QLatin1String("item-seen");
}

int FacebookBusCommand::run(const QString &verb, const QStringList &args)
{
    return verb == QLatin1String("serve") ? serve(args) : request(verb, args);
}

int FacebookBusCommand::serve(const QStringList &args)
{
    QStringList rest = args;
    int count = 0;
    if (!Cli::takeCount(&rest, &count) || !rest.isEmpty())
        return Cli::usageError(QStringLiteral("facebook serve: expected [--count N] with N > 0\n"));
    lines.setLimit(count);
    Cli::quitOnTerminationSignals();

    FbMeego::FbFactoryMeego *factory = FbMeego::FbFactoryMeego::getInstance();
    using Ui = FbPlatform::FbPlatformUi;
    Ui *ui = factory->getUiAdapter();
    connect(ui, &Ui::showFeedItem, this,
            [this](const QString &id) { lines.print(QStringLiteral("showFeedItem ") + Cli::quoted(id)); });
    connect(ui, &Ui::showProfile, this,
            [this](const QString &id) { lines.print(QStringLiteral("showProfile ") + Cli::quoted(id)); });
    connect(ui, &Ui::showMessageCompose, this,
            [this](const QString &id) { lines.print(QStringLiteral("showMessageCompose ") + Cli::quoted(id)); });
    connect(ui, &Ui::openView, this, [this](const QString &view, const QString &id) {
        lines.print(QStringLiteral("openView ") + Cli::quoted(view) + QLatin1Char(' ') + Cli::quoted(id));
    });

    // The client application's reports reach every process that has the
    // feeds adapter, serving names or not.
    using Feeds = FbPlatform::FbPlatformFeeds;
    Feeds *feeds = factory->getFeedsAdapter();
    connect(feeds, &Feeds::syncedFromNetwork, this,
            [this](const QString &err) { lines.print(QStringLiteral("syncedFromNetwork ") + Cli::quoted(err)); });
    connect(feeds, &Feeds::cacheCleared, this, [this] { lines.print(QStringLiteral("cacheCleared")); });

    Cli::printServedNames(out, entryNames(), QStringLiteral("Facebook entry names"));
    return QCoreApplication::exec();
}

int FacebookBusCommand::request(const QString &verb, const QStringList &args)
{
    QString sent;
    if (verb == QLatin1String("sync") && args.isEmpty()) {
        FbMeego::FbFactoryMeego::getInstance()->getFeedsAdapter()->syncFromNetwork();
        sent = QStringLiteral("sync");
    } else if (verb == QLatin1String("refresh") && args.isEmpty()) {
        FbMeego::FbFactoryMeego::getInstance()->getFeedsAdapter()->refreshedNewsFeed();
        sent = QStringLiteral("refreshEventFeed");
    } else if (verb == QLatin1String("item-seen") && args.size() == 2) {
        FbMeego::FbFactoryMeego::getInstance()->getFeedsAdapter()->itemSeen(args.at(0), args.at(1));
        sent = QStringLiteral("itemSeen ") + Cli::quoted(args.at(0)) + QLatin1Char(' ') + Cli::quoted(args.at(1));
    } else {
        return Cli::usageError(QStringLiteral("facebook %1: bad arguments: %2\n\n%3")
                                   .arg(verb, args.join(QLatin1Char(' ')), usage()));
    }
    // The library sends without waiting for the application.
    Cli::deliverOneWayCalls(ClientApplication);
    out << "sent " << sent << Qt::endl;
    return Cli::Ok;
}
