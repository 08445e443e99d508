/*
 * Serves and sends socialctl's Twitter bus calls through the library's factory singleton. serve()
 * claims the entry names listed in TwEntryServices::Rows, connects the UI adapter's seven view
 * signals to slots that each print one quoted line, and runs the event loop. request() picks the
 * single call named by the verb's second word, makes it through the feeds or notifications
 * adapter, delivers it and prints what was sent. Both delete the factory once they are done with
 * it.
 */
#include "twitterbuscommand.h"

#include "clitext.h"
#include "entrynames.h"
#include "exitcode.h"
#include "invocation.h"
#include "onewaycalls.h"
#include "terminationsignals.h"
#include "twentryservices.h"
#include "twfactorymeego.h"
#include "twfeedsmeego.h"
#include "twplatformnotifications.h"
#include "twplatformui.h"

#include <QCoreApplication>

namespace {

// The name of each row of TwEntryServices::Rows, in table order.
QStringList entryNames()
{
    QStringList names;
    for (const TwEntryServices::Address &service : TwEntryServices::Rows)
        names << QLatin1String(service.name);
    return names;
}

}

TwitterBusCommand::TwitterBusCommand(QObject *parent) : QObject(parent), out(stdout) {}

int TwitterBusCommand::serve(Invocation &invocation)
{
    int count = 0;
    if (!invocation.positiveNumber(QStringLiteral("count"), &count))
        return ExitCode::Usage;
    // The validated count becomes the limit on printed request lines.
    lines.setLimit(count);
    TerminationSignals::quitEventLoop();

    // This is checked before the UI adapter is fetched, so a failure returns without connecting
    // anything.
    const EntryNames names(entryNames());
    if (!names.readyToServe(invocation, out, QStringLiteral("Twitter entry name")))
        return ExitCode::Failure;

    TwPlatform::TwPlatformUi *ui = TwMeego::TwFactoryMeego::getInstance()->getUiAdapter();
    connect(ui, SIGNAL(showFeedItem(QString)), this, SLOT(onShowFeedItem(QString)));
    connect(ui, SIGNAL(showProfile(QString)), this, SLOT(onShowProfile(QString)));
    connect(ui, SIGNAL(showCompose(QString)), this, SLOT(onShowCompose(QString)));
    connect(ui, SIGNAL(showDirectMessages()), this, SLOT(onShowDirectMessages()));
    connect(ui, SIGNAL(showMessage(QString,QString)), this, SLOT(onShowMessage(QString,QString)));
    connect(ui, SIGNAL(showMentions()), this, SLOT(onShowMentions()));
    connect(ui, SIGNAL(showMention(QString)), this, SLOT(onShowMention(QString)));

    // If no name could be claimed, serve fails unless the option "wait" is set, in which case the
    // loop runs anyway.
    if (names.printServed(out, QStringLiteral("Twitter entry names")) == 0 && !invocation.isSet(QStringLiteral("wait")))
        return invocation.fail(QStringLiteral("twitter serve: no Twitter entry name could be claimed"),
                               ExitCode::Failure);
    const int code = QCoreApplication::exec();
    // The factory is deleted only after the loop has returned, because the connected UI adapter
    // comes from it.
    delete TwMeego::TwFactoryMeego::getInstance();
    return code;
}

int TwitterBusCommand::request(Invocation &invocation)
{
    // The second space-separated word of the verb's name selects the call; for "twitter
    // delete-tweet" it is "delete-tweet".
    const QString verb = invocation.verb().name.section(QLatin1Char(' '), 1);
    // value(0) gives an empty string for the verbs that take no argument.
    const QString argument = invocation.arguments().value(0);
    TwMeego::TwFactoryMeego *factory = TwMeego::TwFactoryMeego::getInstance();

    QString sent;
    if (verb == QLatin1String("refresh")) {
        factory->getFeedsAdapter()->refreshedNewsFeed();
        sent = QStringLiteral("refreshEventFeed");
    } else if (verb == QLatin1String("delete-tweet")) {
        // Not part of the platform-neutral interface: only the concrete adapter has it.
        static_cast<TwMeego::TwFeedsMeego *>(factory->getFeedsAdapter())->deleteTweetFromNewsFeed(argument);
        sent = QStringLiteral("deleteTweet ") + CliText::quoted(argument);
    } else if (verb == QLatin1String("clear-mentions")) {
        factory->getNotificationsAdapter()->clearMentionNotifications();
        sent = QStringLiteral("clearMentionNotifications");
    } else if (verb == QLatin1String("clear-messages")) {
        factory->getNotificationsAdapter()->clearMessageNotifications();
        sent = QStringLiteral("clearMessageNotifications");
    } else if (verb == QLatin1String("suspend")) {
        bool ok = false;
        // Anything not read as on or off is a usage error, returned before any call is made.
        const bool suspend = CliText::parseBool(argument, &ok);
        if (!ok)
            return invocation.usageError(QStringLiteral("expected on or off, not %1").arg(CliText::quoted(argument)));
        factory->getNotificationsAdapter()->suspendNotifications(suspend);
        sent = QStringLiteral("suspendNotifications ") + CliText::trueFalse(suspend);
    } else if (verb == QLatin1String("last-id")) {
        factory->getNotificationsAdapter()->updateLastId(argument);
        sent = QStringLiteral("updateLastId ") + CliText::quoted(argument);
    } else {
        // request() relies on being reached only for the six verbs handled above.
        Q_UNREACHABLE();
    }

    // The library sends without waiting for the daemon.
    OneWayCalls::deliver(QStringLiteral("com.brask.chirpdesk"));
    out << "sent " << sent << Qt::endl;
    delete factory;
    return ExitCode::Ok;
}

// Each slot prints the UI signal's name followed by its quoted arguments, counted against the same
// limit.
void TwitterBusCommand::onShowFeedItem(const QString &id) { lines.print(QStringLiteral("showFeedItem ") + CliText::quoted(id)); }
void TwitterBusCommand::onShowProfile(const QString &id) { lines.print(QStringLiteral("showProfile ") + CliText::quoted(id)); }
void TwitterBusCommand::onShowCompose(const QString &id) { lines.print(QStringLiteral("showCompose ") + CliText::quoted(id)); }
void TwitterBusCommand::onShowDirectMessages() { lines.print(QStringLiteral("showDirectMessages")); }
void TwitterBusCommand::onShowMentions() { lines.print(QStringLiteral("showMentions")); }
void TwitterBusCommand::onShowMention(const QString &id) { lines.print(QStringLiteral("showMention ") + CliText::quoted(id)); }

void TwitterBusCommand::onShowMessage(const QString &screenName, const QString &id)
{
    // Two arguments, the screen name and then the id, each quoted and separated by one space.
    lines.print(QStringLiteral("showMessage ") + CliText::quoted(screenName) + QLatin1Char(' ') + CliText::quoted(id));
}
