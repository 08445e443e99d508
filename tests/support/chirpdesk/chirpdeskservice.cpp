/*
 * Records each call to the double's bus methods as one compact JSON line in a log opened in append
 * mode by openLog(). record() writes nothing until that open has succeeded.
 */
#include "chirpdeskservice.h"

#include <QJsonDocument>
#include <QJsonObject>

const char ChirpdeskService::BusName[] = "com.brask.chirpdesk";
const char ChirpdeskService::ObjectPath[] = "/chirpdesk";

ChirpdeskService::ChirpdeskService(QObject *parent) : QObject(parent) {}

bool ChirpdeskService::openLog(const QString &fileName, QString *error)
{
    log.setFileName(fileName);
    // Appended: a daemon started again after a stop goes on with the same record.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    *error = log.errorString();
    return false;
}

void ChirpdeskService::clearMentionNotifications() { record("clearMentionNotifications"); }
void ChirpdeskService::clearMessageNotifications() { record("clearMessageNotifications"); }
void ChirpdeskService::deleteTweet(const QString &tweetId) { record("deleteTweet", {tweetId}); }
void ChirpdeskService::refreshEventFeed() { record("refreshEventFeed"); }
void ChirpdeskService::suspendNotifications(bool enabled) { record("suspendNotifications", {enabled}); }
void ChirpdeskService::updateLastId(const QString &id) { record("updateLastId", {id}); }

void ChirpdeskService::record(const char *method, const QJsonArray &args)
{
    if (!log.isOpen())
        return;
    // For example, deleteTweet("42") writes {"method":"deleteTweet","args":["42"]}. Compact JSON
    // has no newlines, so each call stays on one line.
    const QJsonObject entry{{QStringLiteral("method"), QLatin1String(method)}, {QStringLiteral("args"), args}};
    log.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    // The flush after every entry lets a reader see whole lines while the daemon is still running.
    log.flush();
}
