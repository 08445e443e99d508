/*
 * Each interface method of the double only appends its name and arguments to the CallLog.
 * WalldeskControl's slots emit the service's signals directly, so the adaptor puts them on the bus
 * before the control call is answered.
 */
#include "walldeskservice.h"

const char WalldeskService::BusName[] = "com.brask.walldesk";
const char WalldeskService::ObjectPath[] = "/walldesk";

WalldeskService::WalldeskService(QObject *parent) : QObject(parent) {}

bool WalldeskService::openLog(const QString &fileName, QString *error)
{
    return log.open(fileName, error);
}

void WalldeskService::itemSeen(const QString &id, const QString &type)
{
    log.record(QStringLiteral("itemSeen"), {id, type});
}

void WalldeskService::refreshEventFeed() { log.record(QStringLiteral("refreshEventFeed")); }
void WalldeskService::sync() { log.record(QStringLiteral("sync")); }

const char WalldeskControl::ObjectPath[] = "/control";

WalldeskControl::WalldeskControl(WalldeskService *service) : service(service) {}

void WalldeskControl::emitSyncDone(const QString &err) { emit service->syncDone(err); }
void WalldeskControl::emitCacheCleared() { emit service->cacheCleared(); }
