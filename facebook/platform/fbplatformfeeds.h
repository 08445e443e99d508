#ifndef FBPLATFORMFEEDS_H
#define FBPLATFORMFEEDS_H

#include <QObject>
#include <QString>

#include "fblink_export.h"

namespace FbPlatform {

/*!
 * Requests to the Facebook client application about its feeds, and what it
 * reports back.
 */
class FBLINK_EXPORT FbPlatformFeeds : public QObject
{
    Q_OBJECT

public:
    explicit FbPlatformFeeds(QObject *parent);
    ~FbPlatformFeeds() override;

    //! Asks the client to refresh its events-feed items.
    virtual void refreshedNewsFeed() = 0;
    //! Asks the client to sync from the network; syncedFromNetwork() follows when it is done.
    virtual void syncFromNetwork() = 0;
    //! Tells the client that the item \a id of \a type was seen.
    virtual void itemSeen(QString id, QString type) = 0;

Q_SIGNALS:
    //! The client finished a sync; \a err is its own text, passed on unchanged.
    void syncedFromNetwork(QString err);
    void cacheCleared();
};

}

#endif
