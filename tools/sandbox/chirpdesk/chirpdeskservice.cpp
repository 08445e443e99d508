/*
 * Each interface method of the chirpdesk double only appends its name and arguments to the CallLog
 * opened by openLog(); nothing else happens.
 */
#include "chirpdeskservice.h"

const char ChirpdeskService::BusName[] = "com.brask.chirpdesk";
const char ChirpdeskService::ObjectPath[] = "/chirpdesk";

ChirpdeskService::ChirpdeskService(QObject *parent) : QObject(parent) {}

bool ChirpdeskService::openLog(const QString &fileName, QString *error)
{
    return log.open(fileName, error);
}

void ChirpdeskService::clearMentionNotifications() { log.record(QStringLiteral("clearMentionNotifications")); }
void ChirpdeskService::clearMessageNotifications() { log.record(QStringLiteral("clearMessageNotifications")); }
void ChirpdeskService::deleteTweet(const QString &tweetId) { log.record(QStringLiteral("deleteTweet"), {tweetId}); }
void ChirpdeskService::refreshEventFeed() { log.record(QStringLiteral("refreshEventFeed")); }
void ChirpdeskService::suspendNotifications(bool enabled)
{
    // The bool is logged as a JSON boolean, so the expected Call must hold true or false, not a
    // string.
    log.record(QStringLiteral("suspendNotifications"), {enabled});
}
void ChirpdeskService::updateLastId(const QString &id) { log.record(QStringLiteral("updateLastId"), {id}); }
