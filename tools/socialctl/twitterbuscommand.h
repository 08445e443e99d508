#ifndef TWITTERBUSCOMMAND_H
#define TWITTERBUSCOMMAND_H

#include "eventlines.h"

#include <QObject>
#include <QTextStream>

class Invocation;

/*!
 * socialctl's "twitter" bus verbs: "serve" claims the Twitter entry names
 * through the UI adapter and prints every view request that arrives; the
 * requests pass one call to the client daemon through the feeds and
 * notifications adapters.
 */
class TwitterBusCommand : public QObject
{
    Q_OBJECT

public:
    explicit TwitterBusCommand(QObject *parent = nullptr);

    int serve(Invocation &invocation);
    //! refresh, delete-tweet, clear-mentions, clear-messages, suspend, last-id: the verb says which.
    int request(Invocation &invocation);

private Q_SLOTS:
    void onShowFeedItem(const QString &id);
    void onShowProfile(const QString &id);
    void onShowCompose(const QString &id);
    void onShowDirectMessages();
    void onShowMessage(const QString &screenName, const QString &id);
    void onShowMentions();
    void onShowMention(const QString &id);

private:
    EventLines lines;
    QTextStream out;
};

#endif
