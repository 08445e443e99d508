#include "twfactorymeego.h"
#include "twfactorymeego_p.h"

#include "twaccountmeego.h"
#include "twfeedsmeego.h"
#include "twnotificationsmeego.h"
#include "twuimeego.h"

#include <QDebug>

/*!
 * \namespace TwMeego
 * \brief The Twitter library's implementations of the TwPlatform interfaces,
 * on the platform's account store, sign-on daemon and session bus.
 *
 * Start with TwFactoryMeego::getInstance().
 */

namespace TwMeego {

namespace {

// The process's factory: made by the first getInstance(), forgotten when it is deleted.
TwFactoryMeego *instance = nullptr;

}

/*!
 * \class TwMeego::TwFactoryMeego
 * \headerfile twfactorymeego.h <TwFactoryMeego>
 * \brief The entry point of the Twitter library: the factory of its adapters.
 *
 * One factory serves the process (getInstance()). It hands out each adapter,
 * created on its first request and owned by the factory, which deletes them
 * when it is deleted itself: callers never delete an adapter. An adapter
 * nobody asks for is never created, so its side effects (opening the account
 * store, claiming bus names) never happen.
 *
 * \code
 * TwMeego::TwFactoryMeego *factory = TwMeego::TwFactoryMeego::getInstance();
 * TwPlatform::TwPlatformAccount *account = factory->getAccountAdapter();
 * TwPlatform::TwPlatformUi *ui = factory->getUiAdapter();   // claims the entry names
 * QObject::connect(ui, &TwPlatform::TwPlatformUi::showFeedItem, app, &App::openItem);
 * factory->getFeedsAdapter()->refreshedNewsFeed();
 * \endcode
 */

/*!
 * Returns the process's factory, created on the first call and after the
 * previous one was deleted.
 */
TwFactoryMeego *TwFactoryMeego::getInstance()
{
    if (!instance)
        instance = new TwFactoryMeego;
    return instance;
}

/*!
 * Constructs a factory without adapters. Applications use getInstance(),
 * which makes the process's own.
 */
TwFactoryMeego::TwFactoryMeego() : TwPlatform::TwPlatformFactory(nullptr), d_ptr(new TwFactoryMeegoPrivate)
{
    qDebug() << "TwFactoryMeego";
}

/*!
 * Deletes the factory and every adapter it has handed out. If it was the
 * process's factory, the next getInstance() makes a fresh one.
 */
TwFactoryMeego::~TwFactoryMeego()
{
    Q_D(TwFactoryMeego);
    qDebug() << "~TwFactoryMeego";
    delete d->account;
    delete d->feeds;
    delete d->ui;
    delete d->notifications;
    if (instance == this)
        instance = nullptr;
}

/*!
 * Returns the account adapter, a TwAccountMeego, created on the first call:
 * it opens the account store and takes the Twitter account.
 */
TwPlatform::TwPlatformAccount *TwFactoryMeego::getAccountAdapter()
{
    Q_D(TwFactoryMeego);
    if (!d->account)
        d->account = new TwAccountMeego();
    return d->account;
}

/*!
 * Returns the feeds adapter, a TwFeedsMeego, created on the first call.
 */
TwPlatform::TwPlatformFeeds *TwFactoryMeego::getFeedsAdapter()
{
    Q_D(TwFactoryMeego);
    if (!d->feeds)
        d->feeds = new TwFeedsMeego();
    return d->feeds;
}

/*!
 * Returns the notifications adapter, a TwNotificationsMeego, created on the
 * first call.
 */
TwPlatform::TwPlatformNotifications *TwFactoryMeego::getNotificationsAdapter()
{
    Q_D(TwFactoryMeego);
    if (!d->notifications)
        d->notifications = new TwNotificationsMeego(nullptr);
    return d->notifications;
}

/*!
 * Returns the UI adapter, a TwUiMeego, created on the first call: it claims
 * the library's entry names on the session bus.
 */
TwPlatform::TwPlatformUi *TwFactoryMeego::getUiAdapter()
{
    Q_D(TwFactoryMeego);
    if (!d->ui)
        d->ui = new TwUiMeego();
    return d->ui;
}

}
