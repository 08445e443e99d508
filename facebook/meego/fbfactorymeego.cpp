#include "fbfactorymeego.h"

#include "fbaccountmeego.h"
#include "fbfeedsmeego.h"
#include "fbuimeego.h"

namespace FbMeego {

struct FbFactoryMeego::Adapters {
    FbAccountMeego *account = nullptr;
    FbFeedsMeego *feeds = nullptr;
    FbUiMeego *ui = nullptr;
};

FbFactoryMeego *FbFactoryMeego::instance = nullptr;

FbFactoryMeego *FbFactoryMeego::getInstance()
{
    if (!instance)
        instance = new FbFactoryMeego;
    return instance;
}

FbFactoryMeego::FbFactoryMeego() : FbPlatform::FbPlatformFactory(nullptr), adapters(new Adapters) {}

FbFactoryMeego::~FbFactoryMeego()
{
    // The adapters stay: callers hold them without counting references.
    delete adapters;
    if (instance == this)
        instance = nullptr;
}

FbPlatform::FbPlatformAccount *FbFactoryMeego::getAccountAdapter()
{
    if (!adapters->account)
        adapters->account = new FbAccountMeego();
    return adapters->account;
}

FbPlatform::FbPlatformFeeds *FbFactoryMeego::getFeedsAdapter()
{
    if (!adapters->feeds)
        adapters->feeds = new FbFeedsMeego();
    return adapters->feeds;
}

FbPlatform::FbPlatformUi *FbFactoryMeego::getUiAdapter()
{
    if (!adapters->ui)
        adapters->ui = new FbUiMeego();
    return adapters->ui;
}

}
