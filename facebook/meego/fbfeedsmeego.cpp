#include "fbfeedsmeego.h"
#include "fbfeedsmeego_p.h"

#include "walldeskinterface.h"

#include <QDebug>

namespace FbMeego {

/*!
 * \class FbMeego::FbFeedsMeego
 * \headerfile fbfeedsmeego.h <FbFeedsMeego>
 * \brief Feed requests to the Facebook client application, and what it
 * reports back.
 *
 * Each request is one call to the application, "com.brask.walldesk" at
 * "/walldesk" on the session bus, sent without waiting for an answer; the bus
 * starts the application if it can, otherwise the call is lost. The
 * application's "syncDone" signal is relayed as syncedFromNetwork(), its
 * "cacheCleared" as cacheCleared().
 *
 * \code
 * FbPlatform::FbPlatformFeeds *feeds = FbMeego::FbFactoryMeego::getInstance()->getFeedsAdapter();
 * QObject::connect(feeds, &FbPlatform::FbPlatformFeeds::syncedFromNetwork, receiver, &Receiver::synced);
 * feeds->syncFromNetwork();
 * feeds->itemSeen("post-5521", "status");
 * \endcode
 */

/*!
 * Constructs the adapter and its client of the application, listening to the
 * application's signals; nothing is sent yet. Applications get the factory's
 * adapter instead (FbFactoryMeego::getFeedsAdapter()).
 */
FbFeedsMeego::FbFeedsMeego() : FbPlatform::FbPlatformFeeds(nullptr), d_ptr(new FbFeedsMeegoPrivate)
{
    Q_D(FbFeedsMeego);
    qDebug() << "FbFeedsMeego";
    // Made whether or not the application runs; the bus starts it or the call is lost.
    d->proxy = new ComBraskWalldeskInterface(QStringLiteral("com.brask.walldesk"), QStringLiteral("/walldesk"),
                                             QDBusConnection::sessionBus(), this);
    connect(d->proxy, SIGNAL(syncDone(QString)), this, SIGNAL(syncedFromNetwork(QString)));
    connect(d->proxy, SIGNAL(cacheCleared()), this, SIGNAL(cacheCleared()));
}

/*!
 * Destroys the adapter.
 */
// The proxy is our child and goes with us.
FbFeedsMeego::~FbFeedsMeego() = default;

/*!
 * Asks the application to refresh its events-feed items ("refreshEventFeed").
 */
void FbFeedsMeego::refreshedNewsFeed()
{
    Q_D(FbFeedsMeego);
    if (d->proxy)
        d->proxy->refreshEventFeed();
}

/*!
 * Asks the application to sync from the network ("sync");
 * syncedFromNetwork() follows when it reports that it is done.
 */
void FbFeedsMeego::syncFromNetwork()
{
    Q_D(FbFeedsMeego);
    if (d->proxy)
        d->proxy->sync();
}

/*!
 * Tells the application that the item \a id of \a type was seen
 * ("itemSeen"), both passed on unchanged.
 */
void FbFeedsMeego::itemSeen(QString id, QString type)
{
    Q_D(FbFeedsMeego);
    if (d->proxy)
        d->proxy->itemSeen(id, type);
}

}
