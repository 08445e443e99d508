#include "fbplatformfeeds.h"

namespace FbPlatform {

/*!
 * \class FbPlatform::FbPlatformFeeds
 * \headerfile fbplatformfeeds.h <FbPlatformFeeds>
 * \brief Requests to the Facebook client application about its feeds, and
 * what it reports back.
 *
 * Obtained from the factory; the library's adapter is FbMeego::FbFeedsMeego.
 *
 * \code
 * FbPlatform::FbPlatformFeeds *feeds = FbMeego::FbFactoryMeego::getInstance()->getFeedsAdapter();
 * QObject::connect(feeds, &FbPlatform::FbPlatformFeeds::syncedFromNetwork, receiver, &Receiver::synced);
 * feeds->syncFromNetwork();
 * \endcode
 */

/*!
 * Constructs the interface part of an adapter, a child of \a parent.
 */
FbPlatformFeeds::FbPlatformFeeds(QObject *parent) : QObject(parent) {}

/*!
 * Destroys the adapter.
 */
// Out of line so that the virtual table and meta-object live in the library.
FbPlatformFeeds::~FbPlatformFeeds() = default;

/*!
 * \fn void FbPlatform::FbPlatformFeeds::refreshedNewsFeed()
 *
 * Asks the client to refresh its events-feed items.
 */

/*!
 * \fn void FbPlatform::FbPlatformFeeds::syncFromNetwork()
 *
 * Asks the client to sync from the network; syncedFromNetwork() follows when
 * it is done.
 */

/*!
 * \fn void FbPlatform::FbPlatformFeeds::itemSeen(QString id, QString type)
 *
 * Tells the client that the item \a id of \a type was seen.
 */

/*!
 * \fn void FbPlatform::FbPlatformFeeds::syncedFromNetwork(QString err)
 *
 * Emitted when the client finished a sync; \a err is its own text, passed on
 * unchanged.
 */

/*!
 * \fn void FbPlatform::FbPlatformFeeds::cacheCleared()
 *
 * Emitted when the client cleared its cache.
 */

}
