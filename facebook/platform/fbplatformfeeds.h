/*
 * Declares the abstract feeds adapter: clients call its three pure virtual requests, which a
 * subclass implements, and connect to the two signals it emits back.
 */
#ifndef FBPLATFORMFEEDS_H
#define FBPLATFORMFEEDS_H

#include <QObject>
#include <QString>

#include "fblink_export.h"

namespace FbPlatform {

class FBLINK_EXPORT FbPlatformFeeds : public QObject
{
    Q_OBJECT

public:
    explicit FbPlatformFeeds(QObject *parent);
    ~FbPlatformFeeds() override;

    virtual void refreshedNewsFeed() = 0;
    virtual void syncFromNetwork() = 0;
    virtual void itemSeen(QString id, QString type) = 0;

Q_SIGNALS:
    void syncedFromNetwork(QString err);
    void cacheCleared();
};

}

#endif
