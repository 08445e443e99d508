#include "twfeedsmeego.h"
#include "twfeedsmeego_p.h"

#include "chirpdeskinterface.h"
#include "twdaemonrequest.h"

#include <QDebug>

namespace TwMeego {

/*!
 * \class TwMeego::TwFeedsMeego
 * \headerfile twfeedsmeego.h <TwFeedsMeego>
 * \brief Feed requests to the Twitter client daemon.
 *
 * Each request first runs the daemon's start script
 * ("/usr/bin/start_twitter_daemon.sh", or the one TWLINK_DAEMON_START_SCRIPT
 * names), then sends one call to "com.brask.chirpdesk" at "/chirpdesk" on the
 * session bus without waiting for an answer. Nothing is read back and no
 * failure is reported.
 *
 * \code
 * TwPlatform::TwPlatformFeeds *feeds = TwMeego::TwFactoryMeego::getInstance()->getFeedsAdapter();
 * feeds->refreshedNewsFeed();
 * \endcode
 */

/*!
 * Constructs the adapter and its client of the daemon; nothing is sent yet.
 * Applications get the factory's adapter instead
 * (TwFactoryMeego::getFeedsAdapter()).
 */
TwFeedsMeego::TwFeedsMeego() : TwPlatform::TwPlatformFeeds(nullptr), d_ptr(new TwFeedsMeegoPrivate)
{
    Q_D(TwFeedsMeego);
    qDebug() << "TwFeedsMeego";
    // Kept whether or not the daemon runs: each request starts it first.
    d->proxy = TwDaemonRequest::createProxy(this);
}

/*!
 * Destroys the adapter.
 */
TwFeedsMeego::~TwFeedsMeego()
{
    Q_D(TwFeedsMeego);
    delete d->proxy;
}

/*!
 * Asks the daemon to refresh the events feed ("refreshEventFeed").
 */
void TwFeedsMeego::refreshedNewsFeed()
{
    Q_D(TwFeedsMeego);
    TwDaemonRequest::startDaemon();
    if (d->proxy)
        d->proxy->refreshEventFeed();
}

/*!
 * Asks the daemon to delete the tweet \a tweetId from the events feed
 * ("deleteTweet"); the id is passed on unchanged, even when empty.
 */
void TwFeedsMeego::deleteTweetFromNewsFeed(const QString &tweetId)
{
    Q_D(TwFeedsMeego);
    TwDaemonRequest::startDaemon();
    if (d->proxy)
        d->proxy->deleteTweet(tweetId);
}

}
