#include "twplatformfeeds.h"

namespace TwPlatform {

/*!
 * \class TwPlatform::TwPlatformFeeds
 * \headerfile twplatformfeeds.h <TwPlatformFeeds>
 * \brief Requests to the Twitter client about the events feed.
 *
 * Obtained from the factory, which owns it; the library's adapter is
 * TwMeego::TwFeedsMeego.
 *
 * \code
 * TwMeego::TwFactoryMeego::getInstance()->getFeedsAdapter()->refreshedNewsFeed();
 * \endcode
 */

/*!
 * Constructs the interface part of an adapter, a child of \a parent.
 */
TwPlatformFeeds::TwPlatformFeeds(QObject *parent) : QObject(parent) {}

/*!
 * Destroys the adapter. Only its factory deletes it.
 */
// Out of line so that the virtual table and meta-object live in the library.
TwPlatformFeeds::~TwPlatformFeeds() = default;

/*!
 * \fn void TwPlatform::TwPlatformFeeds::refreshedNewsFeed()
 *
 * Asks the client to refresh the events feed.
 */

}
