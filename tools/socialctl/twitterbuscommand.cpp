#include "twitterbuscommand.h"

#include "cli.h"
#include "twentryservices.h"
#include "twfactorymeego.h"
#include "twfeedsmeego.h"
#include "twplatformnotifications.h"
#include "twplatformui.h"

#include <QCoreApplication>

namespace {

QStringList entryNames()
{
    QStringList names;
    for (const TwEntryServices::Address &service : TwEntryServices::Rows)
        names << QLatin1String(service.name);
    return names;
}

}

TwitterBusCommand::TwitterBusCommand(QObject *parent) : QObject(parent), out(stdout) {}

QString TwitterBusCommand::usage()
{
    return QStringLiteral(
        "  serve [--count N]    claim the Twitter entry names on the session bus (those not taken\n"
        "                       already) and print every view request that arrives, until\n"
        "                       interrupted (or after N)\n"
        "  request REQUEST      send one request to the Twitter client daemon, after its start\n"
        "                       script (TWLINK_DAEMON_START_SCRIPT substitutes the script):\n"
        "                       refresh | delete-tweet ID | clear-mentions | clear-messages |\n"
        "                       suspend on|off | last-id ID\n");
}

int TwitterBusCommand::serve(const QStringList &args)
{
    QStringList rest = args;
    int count = 0;
    if (!Cli::takeCount(&rest, &count) || !rest.isEmpty())
        return Cli::usageError(QStringLiteral("twitter serve: expected [--count N] with N > 0\n"));
    lines.setLimit(count);
    Cli::quitOnTerminationSignals();
    TwPlatform::TwPlatformUi *ui = TwMeego::TwFactoryMeego::getInstance()->getUiAdapter();
    connect(ui, SIGNAL(showFeedItem(QString)), this, SLOT(onShowFeedItem(QString)));
    connect(ui, SIGNAL(showProfile(QString)), this, SLOT(onShowProfile(QString)));
    connect(ui, SIGNAL(showCompose(QString)), this, SLOT(onShowCompose(QString)));
    connect(ui, SIGNAL(showDirectMessages()), this, SLOT(onShowDirectMessages()));
    connect(ui, SIGNAL(showMessage(QString,QString)), this, SLOT(onShowMessage(QString,QString)));
    connect(ui, SIGNAL(showMentions()), this, SLOT(onShowMentions()));
    connect(ui, SIGNAL(showMention(QString)), this, SLOT(onShowMention(QString)));

    Cli::printServedNames(out, entryNames(), QStringLiteral("Twitter entry names"));
    const int code = QCoreApplication::exec();
    delete TwMeego::TwFactoryMeego::getInstance();
    return code;
}

int TwitterBusCommand::request(const QStringList &args)
{
    const QString request = args.value(0);
    const QString argument = args.value(1);
    const bool hasArgument = args.size() == 2;
    TwMeego::TwFactoryMeego *factory = TwMeego::TwFactoryMeego::getInstance();

    QString sent;
    if (request == QLatin1String("refresh") && args.size() == 1) {
        factory->getFeedsAdapter()->refreshedNewsFeed();
        sent = QStringLiteral("refreshEventFeed");
    } else if (request == QLatin1String("delete-tweet") && hasArgument) {
        // Not part of the platform-neutral interface: only the concrete adapter has it.
        static_cast<TwMeego::TwFeedsMeego *>(factory->getFeedsAdapter())->deleteTweetFromNewsFeed(argument);
        sent = QStringLiteral("deleteTweet ") + Cli::quoted(argument);
    } else if (request == QLatin1String("clear-mentions") && args.size() == 1) {
        factory->getNotificationsAdapter()->clearMentionNotifications();
        sent = QStringLiteral("clearMentionNotifications");
    } else if (request == QLatin1String("clear-messages") && args.size() == 1) {
        factory->getNotificationsAdapter()->clearMessageNotifications();
        sent = QStringLiteral("clearMessageNotifications");
    } else if (request == QLatin1String("suspend") && hasArgument) {
        bool ok = false;
        const bool suspend = Cli::parseBool(argument, &ok);
        if (!ok)
            return Cli::usageError(QStringLiteral("twitter request suspend: expected on or off\n"));
        factory->getNotificationsAdapter()->suspendNotifications(suspend);
        sent = QStringLiteral("suspendNotifications ") + (suspend ? "true" : "false");
    } else if (request == QLatin1String("last-id") && hasArgument) {
        factory->getNotificationsAdapter()->updateLastId(argument);
        sent = QStringLiteral("updateLastId ") + Cli::quoted(argument);
    } else {
        return Cli::usageError(QStringLiteral("twitter request: bad request: %1\n\n%2")
                                   .arg(args.join(QLatin1Char(' ')), usage()));
    }

    // The library sends without waiting for the daemon.
    Cli::deliverOneWayCalls(QStringLiteral("com.brask.chirpdesk"));
    out << "sent " << sent << Qt::endl;
    delete factory;
    return Cli::Ok;
}

void TwitterBusCommand::print(const QString &line)
{
    lines.print(line);
}

void TwitterBusCommand::onShowFeedItem(const QString &id) { print(QStringLiteral("showFeedItem ") + Cli::quoted(id)); }
void TwitterBusCommand::onShowProfile(const QString &id) { print(QStringLiteral("showProfile ") + Cli::quoted(id)); }
void TwitterBusCommand::onShowCompose(const QString &id) { print(QStringLiteral("showCompose ") + Cli::quoted(id)); }
void TwitterBusCommand::onShowDirectMessages() { print(QStringLiteral("showDirectMessages")); }
void TwitterBusCommand::onShowMentions() { print(QStringLiteral("showMentions")); }
void TwitterBusCommand::onShowMention(const QString &id) { print(QStringLiteral("showMention ") + Cli::quoted(id)); }

void TwitterBusCommand::onShowMessage(const QString &screenName, const QString &id)
{
    print(QStringLiteral("showMessage ") + Cli::quoted(screenName) + QLatin1Char(' ') + Cli::quoted(id));
}
