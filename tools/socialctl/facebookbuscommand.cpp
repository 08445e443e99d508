/*
 * Implements the "facebook" bus verbs on top of the library's factory singleton. serve sets the
 * optional line limit and signal handling and checks through EntryNames that some entry name can
 * be had. It then turns each UI-adapter view signal and each feeds-adapter report into one printed
 * line and runs the event loop. request sends a single call through the feeds adapter. It then
 * waits for that call to reach the client application's bus name before the process exits.
 */
#include "facebookbuscommand.h"

#include "clitext.h"
#include "entrynames.h"
#include "exitcode.h"
#include "fbentryservices.h"
#include "fbfactorymeego.h"
#include "fbplatformfeeds.h"
#include "fbplatformui.h"
#include "invocation.h"
#include "onewaycalls.h"
#include "terminationsignals.h"

#include <QCoreApplication>

namespace {

QStringList entryNames()
{
    QStringList names;
    // One name per row of the library's entry-service table, in table order.
    for (const FbEntryServices::Address &service : FbEntryServices::Rows)
        names << QLatin1String(service.name);
    return names;
}

const QString ClientApplication = QStringLiteral("com.brask.walldesk");

}

FacebookBusCommand::FacebookBusCommand(QObject *parent) : QObject(parent), out(stdout) {}

int FacebookBusCommand::serve(Invocation &invocation)
{
    int count = 0;
    if (!invocation.positiveNumber(QStringLiteral("count"), &count))
        return ExitCode::Usage;
    lines.setLimit(count);
    TerminationSignals::quitEventLoop();

    const EntryNames names(entryNames());
    if (!names.readyToServe(invocation, out, QStringLiteral("Facebook entry name")))
        return ExitCode::Failure;

    FbMeego::FbFactoryMeego *factory = FbMeego::FbFactoryMeego::getInstance();
    using Ui = FbPlatform::FbPlatformUi;
    Ui *ui = factory->getUiAdapter();
    connect(ui, &Ui::showFeedItem, this,
            [this](const QString &id) { lines.print(QStringLiteral("showFeedItem ") + CliText::quoted(id)); });
    connect(ui, &Ui::showProfile, this,
            [this](const QString &id) { lines.print(QStringLiteral("showProfile ") + CliText::quoted(id)); });
    connect(ui, &Ui::showMessageCompose, this,
            [this](const QString &id) { lines.print(QStringLiteral("showMessageCompose ") + CliText::quoted(id)); });
    connect(ui, &Ui::openView, this, [this](const QString &view, const QString &id) {
        lines.print(QStringLiteral("openView ") + CliText::quoted(view) + QLatin1Char(' ') + CliText::quoted(id));
    });

    // The client application's reports reach every process that has the
    // feeds adapter, serving names or not.
    using Feeds = FbPlatform::FbPlatformFeeds;
    Feeds *feeds = factory->getFeedsAdapter();
    connect(feeds, &Feeds::syncedFromNetwork, this,
            [this](const QString &err) { lines.print(QStringLiteral("syncedFromNetwork ") + CliText::quoted(err)); });
    connect(feeds, &Feeds::cacheCleared, this, [this] { lines.print(QStringLiteral("cacheCleared")); });

    // The count is taken after the UI adapter has been obtained and its signals connected. With
    // --wait, zero served names is not an error and the loop still runs.
    if (names.printServed(out, QStringLiteral("Facebook entry names")) == 0 && !invocation.isSet(QStringLiteral("wait")))
        return invocation.fail(QStringLiteral("facebook serve: no Facebook entry name could be claimed"),
                               ExitCode::Failure);
    // Returns the code passed to exit(): Ok when a signal or the line limit ends the loop.
    return QCoreApplication::exec();
}

int FacebookBusCommand::request(Invocation &invocation)
{
    // Takes the second word of the verb name: "facebook item-seen" gives "item-seen".
    const QString verb = invocation.verb().name.section(QLatin1Char(' '), 1);
    const QStringList args = invocation.arguments();
    FbPlatform::FbPlatformFeeds *feeds = FbMeego::FbFactoryMeego::getInstance()->getFeedsAdapter();
    QString sent;
    if (verb == QLatin1String("sync")) {
        feeds->syncFromNetwork();
        sent = QStringLiteral("sync");
    } else if (verb == QLatin1String("refresh")) {
        feeds->refreshedNewsFeed();
        sent = QStringLiteral("refreshEventFeed");
    } else if (verb == QLatin1String("item-seen")) {
        feeds->itemSeen(args.at(0), args.at(1));
        sent = QStringLiteral("itemSeen ") + CliText::quoted(args.at(0)) + QLatin1Char(' ') + CliText::quoted(args.at(1));
    } else {
        // main's handler table sends only refresh, sync and item-seen to this method.
        Q_UNREACHABLE();
    }
    // The library sends without waiting for the application.
    OneWayCalls::deliver(ClientApplication);
    // Printed only after delivery, so the line means the call has left this process.
    out << "sent " << sent << Qt::endl;
    return ExitCode::Ok;
}
