#include "twnotificationsmeego.h"
#include "twnotificationsmeego_p.h"

#include "chirpdeskinterface.h"
#include "twdaemonrequest.h"

namespace TwMeego {

/*!
 * \class TwMeego::TwNotificationsMeego
 * \headerfile twnotificationsmeego.h <TwNotificationsMeego>
 * \brief Notification requests to the Twitter client daemon.
 *
 * Sent as the feed requests are (see TwFeedsMeego): the daemon's start
 * script first, then one call to "com.brask.chirpdesk" without waiting for
 * an answer. The library keeps no notification state of its own.
 *
 * \code
 * TwPlatform::TwPlatformNotifications *notifications =
 *     TwMeego::TwFactoryMeego::getInstance()->getNotificationsAdapter();
 * notifications->suspendNotifications(true);     // while the application is in front
 * notifications->clearMentionNotifications();
 * \endcode
 */

/*!
 * Constructs the adapter, a child of \a parent, and its client of the
 * daemon; nothing is sent yet. Applications get the factory's adapter
 * instead (TwFactoryMeego::getNotificationsAdapter()).
 */
TwNotificationsMeego::TwNotificationsMeego(QObject *parent)
    : TwPlatform::TwPlatformNotifications(parent), d_ptr(new TwNotificationsMeegoPrivate)
{
    Q_D(TwNotificationsMeego);
    d->proxy = TwDaemonRequest::createProxy(this);
}

/*!
 * Destroys the adapter.
 */
// The proxy is our child and goes with us.
TwNotificationsMeego::~TwNotificationsMeego() = default;

/*!
 * Passes the flag \a enabled on to the daemon ("suspendNotifications"):
 * true suspends its notifications, false lets them go on. Each call is sent,
 * the same flag twice included.
 */
void TwNotificationsMeego::suspendNotifications(bool enabled)
{
    Q_D(TwNotificationsMeego);
    TwDaemonRequest::startDaemon();
    if (d->proxy)
        d->proxy->suspendNotifications(enabled);
}

/*!
 * Asks the daemon to clear its direct-message notifications
 * ("clearMessageNotifications").
 */
void TwNotificationsMeego::clearMessageNotifications()
{
    Q_D(TwNotificationsMeego);
    TwDaemonRequest::startDaemon();
    if (d->proxy)
        d->proxy->clearMessageNotifications();
}

/*!
 * Asks the daemon to clear its mention notifications
 * ("clearMentionNotifications").
 */
void TwNotificationsMeego::clearMentionNotifications()
{
    Q_D(TwNotificationsMeego);
    TwDaemonRequest::startDaemon();
    if (d->proxy)
        d->proxy->clearMentionNotifications();
}

/*!
 * Passes \a id on to the daemon as the last id ("updateLastId"), unchanged,
 * even when empty.
 */
void TwNotificationsMeego::updateLastId(const QString &id)
{
    Q_D(TwNotificationsMeego);
    TwDaemonRequest::startDaemon();
    if (d->proxy)
        d->proxy->updateLastId(id);
}

}
