#ifndef FACEBOOKBUSCOMMAND_H
#define FACEBOOKBUSCOMMAND_H

#include <QObject>
#include <QStringList>
#include <QTextStream>

#include "cli.h"

/*!
 * socialctl's Facebook bus verbs: "serve" claims the entry names through the
 * UI adapter and prints every view request that arrives, and what the client
 * application reports through the feeds adapter; "sync", "refresh" and
 * "item-seen" send one request to the client application.
 */
class FacebookBusCommand : public QObject
{
    Q_OBJECT

public:
    explicit FacebookBusCommand(QObject *parent = nullptr);

    static bool handles(const QString &verb);
    int run(const QString &verb, const QStringList &args);

    static QString usage();

private:
    int serve(const QStringList &args);
    int request(const QString &verb, const QStringList &args);

    EventLines lines;
    QTextStream out;
};

#endif
