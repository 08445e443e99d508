#include "fbfeedsmeego.h"

#include "walldeskinterface.h"

#include <QDebug>

namespace FbMeego {

FbFeedsMeego::FbFeedsMeego() : FbPlatform::FbPlatformFeeds(nullptr), proxy(nullptr)
{
    qDebug() << "FbFeedsMeego";
    // Made whether or not the application runs; the bus starts it or the call is lost.
    proxy = new ComBraskWalldeskInterface(QStringLiteral("com.brask.walldesk"), QStringLiteral("/walldesk"),
                                          QDBusConnection::sessionBus(), this);
    connect(proxy, SIGNAL(syncDone(QString)), this, SIGNAL(syncedFromNetwork(QString)));
    connect(proxy, SIGNAL(cacheCleared()), this, SIGNAL(cacheCleared()));
}

FbFeedsMeego::~FbFeedsMeego() = default;

void FbFeedsMeego::refreshedNewsFeed()
{
    if (proxy)
        proxy->refreshEventFeed();
}

void FbFeedsMeego::syncFromNetwork()
{
    if (proxy)
        proxy->sync();
}

void FbFeedsMeego::itemSeen(QString id, QString type)
{
    if (proxy)
        proxy->itemSeen(id, type);
}

}
