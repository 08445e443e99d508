#include "fbplatformfactory.h"

namespace FbPlatform {

/*!
 * \class FbPlatform::FbPlatformFactory
 * \headerfile fbplatformfactory.h <FbPlatformFactory>
 * \brief Hands out the Facebook adapters.
 *
 * Each adapter is created on its first request and kept for the life of the
 * process: callers never delete one. The library's factory is
 * FbMeego::FbFactoryMeego, reached through FbMeego::FbFactoryMeego::getInstance().
 *
 * \code
 * FbPlatform::FbPlatformFactory *factory = FbMeego::FbFactoryMeego::getInstance();
 * FbPlatform::FbPlatformAccount *account = factory->getAccountAdapter();
 * \endcode
 */

/*!
 * Constructs the interface part of a factory, a child of \a parent.
 */
FbPlatformFactory::FbPlatformFactory(QObject *parent) : QObject(parent) {}

/*!
 * Destroys the factory.
 */
// Out of line so that the virtual table and meta-object live in the library.
FbPlatformFactory::~FbPlatformFactory() = default;

/*!
 * \fn FbPlatform::FbPlatformAccount *FbPlatform::FbPlatformFactory::getAccountAdapter()
 *
 * Returns the account adapter, created on the first call.
 */

/*!
 * \fn FbPlatform::FbPlatformFeeds *FbPlatform::FbPlatformFactory::getFeedsAdapter()
 *
 * Returns the feeds adapter, created on the first call.
 */

/*!
 * \fn FbPlatform::FbPlatformUi *FbPlatform::FbPlatformFactory::getUiAdapter()
 *
 * Returns the UI adapter, created on the first call.
 */

}
