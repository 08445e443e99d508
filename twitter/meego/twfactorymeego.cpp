#include "twfactorymeego.h"

#include "twaccountmeego.h"
#include "twfeedsmeego.h"
#include "twnotificationsmeego.h"
#include "twuimeego.h"

#include <QDebug>

namespace TwMeego {

struct TwFactoryMeego::Adapters {
    TwAccountMeego *account = nullptr;
    TwFeedsMeego *feeds = nullptr;
    TwUiMeego *ui = nullptr;
    TwNotificationsMeego *notifications = nullptr;
};

TwFactoryMeego *TwFactoryMeego::instance = nullptr;

TwFactoryMeego *TwFactoryMeego::getInstance()
{
    if (!instance)
        instance = new TwFactoryMeego;
    return instance;
}

TwFactoryMeego::TwFactoryMeego() : TwPlatform::TwPlatformFactory(nullptr), adapters(new Adapters)
{
    qDebug() << "TwFactoryMeego";
}

TwFactoryMeego::~TwFactoryMeego()
{
    qDebug() << "~TwFactoryMeego";
    delete adapters->account;
    delete adapters->feeds;
    delete adapters->ui;
    delete adapters->notifications;
    delete adapters;
    if (instance == this)
        instance = nullptr;
}

TwPlatform::TwPlatformAccount *TwFactoryMeego::getAccountAdapter()
{
    if (!adapters->account)
        adapters->account = new TwAccountMeego();
    return adapters->account;
}

TwPlatform::TwPlatformFeeds *TwFactoryMeego::getFeedsAdapter()
{
    if (!adapters->feeds)
        adapters->feeds = new TwFeedsMeego();
    return adapters->feeds;
}

TwPlatform::TwPlatformNotifications *TwFactoryMeego::getNotificationsAdapter()
{
    if (!adapters->notifications)
        adapters->notifications = new TwNotificationsMeego(nullptr);
    return adapters->notifications;
}

TwPlatform::TwPlatformUi *TwFactoryMeego::getUiAdapter()
{
    if (!adapters->ui)
        adapters->ui = new TwUiMeego();
    return adapters->ui;
}

}
