#include "fbaccountmeego.h"
#include "fbaccountmeego_p.h"

#include <QDebug>
#include <QTimer>

namespace {

const QString ServiceType = QStringLiteral("IM");
const QString Provider = QStringLiteral("facebook");
const QString Method = QStringLiteral("facebook");
const QString Mechanism = QStringLiteral("AuthLogin");

// The application's own key, sent when a token is to be renewed.
const char ApplicationKey[] = "7f3a9c0e5b1d4862a0c7e93f15b2d6a4";

// Sign-on's user-interaction policies.
enum UiPolicy { DefaultPolicy = 0, RequestPasswordPolicy = 1, NoUserInteractionPolicy = 2 };

const AccountBinding::Receiver StoreSlots = {
    "onAccountAdded(Accounts::AccountId)", "onAccountRemoved(Accounts::AccountId)",
    "onEnabledEvent(Accounts::AccountId)", nullptr,
    "settingChanged(const char*)",
};

const SignInRun::Receiver SignOnSlots = {"onResponse(SignOn::SessionData)", "onError(SignOn::Error)"};

// Bytes as text up to the first zero byte, as a token travels.
QString textUpToZero(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

}

namespace FbMeego {

/*!
 * \class FbAccountMeego
 * \headerfile fbaccountmeego.h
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

FbAccountMeegoPrivate::FbAccountMeegoPrivate(FbAccountMeego *q)
    : q_ptr(q),
      binding(Provider, ServiceType, AccountBinding::FirstAccount, q, StoreSlots),
      run("FBLINK_SIGNIN_TIMEOUT_MS", q, SignOnSlots)
{
}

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
 * Writes \a settings in the account's global scope and commits them at once.
 * Nothing is written without an account.
 */
void FbAccountMeego::setSettings(QMap<QString, bool> settings)
{
    Q_D(FbAccountMeego);
    d->binding.write(settings);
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

void FbAccountMeegoPrivate::settingChanged(const char *setting)
{
    Q_Q(FbAccountMeego);
    const char *const signature = "void FbMeego::FbAccountMeego::settingChanged(const char*)";
    qDebug() << signature;
    const QString key = QString::fromUtf8(setting);
    if (!binding.contains(key)) {
        qWarning() << signature << "No setting named:" << key;
        return;
    }
    Q_EMIT q->settingsChanged(key, binding.value(key, true));
}

void FbAccountMeegoPrivate::onAccountAdded(Accounts::AccountId id)
{
    Q_Q(FbAccountMeego);
    // The newest Facebook account replaces the one held.
    Accounts::Account *created = binding.load(id);
    if (!created)
        return;
    binding.take(created);
    Q_EMIT q->accountAdded();
}

void FbAccountMeegoPrivate::onAccountRemoved(Accounts::AccountId id)
{
    Q_Q(FbAccountMeego);
    qDebug() << "void FbMeego::FbAccountMeego::onAccountRemoved(Accounts::AccountId)" << id;
    if (!binding.holds(id))
        return;
    // Receivers connected directly still see the account here.
    Q_EMIT q->accountRemoved();
    binding.take(nullptr);
}

void FbAccountMeegoPrivate::onEnabledEvent(Accounts::AccountId id)
{
    Q_Q(FbAccountMeego);
    qDebug() << "onEnabledEvent" << id;
    if (!binding.account()) {
        qWarning() << "No account with enabledEvent";
        return;
    }
    // An id that no longer loads (the account went meanwhile) tells nothing.
    Accounts::Account *changed = binding.load(id);
    if (!changed || !binding.holds(id))
        return;

    const Accounts::ServiceList services = changed->services();
    for (const Accounts::Service &service : services) {
        if (service.serviceType() != ServiceType)
            continue;
        changed->selectService(service);
        imServiceEnabled = changed->enabled();
        qDebug() << "void FbMeego::FbAccountMeego::onEnabledEvent(Accounts::AccountId)" << imServiceEnabled;
        if (imServiceEnabled)
            Q_EMIT q->serviceEnabled(ServiceType);
        else
            Q_EMIT q->serviceDisabled(ServiceType);
    }
    changed->selectService();
    if (changed->enabled())
        Q_EMIT q->accountEnabled();
    else
        Q_EMIT q->accountDisabled();
}

/*!
 * Signs the user in with the sign-on daemon's Facebook login, sending
 * \a apiKey and \a secretKey (\a secondKey is kept but not sent).
 * \a renewToken asks for a fresh token, \a noUserInteraction forbids the
 * daemon to ask the user. The outcome is exactly one loginResponse(), or
 * logOutFailed(); without an account the failure arrives from the event loop.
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

void FbAccountMeegoPrivate::failLogin()
{
    Q_Q(FbAccountMeego);
    Q_EMIT q->loginResponse(QString(), false);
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
        qDebug() << QStringLiteral("%1 %2 doesn't exist").arg(QStringLiteral("social"), Provider);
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

    d->run.start();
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

void FbAccountMeegoPrivate::onResponse(const SignOn::SessionData &sessionData)
{
    Q_Q(FbAccountMeego);
    const QVariantMap reply = sessionData.toMap();
    run.release();

    const QString token = textUpToZero(reply.value(QStringLiteral("AccessToken")).toByteArray());
    if (token.isEmpty()) {
        const QString response = QString::fromUtf8(reply.value(QStringLiteral("Response")).toByteArray());
        qWarning() << QStringLiteral("No access token: [%1]").arg(response);
        Q_EMIT q->loginResponse(QString(), false);
        return;
    }
    // The account may have been removed while the daemon worked: there is
    // nothing to record the user on, and a token for a gone account is no
    // sign-in.
    if (!binding.recordSignIn(QString(), QStringLiteral("%1:%2").arg(Provider, q->accountName()))) {
        qWarning() << "login" << "No valid account!";
        Q_EMIT q->loginResponse(QString(), false);
        return;
    }
    Q_EMIT q->loginResponse(token, true);
}

void FbAccountMeegoPrivate::onError(const SignOn::Error &err)
{
    Q_Q(FbAccountMeego);
    qDebug() << "void FbMeego::FbAccountMeego::onError(const SignOn::Error&)" << err.type() << err.message();
    run.release();
    canceledByUser = false;
    if (err.type() == SignOn::Error::SignOutFailed) {
        Q_EMIT q->logOutFailed();
        return;
    }
    if (err.type() == SignOn::Error::SessionCanceled)
        canceledByUser = true;
    Q_EMIT q->loginResponse(QString(), false);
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
