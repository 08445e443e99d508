/*
 * The messaging double's only method, showInbox, appends its number and raise flag to the CallLog
 * opened by openLog().
 */
#include "messagingservice.h"

const char MessagingService::BusName[] = "com.brask.messaging";
const char MessagingService::ObjectPath[] = "/";

MessagingService::MessagingService(QObject *parent) : QObject(parent) {}

bool MessagingService::openLog(const QString &fileName, QString *error)
{
    return log.open(fileName, error);
}

void MessagingService::showInbox(int number, bool raise)
{
    log.record(QStringLiteral("showInbox"), {number, raise});
}
