#ifndef FBFEEDSMEEGO_H
#define FBFEEDSMEEGO_H

#include "fblink_export.h"
#include "fbplatformfeeds.h"

class ComBraskWalldeskInterface;

namespace FbMeego {

/*!
 * Feed requests to the Facebook client application, each one call sent
 * without waiting for an answer, and the application's "syncDone" and
 * "cacheCleared" relayed as syncedFromNetwork() and cacheCleared().
 */
class FBLINK_EXPORT FbFeedsMeego : public FbPlatform::FbPlatformFeeds
{
    Q_OBJECT

public:
    FbFeedsMeego();
    ~FbFeedsMeego() override;

    //! Sends "refreshEventFeed".
    void refreshedNewsFeed() override;
    //! Sends "sync".
    void syncFromNetwork() override;
    //! Sends "itemSeen" with \a id and \a type unchanged.
    void itemSeen(QString id, QString type) override;

private:
    ComBraskWalldeskInterface *proxy;
};

}

#endif
