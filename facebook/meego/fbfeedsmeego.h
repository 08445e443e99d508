/*
 * Declares the feeds adapter. It forwards feed requests as session-bus calls through a proxy held
 * in its private object and relays the application's signals.
 */
#ifndef FBFEEDSMEEGO_H
#define FBFEEDSMEEGO_H

#include <QScopedPointer>

#include "fblink_export.h"
#include "fbplatformfeeds.h"

namespace FbMeego {

class FbFeedsMeegoPrivate;

class FBLINK_EXPORT FbFeedsMeego : public FbPlatform::FbPlatformFeeds
{
    Q_OBJECT

public:
    FbFeedsMeego();
    ~FbFeedsMeego() override;

    void refreshedNewsFeed() override;
    void syncFromNetwork() override;
    void itemSeen(QString id, QString type) override;

private:
    Q_DISABLE_COPY(FbFeedsMeego)
    Q_DECLARE_PRIVATE(FbFeedsMeego)
    QScopedPointer<FbFeedsMeegoPrivate> const d_ptr;
};

}

#endif
