#include "fbaccountmeego.h"
#include "fbaccountmeego_p.h"

#include <QDebug>
#include <QTimer>

namespace {

const QString Method = QStringLiteral("facebook");
const QString Mechanism = QStringLiteral("AuthLogin");

// The application's own key, sent when a token is to be renewed.
const char ApplicationKey[] = "7f3a9c0e5b1d4862a0c7e93f15b2d6a4";

// Sign-on's user-interaction policies.
enum UiPolicy { DefaultPolicy = 0, RequestPasswordPolicy = 1, NoUserInteractionPolicy = 2 };

}

namespace FbMeego {

/*!
 * \class FbMeego::FbAccountMeego
 * \headerfile fbaccountmeego.h <FbAccountMeego>
 * \brief The Facebook account of the platform account store.
 *
 * The adapter takes the first Facebook account of the store, enabled or not.
 * A Facebook account created later replaces it (accountAdded()); the held
 * account's removal is reported (accountRemoved()). An enabled event of the
 * account reports each of its "IM" services (serviceEnabled() or
 * serviceDisabled()) and then the account itself (accountEnabled() or
 * accountDisabled()).
 *
 * Every signal that a change of the store causes, the adapter's own writes
 * included, arrives from the event loop, after the call that made the change
 * has returned.
 *
 * login() runs the sign-on daemon's Facebook login for the credentials stored
 * with the account; a sign-in ends in exactly one loginResponse(), or
 * logOutFailed() when the daemon reports that signing out failed.
 *
 * Applications get the adapter from the factory and never delete it:
 * \code
 * FbPlatform::FbPlatformAccount *account = FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter();
 * QObject::connect(account, SIGNAL(loginResponse(QString,bool)), receiver, SLOT(onLogin(QString,bool)));
 * if (account->hasValidAccount())
 *     account->login(apiKey, QString(), secretKey, false, false);
 * \endcode
 */
/*!
 * Opens the account store and takes its first Facebook account. Without one
 * the adapter waits for one to be created.
 */
FbAccountMeego::FbAccountMeego() : FbPlatform::FbPlatformAccount(nullptr), d_ptr(new FbAccountMeegoPrivate(this))
{
    Q_D(FbAccountMeego);
    QObject::connect(&d->run, &SignInRun::timedOut, this, [this] { Q_EMIT loginResponse(QString(), false); });
}

/*!
 * Ends a sign-in under way without a report and closes the account store.
 */
FbAccountMeego::~FbAccountMeego() = default;

/*!
 * True while the adapter holds a Facebook account.
 */
bool FbAccountMeego::hasValidAccount()
{
    Q_D(FbAccountMeego);
    return d->binding.account() != nullptr;
}

/*!
 * The account's display name; empty without an account.
 */
QString FbAccountMeego::accountName()
{
    Q_D(FbAccountMeego);
    if (hasValidAccount())
        return d->binding.account()->displayName();
    return QString();
}

/*!
 * The account's id in the store; 0 without an account.
 */
Accounts::AccountId FbAccountMeego::accountId()
{
    Q_D(FbAccountMeego);
    return d->binding.account() ? d->binding.account()->id() : 0;
}

/*!
 * The account's own enabled flag; false without an account.
 */
bool FbAccountMeego::isAccountEnabled()
{
    Q_D(FbAccountMeego);
    Accounts::Account *account = d->binding.account();
    if (!account)
        return false;
    account->selectService();
    return account->enabled();
}

/*!
 * The enabled flag of the account's first service of \a serviceType; false
 * when the account has none, or without an account.
 */
bool FbAccountMeego::isServiceEnabled(const QString &serviceType)
{
    Q_D(FbAccountMeego);
    if (!d->binding.account()) {
        qWarning() << "Account not setup!";
        return false;
    }
    return AccountBinding::serviceEnabled(d->binding.account(), serviceType);
}

/*!
 * Sets the enabled flag of the account's first service of \a serviceType to
 * \a enabled and commits it. False, and nothing written, when the account
 * has no such service, or without an account.
 */
bool FbAccountMeego::setServiceEnabled(const QString &serviceType, bool enabled)
{
    Q_D(FbAccountMeego);
    if (!d->binding.account()) {
        qWarning() << "Account not setup!";
        return false;
    }
    return d->binding.setServiceEnabled(serviceType, enabled);
}

/*!
 * Enables the account's first service of \a serviceType, as setServiceEnabled().
 */
bool FbAccountMeego::enableService(const QString &serviceType)
{
    return setServiceEnabled(serviceType, true);
}

/*!
 * Disables the account's first service of \a serviceType, as setServiceEnabled().
 */
bool FbAccountMeego::disableService(const QString &serviceType)
{
    return setServiceEnabled(serviceType, false);
}

/*!
 * Deletes the account from the store. The adapter lets it go when the store
 * reports the removal, with accountRemoved().
 */
void FbAccountMeego::remove()
{
    Q_D(FbAccountMeego);
    d->binding.remove();
}

/*!
 * Reads \a keys in the account's global scope; a key the account does not
 * hold reads as true. Empty without an account.
 */
QMap<QString, bool> FbAccountMeego::getSettings(const QStringList &keys)
{
    Q_D(FbAccountMeego);
    return d->binding.values(keys);
}

/*!
 * Writes \a settings in the account's global scope and commits them at once,
 * or as soon as another process lets go of the store's lock (waitForStored()).
 * A setting the store does not take is reported with settingsChanged() and
 * the value it keeps. Nothing is written without an account.
 */
void FbAccountMeego::setSettings(QMap<QString, bool> settings)
{
    Q_D(FbAccountMeego);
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
bool FbAccountMeego::waitForStored(int msecs)
{
    Q_D(FbAccountMeego);
    return d->binding.waitForStored(msecs);
}

/*!
 * Watches \a keys: each change of one, by any process, arrives as
 * settingsChanged(). The keys stay watched for the adapter's life, on
 * whichever account it holds; a key given again is watched once.
 */
void FbAccountMeego::setSettingsListener(const QStringList &keys)
{
    Q_D(FbAccountMeego);
    qDebug() << Q_FUNC_INFO;
    d->binding.listen(keys);
}

/*!
 * Signs the user in with the sign-on daemon's Facebook login, sending
 * \a apiKey and \a secretKey (\a secondKey is kept but not sent).
 * \a renewToken asks for a fresh token, \a noUserInteraction forbids the
 * daemon to ask the user. The outcome is exactly one loginResponse(), or
 * logOutFailed(); without an account the failure arrives from the event loop.
 * A daemon that cannot be started, or that stops mid-sign-in, fails it at
 * once, and not as a cancel of the user's (userCanceledLogin()).
 * A login() while a sign-in runs joins it: that sign-in's outcome answers both.
 */
void FbAccountMeego::login(const QString &apiKey, const QString &secondKey, const QString &secretKey,
                           bool renewToken, bool noUserInteraction)
{
    Q_D(FbAccountMeego);
    qDebug() << "login";
    if (hasValidAccount()) {
        authorize(apiKey, secondKey, secretKey, int(d->binding.account()->credentialsId()), renewToken,
                  noUserInteraction);
        return;
    }
    qWarning() << "login" << "No valid account!";
    QTimer::singleShot(1, this, SLOT(failLogin()));
}

/*!
 * Runs the sign-in of login() for the stored credentials \a credentialsId.
 * Failures to start it (no credentials, an identity that does not load, no
 * session) are reported before the call returns.
 */
void FbAccountMeego::authorize(const QString &apiKey, const QString &secondKey, const QString &secretKey,
                               int credentialsId, bool renewToken, bool noUserInteraction)
{
    Q_D(FbAccountMeego);
    d->apiKey = apiKey;
    d->secondKey = secondKey;
    d->secretKey = secretKey;

    if (credentialsId == 0) {
        qDebug() << QStringLiteral("%1 %2 doesn't exist").arg(QStringLiteral("social"), FbAccountMeegoPrivate::Provider);
        Q_EMIT loginResponse(QString(), false);
        return;
    }
    // The daemon gives an identity one session per method: a second one would
    // fail and, releasing the identity, end the running sign-in unanswered.
    if (d->run.isRunning()) {
        qDebug() << "login" << "Sign-in already running";
        return;
    }
    if (!d->run.loadIdentity(quint32(credentialsId))) {
        qDebug() << "Failed to load existingIdentity";
        Q_EMIT loginResponse(QString(), false);
        return;
    }

    QVariantMap data;
    data.insert(QStringLiteral("ApiKey"), apiKey);
    data.insert(QStringLiteral("SecretKey"), secretKey);
    data.insert(QStringLiteral("UiPolicy"), int(noUserInteraction ? NoUserInteractionPolicy
                                                : renewToken      ? RequestPasswordPolicy
                                                                  : DefaultPolicy));
    if (renewToken)
        data.insert(QStringLiteral("LoginSecret"), QLatin1String(ApplicationKey));
    data.insert(QStringLiteral("RenewToken"), renewToken);

    d->run.start([d, credentialsId, data] {
        if (d->run.loadIdentity(quint32(credentialsId)))
            d->run.process(Method, data, Mechanism);
    });
    if (!d->run.process(Method, data, Mechanism)) {
        qDebug() << "Null session received from identity";
        Q_EMIT loginResponse(QString(), false);
    }
}

/*!
 * Ends the sign-on session under way, if any, and releases the identity,
 * without a report.
 */
void FbAccountMeego::destroySession()
{
    Q_D(FbAccountMeego);
    d->run.release();
}

/*!
 * Whether the last sign-in that failed with an error of the sign-on daemon
 * failed because the user cancelled it. A later success leaves it as it is.
 */
bool FbAccountMeego::userCanceledLogin()
{
    Q_D(FbAccountMeego);
    return d->canceledByUser;
}

/*!
 * Signs out by deleting the account from the store; accountRemoved() follows
 * from the store's report. The sign-on daemon is not asked.
 */
void FbAccountMeego::logOut()
{
    Q_D(FbAccountMeego);
    qDebug() << "logOut";
    if (!d->binding.remove())
        qWarning() << "logOut" << "No valid account!";
}
}

#include "moc_fbaccountmeego.cpp"
