#include "fbaccountmeego.h"

#include "accountstore.h"

#include <QDebug>

namespace {

const QString ServiceType = QStringLiteral("IM");
const QString Provider = QStringLiteral("facebook");
const QString Method = QStringLiteral("facebook");
const QString Mechanism = QStringLiteral("AuthLogin");
const QString SocialUidKey = QStringLiteral("social-uid");

// The application's own key, sent when a token is to be renewed.
const char ApplicationKey[] = "7f3a9c0e5b1d4862a0c7e93f15b2d6a4";

// Sign-on's user-interaction policies.
enum UiPolicy { DefaultPolicy = 0, RequestPasswordPolicy = 1, NoUserInteractionPolicy = 2 };

// The longest a sign-in may take before it is given up. Generous: with user
// interaction it includes the user typing. FBLINK_SIGNIN_TIMEOUT_MS shortens it.
int signInTimeout()
{
    bool ok = false;
    const int milliseconds = qEnvironmentVariableIntValue("FBLINK_SIGNIN_TIMEOUT_MS", &ok);
    return ok && milliseconds > 0 ? milliseconds : 5 * 60 * 1000;
}

// Bytes as text up to the first zero byte, as a token travels.
QString textUpToZero(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

}

namespace FbMeego {

FbAccountMeego::FbAccountMeego()
    : FbPlatform::FbPlatformAccount(nullptr),
      manager(AccountStore::createManager(ServiceType)),
      identity(nullptr),
      account(nullptr),
      imServiceEnabled(true),
      canceledByUser(false)
{
    // The first Facebook account in the store's order, enabled or not.
    const Accounts::AccountIdList ids = manager->accountList(QString());
    for (Accounts::AccountId id : ids) {
        Accounts::Account *candidate = manager->account(id);
        if (!candidate) {
            qDebug() << QStringLiteral("Ignoring broken account %1").arg(id);
            continue;
        }
        if (candidate->providerName() == Provider) {
            takeAccount(candidate);
            break;
        }
    }

    if (!connect(manager, SIGNAL(enabledEvent(Accounts::AccountId)), this, SLOT(onEnabledEvent(Accounts::AccountId))))
        qCritical() << Q_FUNC_INFO << "failed to connect onEnabledEvent";
    // The store reports this process's own removal from inside sync(): queued,
    // accountRemoved() reaches receivers after remove() or logOut() returned,
    // never re-entering the caller. A queued argument needs its type by name.
    qRegisterMetaType<Accounts::AccountId>("Accounts::AccountId");
    if (!connect(manager, SIGNAL(accountRemoved(Accounts::AccountId)),
                 this, SLOT(onAccountRemoved(Accounts::AccountId)), Qt::QueuedConnection))
        qCritical() << Q_FUNC_INFO << "failed to connect onAccountRemoved";
    if (!connect(manager, SIGNAL(accountCreated(Accounts::AccountId)), this, SLOT(onAccountAdded(Accounts::AccountId))))
        qCritical() << Q_FUNC_INFO << "failed to connect onAccountAdded";

    // Every sign-in ends in exactly one report; the deadline gives up one
    // that the daemon never answers.
    signInDeadline.setSingleShot(true);
    connect(&signInDeadline, &QTimer::timeout, this, &FbAccountMeego::onSignInTimeout);
    connect(this, &FbPlatformAccount::loginResponse, &signInDeadline, &QTimer::stop);
    connect(this, &FbPlatformAccount::logOutFailed, &signInDeadline, &QTimer::stop);
}

FbAccountMeego::~FbAccountMeego()
{
    // The account and its watches belong to the manager and go with it.
    delete manager;
    manager = nullptr;
    account = nullptr;
    destroySession();
}

void FbAccountMeego::takeAccount(Accounts::Account *newAccount)
{
    account = newAccount;
    if (account)
        account->selectService();

    // Watches are made on one account: those of an account that is gone or
    // replaced would report its changes, or nothing, from now on. Every key
    // listened to so far is watched on the account now held instead.
    for (auto it = watches.begin(); it != watches.end(); ++it) {
        delete it.value();
        it.value() = account ? watch(it.key()) : nullptr;
    }
}

Accounts::Watch *FbAccountMeego::watch(const QString &key)
{
    Accounts::Watch *keyWatch = account->watchKey(key);
    if (!connect(keyWatch, SIGNAL(notify(const char*)), this, SLOT(settingChanged(const char*))))
        qDebug() << "virtual void FbMeego::FbAccountMeego::setSettingsListener(const QStringList&)"
                 << "Could not connect to signal!";
    return keyWatch;
}

bool FbAccountMeego::hasValidAccount()
{
    return account != nullptr;
}

QString FbAccountMeego::accountName()
{
    if (hasValidAccount())
        return account->displayName();
    return QString();
}

Accounts::AccountId FbAccountMeego::accountId()
{
    return account ? account->id() : 0;
}

bool FbAccountMeego::isAccountEnabled()
{
    if (!account)
        return false;
    account->selectService();
    return account->enabled();
}

// Only the first service of a type counts, however many the account has.
bool FbAccountMeego::selectFirstService(const QString &serviceType)
{
    if (!account) {
        qWarning() << "Account not setup!";
        return false;
    }
    const Accounts::ServiceList services = account->services(serviceType);
    if (services.isEmpty())
        return false;
    account->selectService(services.first());
    return true;
}

bool FbAccountMeego::isServiceEnabled(const QString &serviceType)
{
    if (!selectFirstService(serviceType))
        return false;
    const bool enabled = account->enabled();
    account->selectService();
    return enabled;
}

bool FbAccountMeego::setServiceEnabled(const QString &serviceType, bool enabled)
{
    if (!selectFirstService(serviceType))
        return false;
    account->setEnabled(enabled);
    account->selectService();
    account->sync();
    return true;
}

bool FbAccountMeego::enableService(const QString &serviceType)
{
    return setServiceEnabled(serviceType, true);
}

bool FbAccountMeego::disableService(const QString &serviceType)
{
    return setServiceEnabled(serviceType, false);
}

void FbAccountMeego::remove()
{
    if (!account)
        return;
    // account is cleared when the store reports the removal.
    account->remove();
    account->sync();
}

QMap<QString, bool> FbAccountMeego::getSettings(const QStringList &keys)
{
    QMap<QString, bool> settings;
    if (!account)
        return settings;
    account->selectService();
    for (const QString &key : keys)
        settings.insert(key, account->valueAsBool(key, true));
    return settings;
}

void FbAccountMeego::setSettings(QMap<QString, bool> settings)
{
    if (!account)
        return;
    account->selectService();
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        account->setValue(it.key(), QVariant(it.value()));
    account->sync();
}

void FbAccountMeego::setSettingsListener(const QStringList &keys)
{
    qDebug() << Q_FUNC_INFO;
    for (const QString &key : keys) {
        if (watches.contains(key))
            continue;
        // Without an account the key is remembered and watched on the
        // account that arrives.
        watches.insert(key, account ? watch(key) : nullptr);
    }
}

void FbAccountMeego::settingChanged(const char *setting)
{
    qDebug() << Q_FUNC_INFO;
    const QString key = QString::fromUtf8(setting);
    if (!account || !account->contains(key)) {
        qWarning() << Q_FUNC_INFO << "No setting named:" << key;
        return;
    }
    Q_EMIT settingsChanged(key, account->valueAsBool(key, true));
}

void FbAccountMeego::onAccountAdded(Accounts::AccountId id)
{
    Accounts::Account *created = manager->account(id);
    if (!created || created->providerName() != Provider)
        return;
    takeAccount(created);
    Q_EMIT accountAdded();
}

void FbAccountMeego::onAccountRemoved(Accounts::AccountId id)
{
    qDebug() << Q_FUNC_INFO << id;
    if (!hasValidAccount() || account->id() != id)
        return;
    // Receivers connected directly still see the account here.
    Q_EMIT accountRemoved();
    takeAccount(nullptr);
}

void FbAccountMeego::onEnabledEvent(Accounts::AccountId id)
{
    qDebug() << "onEnabledEvent" << id;
    if (!account) {
        qWarning() << "No account with enabledEvent";
        return;
    }
    // An id that no longer loads (the account went meanwhile) tells nothing.
    Accounts::Account *changed = manager->account(id);
    if (!changed || changed->providerName() != Provider || account->id() != id)
        return;

    const Accounts::ServiceList services = changed->services();
    for (const Accounts::Service &service : services) {
        if (service.serviceType() != ServiceType)
            continue;
        changed->selectService(service);
        imServiceEnabled = changed->enabled();
        qDebug() << Q_FUNC_INFO << imServiceEnabled;
        if (imServiceEnabled)
            Q_EMIT serviceEnabled(ServiceType);
        else
            Q_EMIT serviceDisabled(ServiceType);
    }
    changed->selectService();
    if (changed->enabled())
        Q_EMIT accountEnabled();
    else
        Q_EMIT accountDisabled();
}

void FbAccountMeego::login(const QString &apiKey, const QString &secondKey, const QString &secretKey,
                           bool renewToken, bool noUserInteraction)
{
    qDebug() << "login";
    if (hasValidAccount()) {
        authorize(apiKey, secondKey, secretKey, int(account->credentialsId()), renewToken, noUserInteraction);
        return;
    }
    qWarning() << "login" << "No valid account!";
    QTimer::singleShot(1, this, SLOT(failLogin()));
}

void FbAccountMeego::failLogin()
{
    Q_EMIT loginResponse(QString(), false);
}

void FbAccountMeego::authorize(const QString &apiKey, const QString &secondKey, const QString &secretKey,
                               int credentialsId, bool renewToken, bool noUserInteraction)
{
    this->apiKey = apiKey;
    this->secondKey = secondKey;
    this->secretKey = secretKey;

    if (credentialsId == 0) {
        qDebug() << QStringLiteral("%1 %2 doesn't exist").arg(QStringLiteral("social"), Provider);
        Q_EMIT loginResponse(QString(), false);
        return;
    }
    // A sign-in runs from here to its outcome. The daemon gives an identity
    // one session per method: a second one would fail and, releasing the
    // identity, end the running sign-in unanswered. This call is answered by
    // the running sign-in's outcome instead.
    if (signInDeadline.isActive()) {
        qDebug() << "login" << "Sign-in already running";
        return;
    }
    if (!identity) {
        identity = SignOn::Identity::existingIdentity(quint32(credentialsId), this);
        if (!identity) {
            qDebug() << "Failed to load existingIdentity";
            Q_EMIT loginResponse(QString(), false);
            return;
        }
        // An identity that cannot be used (nothing stored under the id, no
        // permission) reports it only here; without this the sign-in would
        // wait for ever.
        connect(identity, SIGNAL(error(SignOn::Error)), this, SLOT(onError(SignOn::Error)));
    }

    session = identity->createSession(Method);
    if (!session) {
        qDebug() << "Null session received from identity";
        identity->disconnect();
        identity->deleteLater();
        identity = nullptr;
        Q_EMIT loginResponse(QString(), false);
        return;
    }
    connect(session, SIGNAL(response(SignOn::SessionData)), this, SLOT(onResponse(SignOn::SessionData)));
    connect(session, SIGNAL(error(SignOn::Error)), this, SLOT(onError(SignOn::Error)));

    QVariantMap data;
    data.insert(QStringLiteral("ApiKey"), apiKey);
    data.insert(QStringLiteral("SecretKey"), secretKey);
    data.insert(QStringLiteral("UiPolicy"), int(noUserInteraction ? NoUserInteractionPolicy
                                                : renewToken      ? RequestPasswordPolicy
                                                                  : DefaultPolicy));
    if (renewToken)
        data.insert(QStringLiteral("LoginSecret"), QLatin1String(ApplicationKey));
    data.insert(QStringLiteral("RenewToken"), renewToken);

    signInDeadline.start(signInTimeout());
    session->process(SignOn::SessionData(data), Mechanism);
}

void FbAccountMeego::destroySession()
{
    if (!identity)
        return;
    if (session) {
        // An answer the daemon still sends for this session is no longer ours.
        session->disconnect(this);
        identity->destroySession(session);
    }
    session = nullptr;
    identity->disconnect();
    identity->deleteLater();
    identity = nullptr;
}

void FbAccountMeego::onResponse(const SignOn::SessionData &sessionData)
{
    const QVariantMap reply = sessionData.toMap();
    destroySession();

    const QString token = textUpToZero(reply.value(QStringLiteral("AccessToken")).toByteArray());
    if (token.isEmpty()) {
        const QString response = QString::fromUtf8(reply.value(QStringLiteral("Response")).toByteArray());
        qWarning() << QStringLiteral("No access token: [%1]").arg(response);
        Q_EMIT loginResponse(QString(), false);
        return;
    }
    // The account may have been removed while the daemon worked: there is
    // nothing to record the user on, and a token for a gone account is no
    // sign-in.
    if (!account) {
        qWarning() << "login" << "No valid account!";
        Q_EMIT loginResponse(QString(), false);
        return;
    }

    const QString socialUid = QStringLiteral("%1:%2").arg(Provider, accountName());
    const Accounts::ServiceList services = account->services(ServiceType);
    for (const Accounts::Service &service : services) {
        account->selectService(service);
        account->setValue(SocialUidKey, socialUid);
    }
    account->sync();
    account->selectService();
    Q_EMIT loginResponse(token, true);
}

void FbAccountMeego::onError(const SignOn::Error &err)
{
    qDebug() << Q_FUNC_INFO << err.type() << err.message();
    destroySession();
    canceledByUser = false;
    if (err.type() == SignOn::Error::SignOutFailed) {
        Q_EMIT logOutFailed();
        return;
    }
    if (err.type() == SignOn::Error::SessionCanceled)
        canceledByUser = true;
    Q_EMIT loginResponse(QString(), false);
}

void FbAccountMeego::onSignInTimeout()
{
    qWarning() << "login" << "Sign-in timed out";
    // Without a cancel the daemon's plugin stays busy with the lost request
    // and the next sign-in would queue behind it.
    if (session)
        session->cancel();
    destroySession();
    Q_EMIT loginResponse(QString(), false);
}

bool FbAccountMeego::userCanceledLogin()
{
    return canceledByUser;
}

void FbAccountMeego::logOut()
{
    qDebug() << "logOut";
    if (!hasValidAccount()) {
        qWarning() << "logOut" << "No valid account!";
        return;
    }
    // accountRemoved() follows when the store reports the removal.
    account->remove();
    account->sync();
}

}
