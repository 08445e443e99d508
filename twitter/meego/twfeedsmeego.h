/*
 * Declares the feeds adapter. It runs the daemon's start script, then sends one-way requests to
 * the Twitter client daemon over the session bus.
 */
#ifndef TWFEEDSMEEGO_H
#define TWFEEDSMEEGO_H

#include <QScopedPointer>
#include <QString>

#include "twlink_export.h"
#include "twplatformfeeds.h"

namespace TwMeego {

class TwFeedsMeegoPrivate;

class TWLINK_EXPORT TwFeedsMeego : public TwPlatform::TwPlatformFeeds
{
    Q_OBJECT

public:
    TwFeedsMeego();
    ~TwFeedsMeego() override;

    void refreshedNewsFeed() override;
    /* The tweet id is passed to the daemon unchanged, even when empty. */
    void deleteTweetFromNewsFeed(const QString &tweetId);

private:
    Q_DISABLE_COPY(TwFeedsMeego)
    Q_DECLARE_PRIVATE(TwFeedsMeego)
    QScopedPointer<TwFeedsMeegoPrivate> const d_ptr;
};

}

#endif
