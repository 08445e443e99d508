#include "fbplatformaccount.h"

/*!
 * \namespace FbPlatform
 * \brief The interfaces of the Facebook library, as the client application
 * and the control-panel applets use them.
 *
 * FbMeego implements them; FbMeego::FbFactoryMeego hands out the adapters.
 */

namespace FbPlatform {

/*!
 * \class FbPlatform::FbPlatformAccount
 * \headerfile fbplatformaccount.h <FbPlatformAccount>
 * \brief The Facebook account: its enabled states, its boolean settings,
 * sign-in, and what the account store reports about it.
 *
 * The account adapter follows the one Facebook account the library holds in
 * the platform's account store: it answers whether the account and its
 * services are enabled and switches services on and off, reads, writes and
 * watches its boolean settings, signs the user in through the single-sign-on
 * daemon, and reports the account being added, removed, enabled or disabled,
 * by this process or by any other. Obtain it from the factory: never delete
 * it.
 *
 * \code
 * FbPlatform::FbPlatformAccount *account = FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter();
 * QObject::connect(account, &FbPlatform::FbPlatformAccount::serviceDisabled, receiver, &Receiver::chatOff);
 * QObject::connect(account, &FbPlatform::FbPlatformAccount::loginResponse,
 *                  receiver, [](const QString &token, bool ok) { ... });
 * if (account->hasValidAccount()) {
 *     bool chat = account->isServiceEnabled("IM");
 *     QMap<QString, bool> notify = account->getSettings({"fb-notif_main", "fb-notif-msg"});
 *     account->login(apiKey, QString(), secretKey, false, false);
 * }
 * \endcode
 */

/*!
 * Constructs the interface part of an adapter, a child of \a parent.
 * Implementations call it; callers get their adapter from the factory.
 */
FbPlatformAccount::FbPlatformAccount(QObject *parent) : QObject(parent) {}

/*!
 * Destroys the adapter.
 */
// Out of line so that the virtual table and meta-object live in the library.
FbPlatformAccount::~FbPlatformAccount() = default;

/*!
 * \fn bool FbPlatform::FbPlatformAccount::hasValidAccount()
 *
 * Returns true while the adapter holds a Facebook account, enabled or not.
 */

/*!
 * \fn QString FbPlatform::FbPlatformAccount::accountName()
 *
 * Returns the account's display name; empty without an account.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::login(const QString &apiKey, const QString &secondKey, const QString &secretKey, bool renewToken, bool noUserInteraction)
 *
 * Signs the user in through the single-sign-on daemon with the account's
 * stored identity, passing the application's \a apiKey, \a secondKey and
 * \a secretKey. \a renewToken asks for a fresh token rather than the one the
 * daemon keeps; with \a noUserInteraction the daemon may not interact with
 * the user. The outcome arrives as loginResponse(), or as logOutFailed().
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::logOut()
 *
 * Signs the user out by deleting the account from the account store;
 * accountRemoved() follows when the store reports it.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::setSettingsListener(const QStringList &keys)
 *
 * Watches the boolean settings named in \a keys, besides those watched
 * already: a change of one, by this process or another, arrives as
 * settingsChanged().
 */

/*!
 * \fn QMap<QString, bool> FbPlatform::FbPlatformAccount::getSettings(const QStringList &keys)
 *
 * Reads the boolean settings named in \a keys from the store and returns them
 * by key; a setting that was never written reads as true.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::setSettings(QMap<QString, bool> settings)
 *
 * Writes each boolean setting of \a settings and commits them once, so that
 * other processes read them at once.
 */

/*!
 * \fn bool FbPlatform::FbPlatformAccount::isAccountEnabled()
 *
 * Returns the account's own enabled flag; false without an account.
 */

/*!
 * \fn bool FbPlatform::FbPlatformAccount::isServiceEnabled(const QString &serviceType)
 *
 * Returns the enabled flag of the account's first service of \a serviceType
 * (such as "IM").
 */

/*!
 * \fn bool FbPlatform::FbPlatformAccount::enableService(const QString &serviceType)
 *
 * Enables the account's first service of \a serviceType; returns false
 * without an account or such a service.
 */

/*!
 * \fn bool FbPlatform::FbPlatformAccount::disableService(const QString &serviceType)
 *
 * Disables the account's first service of \a serviceType; returns false
 * without an account or such a service.
 */

/*!
 * \fn Accounts::AccountId FbPlatform::FbPlatformAccount::accountId()
 *
 * Returns the account's id in the account store; 0 without an account.
 */

/*!
 * \fn bool FbPlatform::FbPlatformAccount::userCanceledLogin()
 *
 * Returns whether the last sign-in that failed did so because the user
 * cancelled it.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::remove()
 *
 * Deletes the account from the account store; accountRemoved() follows when
 * the store reports it.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::loginResponse(const QString &accessToken, bool loginOk)
 *
 * Emitted when a sign-in started by login() ended: \a loginOk tells whether
 * it succeeded, and \a accessToken is then the access token (empty on
 * failure).
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::logOutFailed()
 *
 * Emitted instead of loginResponse() when a sign-in failed because the
 * sign-on daemon could not sign out.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::accountEnabled()
 *
 * Emitted when the held account's enabled flags changed and the account is
 * enabled.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::accountDisabled()
 *
 * Emitted when the held account's enabled flags changed and the account is
 * disabled.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::accountRemoved()
 *
 * Emitted when the held account was deleted from the store, by any process.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::accountAdded()
 *
 * Emitted when a Facebook account created in the store, while the adapter
 * held none, became the adapter's account.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::serviceEnabled(const QString &service)
 *
 * Emitted when the account's enabled flags changed and its \a service (the
 * service type, "IM") is enabled.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::serviceDisabled(const QString &service)
 *
 * Emitted when the account's enabled flags changed and its \a service (the
 * service type, "IM") is disabled.
 */

/*!
 * \fn void FbPlatform::FbPlatformAccount::settingsChanged(const QString &setting, const bool &value)
 *
 * Emitted when a watched boolean \a setting (see setSettingsListener())
 * changed to \a value.
 */

}
