#include "twplatformfactory.h"

namespace TwPlatform {

/*!
 * \class TwPlatform::TwPlatformFactory
 * \headerfile twplatformfactory.h <TwPlatformFactory>
 * \brief Hands out the Twitter adapters.
 *
 * Each adapter is created on its first request and owned by the factory:
 * callers never delete one. The library's factory is
 * TwMeego::TwFactoryMeego, reached through TwMeego::TwFactoryMeego::getInstance().
 *
 * \code
 * TwPlatform::TwPlatformFactory *factory = TwMeego::TwFactoryMeego::getInstance();
 * TwPlatform::TwPlatformAccount *account = factory->getAccountAdapter();
 * \endcode
 */

/*!
 * Constructs the interface part of a factory, a child of \a parent.
 */
TwPlatformFactory::TwPlatformFactory(QObject *parent) : QObject(parent) {}

/*!
 * Destroys the factory.
 */
// Out of line so that the virtual table and meta-object live in the library.
TwPlatformFactory::~TwPlatformFactory() = default;

/*!
 * \fn TwPlatform::TwPlatformAccount *TwPlatform::TwPlatformFactory::getAccountAdapter()
 *
 * Returns the account adapter, created on the first call.
 */

/*!
 * \fn TwPlatform::TwPlatformFeeds *TwPlatform::TwPlatformFactory::getFeedsAdapter()
 *
 * Returns the feeds adapter, created on the first call.
 */

/*!
 * \fn TwPlatform::TwPlatformNotifications *TwPlatform::TwPlatformFactory::getNotificationsAdapter()
 *
 * Returns the notifications adapter, created on the first call.
 */

/*!
 * \fn TwPlatform::TwPlatformUi *TwPlatform::TwPlatformFactory::getUiAdapter()
 *
 * Returns the UI adapter, created on the first call.
 */

}
