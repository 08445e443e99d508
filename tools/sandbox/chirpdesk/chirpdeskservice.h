#ifndef CHIRPDESKSERVICE_H
#define CHIRPDESKSERVICE_H

#include "calllog.h"

#include <QObject>

/*!
 * Stands in for the Twitter client's daemon: the methods of its interface
 * (dbus/com.brask.chirpdesk.xml, served by the adaptor generated from it) do
 * nothing but record the call in a CallLog, which a test reads while the
 * daemon runs. Without a log it records nothing.
 */
class ChirpdeskService : public QObject
{
    Q_OBJECT

public:
    static const char BusName[];
    static const char ObjectPath[];

    explicit ChirpdeskService(QObject *parent = nullptr);

    bool openLog(const QString &fileName, QString *error);

    // Called by the adaptor, only with the arguments the interface declares.
    void clearMentionNotifications();
    void clearMessageNotifications();
    void deleteTweet(const QString &tweetId);
    void refreshEventFeed();
    void suspendNotifications(bool enabled);
    void updateLastId(const QString &id);

private:
    CallLog log;
};

#endif
