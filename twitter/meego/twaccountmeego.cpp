#include "twaccountmeego.h"
#include "twaccountmeego_p.h"

#include <QDebug>

namespace TwMeego {

/*!
 * \class TwMeego::TwAccountMeego
 * \headerfile twaccountmeego.h <TwAccountMeego>
 * \brief The Twitter account of the platform account store.
 *
 * The adapter takes the last Twitter account of the store, enabled or not,
 * and follows the store from then on: an account created while none is held
 * becomes the adapter's (accountAdded()), the held account's removal is
 * reported (accountRemoved()), and a change of its Global, Contact or Event
 * state is reported by accountStateChanged(). These three states are cached;
 * Notification and the settings are read from the store on every call.
 *
 * Every signal that a change of the store causes, the adapter's own writes
 * included, arrives from the event loop, after the call that made the change
 * has returned.
 *
 * login() signs the user in through the sign-on daemon (OAuth 1.0a with
 * HMAC-SHA1) for the credentials stored with the account; a sign-in ends in
 * exactly one loginResponse() or loginError().
 *
 * Applications get the adapter from the factory and never delete it:
 * \code
 * TwPlatform::TwPlatformAccount *account = TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter();
 * QObject::connect(account, SIGNAL(settingsChanged(QString,bool)), receiver, SLOT(onSetting(QString,bool)));
 * account->setSettingsListener(QStringList() << "tw-notif-msg");
 * if (account->hasValidAccount() && !account->isAccountServicetypeEnabled(TwServiceType::Event))
 *     account->setServicetypeState(TwServiceType::Event, true);
 * \endcode
 */
/*!
 * Opens the account store, takes the last Twitter account of it and caches
 * its states. Without a Twitter account the adapter waits for one to be
 * created.
 */
TwAccountMeego::TwAccountMeego() : TwPlatform::TwPlatformAccount(nullptr), d_ptr(new TwAccountMeegoPrivate(this))
{
    Q_D(TwAccountMeego);
    qDebug() << "TwAccountMeego";
    if (Accounts::Account *account = d->binding.account())
        d->refreshStates(account);

    QObject::connect(&d->run, &SignInRun::timedOut, this, [this] {
        Q_EMIT loginError(TwLoginError::TimedOut, QStringLiteral("Sign-in timed out"));
    });
}

/*!
 * Ends a sign-in under way without a report and closes the account store.
 */
TwAccountMeego::~TwAccountMeego() = default;

/*!
 * True while the adapter holds a Twitter account.
 */
bool TwAccountMeego::hasValidAccount()
{
    Q_D(TwAccountMeego);
    return d->binding.account() != nullptr;
}

/*!
 * The state \a type of the account. Global, Contact and Event come from the
 * adapter's cache, so they keep their last values after the account is
 * removed; Notification is read from the store ("tw-notif-main", false when
 * absent or without an account).
 */
bool TwAccountMeego::isAccountServicetypeEnabled(TwServiceType::Servicetype type)
{
    Q_D(TwAccountMeego);
    switch (type) {
    case TwServiceType::Global:
        return d->globalEnabled;
    case TwServiceType::Contact:
        return d->contactEnabled;
    case TwServiceType::Event:
        return d->eventEnabled;
    case TwServiceType::Notification:
        return d->binding.value(TwAccountMeegoPrivate::NotificationKey, false);
    }
    return false;
}

/*!
 * Writes the state \a type: Event as the setting "events", Notification as
 * "tw-notif-main". Global and Contact are not written; the result is then
 * false, as it is without an account. The cached Event state follows when the
 * store reports the change.
 */
bool TwAccountMeego::setServicetypeState(TwServiceType::Servicetype type, bool enabled)
{
    Q_D(TwAccountMeego);
    if (type == TwServiceType::Event)
        return d->binding.write({{TwAccountMeegoPrivate::EventsKey, enabled}});
    if (type == TwServiceType::Notification)
        return d->binding.write({{TwAccountMeegoPrivate::NotificationKey, enabled}});
    return false;
}

/*!
 * The account's display name, the user's screen name once signed in; empty
 * without an account.
 */
QString TwAccountMeego::accountName()
{
    Q_D(TwAccountMeego);
    if (hasValidAccount())
        return d->binding.account()->displayName();
    return QString();
}

/*!
 * Deletes the account from the store. The adapter lets it go when the store
 * reports the removal, with accountRemoved().
 */
void TwAccountMeego::removeAccount()
{
    Q_D(TwAccountMeego);
    d->binding.remove();
}

/*!
 * Reads \a keys in the account's global scope; a key the account does not
 * hold reads as true. Empty without an account.
 */
QMap<QString, bool> TwAccountMeego::getSettings(const QStringList &keys)
{
    Q_D(TwAccountMeego);
    return d->binding.values(keys);
}

/*!
 * Writes \a settings in the account's global scope and commits them at once,
 * or as soon as another process lets go of the store's lock (waitForStored()).
 * A setting the store does not take is reported with settingsChanged() and
 * the value it keeps. Nothing is written without an account.
 */
void TwAccountMeego::setSettings(QMap<QString, bool> settings)
{
    Q_D(TwAccountMeego);
    d->binding.write(settings);
}

/*!
 * Waits until every change made through the adapter so far is in the
 * account store or was refused by it, for \a msecs at most. Changes are
 * committed at once, or, while another process holds the store's lock, as
 * soon as it is free; this call sleeps meanwhile and runs no event loop.
 * A change still waiting when the time is up is withdrawn: it is never
 * stored later. A setting refused or withdrawn is reported with
 * settingsChanged() carrying the value the store keeps, before this
 * returns.
 *
 * Returns true when no change made since the last call was refused or
 * withdrawn. A program that ends without running its event loop to its end
 * calls it before it ends; otherwise the application's aboutToQuit() waits
 * for ten seconds the same way, and what is still waiting is withdrawn and named
 * in a warning.
 */
bool TwAccountMeego::waitForStored(int msecs)
{
    Q_D(TwAccountMeego);
    return d->binding.waitForStored(msecs);
}

/*!
 * Watches \a keys: each change of one, by any process, arrives as
 * settingsChanged(). The keys stay watched for the adapter's life, on
 * whichever account it holds; a key given again is watched once.
 */
void TwAccountMeego::setSettingsListener(const QStringList &keys)
{
    Q_D(TwAccountMeego);
    qDebug() << Q_FUNC_INFO;
    d->binding.listen(keys);
}

/*!
 * Signs the user in through the sign-on daemon. With \a silent the daemon
 * may not interact with the user, and an identity stored for the older
 * "xauth" method is converted to "oauth2"; \a renewToken asks for a fresh
 * token. The outcome is exactly one loginResponse() or loginError(); a daemon
 * that cannot be started, or that stops mid-sign-in, gives InternalCommunication
 * at once. A login() while a sign-in runs joins it: that sign-in's outcome
 * answers both.
 */
void TwAccountMeego::login(bool renewToken, bool silent)
{
    Q_D(TwAccountMeego);
    qDebug() << Q_FUNC_INFO << renewToken << silent;
    if (!hasValidAccount()) {
        qWarning() << "login" << "No valid account!";
        Q_EMIT loginError(TwLoginError::NoAccount, QStringLiteral("No valid account!"));
        return;
    }
    d->authorize(qint32(d->binding.account()->credentialsId()), renewToken, silent);
}
}

#include "moc_twaccountmeego.cpp"
