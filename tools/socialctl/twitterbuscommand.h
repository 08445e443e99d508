#ifndef TWITTERBUSCOMMAND_H
#define TWITTERBUSCOMMAND_H

#include <QObject>
#include <QStringList>
#include <QTextStream>

#include "cli.h"

/*!
 * socialctl's Twitter bus verbs: "serve" claims the entry names through the
 * UI adapter and prints every view request that arrives; "request" sends one
 * request to the client daemon through the feeds or notifications adapter.
 */
class TwitterBusCommand : public QObject
{
    Q_OBJECT

public:
    explicit TwitterBusCommand(QObject *parent = nullptr);

    int serve(const QStringList &args);
    int request(const QStringList &args);

    static QString usage();

private Q_SLOTS:
    void onShowFeedItem(const QString &id);
    void onShowProfile(const QString &id);
    void onShowCompose(const QString &id);
    void onShowDirectMessages();
    void onShowMessage(const QString &screenName, const QString &id);
    void onShowMentions();
    void onShowMention(const QString &id);

private:
    void print(const QString &line);

    EventLines lines;
    QTextStream out;
};

#endif
