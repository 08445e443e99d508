#include "fbfactorymeego.h"
#include "fbfactorymeego_p.h"

#include "fbaccountmeego.h"
#include "fbfeedsmeego.h"
#include "fbuimeego.h"

/*!
 * \namespace FbMeego
 * \brief The Facebook library's implementations of the FbPlatform interfaces,
 * on the platform's account store, sign-on daemon and session bus.
 *
 * Start with FbFactoryMeego::getInstance().
 */

namespace FbMeego {

namespace {

// The process's factory: made by the first getInstance(), forgotten when it is deleted.
FbFactoryMeego *instance = nullptr;

}

/*!
 * \class FbMeego::FbFactoryMeego
 * \headerfile fbfactorymeego.h <FbFactoryMeego>
 * \brief The entry point of the Facebook library: the factory of its
 * adapters.
 *
 * One factory serves the process (getInstance()). It hands out each adapter,
 * created on its first request. An adapter nobody asks for is never created,
 * so its side effects (opening the account store, claiming bus names) never
 * happen. The adapters live until the process ends, even when the factory is
 * deleted: callers may hold an adapter for as long as they run, and never
 * delete it.
 *
 * \code
 * FbMeego::FbFactoryMeego *factory = FbMeego::FbFactoryMeego::getInstance();
 * FbPlatform::FbPlatformAccount *account = factory->getAccountAdapter();
 * FbPlatform::FbPlatformFeeds *feeds = factory->getFeedsAdapter();
 * QObject::connect(feeds, &FbPlatform::FbPlatformFeeds::syncedFromNetwork, receiver, &Receiver::synced);
 * feeds->syncFromNetwork();
 * \endcode
 */

/*!
 * Returns the process's factory, created on the first call and after the
 * previous one was deleted.
 */
FbFactoryMeego *FbFactoryMeego::getInstance()
{
    if (!instance)
        instance = new FbFactoryMeego;
    return instance;
}

/*!
 * Constructs a factory without adapters. Applications use getInstance(),
 * which makes the process's own.
 */
FbFactoryMeego::FbFactoryMeego() : FbPlatform::FbPlatformFactory(nullptr), d_ptr(new FbFactoryMeegoPrivate) {}

/*!
 * Deletes the factory but leaves its adapters alone: callers may still hold
 * them. If it was the process's factory, the next getInstance() makes a fresh
 * one, with adapters of its own.
 */
FbFactoryMeego::~FbFactoryMeego()
{
    // The adapters stay: callers hold them without counting references.
    if (instance == this)
        instance = nullptr;
}

/*!
 * Returns the account adapter, an FbAccountMeego, created on the first call:
 * it opens the account store and takes the Facebook account.
 */
FbPlatform::FbPlatformAccount *FbFactoryMeego::getAccountAdapter()
{
    Q_D(FbFactoryMeego);
    if (!d->account)
        d->account = new FbAccountMeego();
    return d->account;
}

/*!
 * Returns the feeds adapter, an FbFeedsMeego, created on the first call.
 */
FbPlatform::FbPlatformFeeds *FbFactoryMeego::getFeedsAdapter()
{
    Q_D(FbFactoryMeego);
    if (!d->feeds)
        d->feeds = new FbFeedsMeego();
    return d->feeds;
}

/*!
 * Returns the UI adapter, an FbUiMeego, created on the first call: it claims
 * the library's entry names on the session bus.
 */
FbPlatform::FbPlatformUi *FbFactoryMeego::getUiAdapter()
{
    Q_D(FbFactoryMeego);
    if (!d->ui)
        d->ui = new FbUiMeego();
    return d->ui;
}

}
