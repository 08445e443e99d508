#ifndef CHIRPDESKSERVICE_H
#define CHIRPDESKSERVICE_H

#include <QFile>
#include <QJsonArray>
#include <QObject>

/*!
 * Stands in for the Twitter client's daemon: the methods of its interface
 * (dbus/com.brask.chirpdesk.xml, served by the adaptor generated from it) do
 * nothing but record the call, as one JSON line {"method": ..., "args": [...]}
 * per call, in order of arrival, flushed at once so that a test can read it
 * while the daemon runs. Without a log it records nothing.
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
    void record(const char *method, const QJsonArray &args = QJsonArray());

    QFile log;
};

#endif
