#include "twplatformaccount.h"

/*!
 * \namespace TwPlatform
 * \brief The interfaces of the Twitter library, as the client application and
 * the control-panel applets use them.
 *
 * TwMeego implements them; TwMeego::TwFactoryMeego hands out the adapters.
 */

namespace TwPlatform {

/*!
 * \class TwPlatform::TwPlatformAccount
 * \headerfile twplatformaccount.h <TwPlatformAccount>
 * \brief The Twitter account: its states, its boolean settings, sign-in, and
 * what the account store reports about it.
 *
 * The account adapter follows the one Twitter account the library holds in
 * the platform's account store: it answers for its four states
 * (TwServiceType::Servicetype), reads, writes and watches its boolean
 * settings, signs the user in through the single-sign-on daemon, and reports
 * the account being added, removed, enabled or disabled, by this process or
 * by any other. Obtain it from the factory, which owns it: never delete it.
 *
 * \code
 * TwPlatform::TwPlatformAccount *account = TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter();
 * QObject::connect(account, &TwPlatform::TwPlatformAccount::settingsChanged, receiver, &Receiver::onSetting);
 * QObject::connect(account, &TwPlatform::TwPlatformAccount::loginResponse, receiver, &Receiver::signedIn);
 * if (account->hasValidAccount()) {
 *     bool inFeed = account->isAccountServicetypeEnabled(TwServiceType::Event);
 *     account->setSettings({{"tw-notif-msg", false}});
 *     account->setSettingsListener({"tw-notif-msg"});
 *     account->login(false, false);
 * }
 * \endcode
 */

/*!
 * Constructs the interface part of an adapter, a child of \a parent.
 * Implementations call it; callers get their adapter from the factory.
 */
TwPlatformAccount::TwPlatformAccount(QObject *parent) : QObject(parent) {}

/*!
 * Destroys the adapter. Only its factory deletes it.
 */
// Out of line so that the virtual table and meta-object live in the library.
TwPlatformAccount::~TwPlatformAccount() = default;

/*!
 * \fn bool TwPlatform::TwPlatformAccount::hasValidAccount()
 *
 * Returns true while the adapter holds a Twitter account, enabled or not.
 */

/*!
 * \fn bool TwPlatform::TwPlatformAccount::isAccountServicetypeEnabled(TwServiceType::Servicetype type)
 *
 * Returns the account's state named by \a type.
 */

/*!
 * \fn bool TwPlatform::TwPlatformAccount::setServicetypeState(TwServiceType::Servicetype type, bool enabled)
 *
 * Writes the account's state named by \a type as \a enabled and commits
 * it. Only TwServiceType::Event and TwServiceType::Notification are writable;
 * returns false for the others, and without an account.
 */

/*!
 * \fn QString TwPlatform::TwPlatformAccount::accountName()
 *
 * Returns the account's display name; empty without an account.
 */

/*!
 * \fn void TwPlatform::TwPlatformAccount::login(bool renewToken, bool silent)
 *
 * Signs the user in through the single-sign-on daemon with the account's
 * stored identity. \a renewToken asks for a fresh token rather than the one
 * the daemon keeps; with \a silent the daemon may not interact with the user. The outcome arrives as exactly one of
 * loginResponse() and loginError(); without an account the error is emitted
 * before this returns. A call while a sign-in runs joins it.
 */

/*!
 * \fn void TwPlatform::TwPlatformAccount::removeAccount()
 *
 * Deletes the account from the account store; accountRemoved() follows
 * when the store reports it.
 */

/*!
 * \fn void TwPlatform::TwPlatformAccount::setSettingsListener(const QStringList &keys)
 *
 * Watches the boolean settings named in \a keys, besides those watched
 * already: a change of one, by this process or another, arrives as
 * settingsChanged().
 */

/*!
 * \fn QMap<QString, bool> TwPlatform::TwPlatformAccount::getSettings(const QStringList &keys)
 *
 * Reads the boolean settings named in \a keys from the store and returns them
 * by key; a setting that was never written reads as true.
 */

/*!
 * \fn void TwPlatform::TwPlatformAccount::setSettings(QMap<QString, bool> settings)
 *
 * Writes each boolean setting of \a settings and commits them, so that other
 * processes read them at once.
 */

/*!
 * \fn void TwPlatform::TwPlatformAccount::loginResponse(const QString &token, const QString &tokenSecret, const QString &userId, const QString &userName, const QString &consumerKey, const QString &consumerSecret)
 *
 * Emitted when a sign-in started by login() succeeded: the OAuth access
 * \a token and \a tokenSecret, the user's \a userId and screen name
 * \a userName, and the application's \a consumerKey and \a consumerSecret.
 */

/*!
 * \fn void TwPlatform::TwPlatformAccount::loginError(TwLoginError::TwLoginError type, const QString &error)
 *
 * Emitted when a sign-in started by login() failed, with the kind of failure
 * \a type and the text \a error describing it.
 */

/*!
 * \fn void TwPlatform::TwPlatformAccount::accountRemoved()
 *
 * Emitted when the held account was deleted from the store, by any process.
 */

/*!
 * \fn void TwPlatform::TwPlatformAccount::accountAdded()
 *
 * Emitted when a Twitter account created in the store, while the adapter
 * held none, became the adapter's account.
 */

/*!
 * \fn void TwPlatform::TwPlatformAccount::accountStateChanged(TwServiceType::Servicetype type, bool enabled)
 *
 * Emitted when the state \a type of the account (TwServiceType::Global,
 * TwServiceType::Contact or TwServiceType::Event) changed to \a enabled.
 */

/*!
 * \fn void TwPlatform::TwPlatformAccount::settingsChanged(const QString &setting, const bool &value)
 *
 * Emitted when a watched boolean \a setting (see setSettingsListener())
 * changed to \a value.
 */

}
