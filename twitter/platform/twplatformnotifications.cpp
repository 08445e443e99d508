#include "twplatformnotifications.h"

namespace TwPlatform {

/*!
 * \class TwPlatform::TwPlatformNotifications
 * \headerfile twplatformnotifications.h <TwPlatformNotifications>
 * \brief Requests to the Twitter client about its notifications.
 *
 * Obtained from the factory, which owns it; the library's adapter is
 * TwMeego::TwNotificationsMeego.
 *
 * \code
 * TwPlatform::TwPlatformNotifications *notifications =
 *     TwMeego::TwFactoryMeego::getInstance()->getNotificationsAdapter();
 * notifications->clearMessageNotifications();
 * \endcode
 */

/*!
 * Constructs the interface part of an adapter, a child of \a parent.
 */
TwPlatformNotifications::TwPlatformNotifications(QObject *parent) : QObject(parent) {}

/*!
 * Destroys the adapter. Only its factory deletes it.
 */
// Out of line so that the virtual table and meta-object live in the library.
TwPlatformNotifications::~TwPlatformNotifications() = default;

/*!
 * \fn void TwPlatform::TwPlatformNotifications::suspendNotifications(bool suspend)
 *
 * Suspends the client's notifications when \a suspend is true, lets them go
 * on when it is false.
 */

/*!
 * \fn void TwPlatform::TwPlatformNotifications::clearMessageNotifications()
 *
 * Clears the client's direct-message notifications.
 */

/*!
 * \fn void TwPlatform::TwPlatformNotifications::clearMentionNotifications()
 *
 * Clears the client's mention notifications.
 */

/*!
 * \fn void TwPlatform::TwPlatformNotifications::updateLastId(const QString &id)
 *
 * Passes \a id on to the client as the last id.
 */

}
