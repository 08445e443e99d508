#include "twnotificationsmeego.h"

#include "chirpdeskinterface.h"
#include "twdaemonrequest.h"

namespace TwMeego {

TwNotificationsMeego::TwNotificationsMeego(QObject *parent)
    : TwPlatform::TwPlatformNotifications(parent), proxy(TwDaemonRequest::createProxy(this))
{
}

TwNotificationsMeego::~TwNotificationsMeego() = default;

void TwNotificationsMeego::suspendNotifications(bool enabled)
{
    TwDaemonRequest::startDaemon();
    if (proxy)
        proxy->suspendNotifications(enabled);
}

void TwNotificationsMeego::clearMessageNotifications()
{
    TwDaemonRequest::startDaemon();
    if (proxy)
        proxy->clearMessageNotifications();
}

void TwNotificationsMeego::clearMentionNotifications()
{
    TwDaemonRequest::startDaemon();
    if (proxy)
        proxy->clearMentionNotifications();
}

void TwNotificationsMeego::updateLastId(const QString &id)
{
    TwDaemonRequest::startDaemon();
    if (proxy)
        proxy->updateLastId(id);
}

}
