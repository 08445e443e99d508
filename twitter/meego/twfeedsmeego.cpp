#include "twfeedsmeego.h"

#include "chirpdeskinterface.h"
#include "twdaemonrequest.h"

#include <QDebug>

namespace TwMeego {

TwFeedsMeego::TwFeedsMeego() : TwPlatform::TwPlatformFeeds(nullptr), proxy(nullptr)
{
    qDebug() << "TwFeedsMeego";
    // Kept whether or not the daemon runs: each request starts it first.
    proxy = TwDaemonRequest::createProxy(this);
}

TwFeedsMeego::~TwFeedsMeego()
{
    delete proxy;
}

void TwFeedsMeego::refreshedNewsFeed()
{
    TwDaemonRequest::startDaemon();
    if (proxy)
        proxy->refreshEventFeed();
}

void TwFeedsMeego::deleteTweetFromNewsFeed(const QString &tweetId)
{
    TwDaemonRequest::startDaemon();
    if (proxy)
        proxy->deleteTweet(tweetId);
}

}
