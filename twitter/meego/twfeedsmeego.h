#ifndef TWFEEDSMEEGO_H
#define TWFEEDSMEEGO_H

#include <QString>

#include "twlink_export.h"
#include "twplatformfeeds.h"

class ComBraskChirpdeskInterface;

namespace TwMeego {

/*!
 * Feed requests to the Twitter client daemon: each starts the daemon's start
 * script, then sends one call without waiting for an answer. Nothing is read
 * back and no failure is reported.
 */
class TWLINK_EXPORT TwFeedsMeego : public TwPlatform::TwPlatformFeeds
{
    Q_OBJECT

public:
    TwFeedsMeego();
    ~TwFeedsMeego() override;

    //! Asks the daemon to refresh the events feed ("refreshEventFeed").
    void refreshedNewsFeed() override;

    //! Asks the daemon to delete \a tweetId from the feed ("deleteTweet").
    void deleteTweetFromNewsFeed(const QString &tweetId);

private:
    ComBraskChirpdeskInterface *proxy;
};

}

#endif
