#include "twaccountmeego.h"

#include "accountstore.h"
#include "twloginerrormap.h"

#include <QDebug>

namespace {

const QString EventsKey = QStringLiteral("events");
const QString NotificationKey = QStringLiteral("tw-notif-main");
const QString ServiceType = QStringLiteral("social");
const char *const Provider = "twitter";
const QString XAuthMethod = QStringLiteral("xauth");
const QString OAuthMethod = QStringLiteral("oauth2");
const QString Mechanism = QStringLiteral("HMAC-SHA1");

const char ConsumerKey[] = "Qm7pLk2VxR9sTd4WnBcZa";
const char ConsumerSecret[] = "a9KdPq3TzW7mXv2LcR8sNf5HbJ4yGe6UoQ1iEt0r";
const char Callback[] = "http://chirpdesk.brask.com/";

// Where the OAuth endpoints live; TWLINK_OAUTH_BASE_URL points them at
// another provider (a test rig, a staging service).
QString endpointBase()
{
    const QString base = qEnvironmentVariable("TWLINK_OAUTH_BASE_URL");
    return base.isEmpty() ? QStringLiteral("https://api.twitter.com") : base;
}

// The longest a sign-in may take before it is given up. Generous: with user
// interaction it includes the user typing. TWLINK_SIGNIN_TIMEOUT_MS shortens it.
int signInTimeout()
{
    bool ok = false;
    const int milliseconds = qEnvironmentVariableIntValue("TWLINK_SIGNIN_TIMEOUT_MS", &ok);
    return ok && milliseconds > 0 ? milliseconds : 5 * 60 * 1000;
}

}

namespace TwMeego {

TwAccountMeego::TwAccountMeego()
    : TwPlatform::TwPlatformAccount(nullptr),
      manager(AccountStore::createManager(ServiceType)),
      identity(nullptr),
      account(nullptr),
      globalEnabled(false),
      contactEnabled(false),
      eventEnabled(false),
      renewToken(false),
      silent(false)
{
    qDebug() << "TwAccountMeego";

    twitterAccount();
    if (account) {
        account->selectService();
        watchEvents();
    }

    connect(manager, SIGNAL(accountCreated(Accounts::AccountId)),
            this, SLOT(onAccountCreated(Accounts::AccountId)));
    connect(manager, SIGNAL(accountRemoved(Accounts::AccountId)),
            this, SLOT(onAccountRemoved(Accounts::AccountId)));
    connect(manager, SIGNAL(accountUpdated(Accounts::AccountId)),
            this, SLOT(onAccountUpdated(Accounts::AccountId)));
    connect(manager, SIGNAL(enabledEvent(Accounts::AccountId)),
            this, SLOT(onEnabledEvent(Accounts::AccountId)));

    // Every sign-in ends in exactly one of the two signals; the deadline
    // gives up one that the daemon never answers.
    signInDeadline.setSingleShot(true);
    connect(&signInDeadline, &QTimer::timeout, this, &TwAccountMeego::onSignInTimeout);
    connect(this, &TwPlatformAccount::loginResponse, &signInDeadline, &QTimer::stop);
    connect(this, &TwPlatformAccount::loginError, &signInDeadline, &QTimer::stop);
}

TwAccountMeego::~TwAccountMeego()
{
    // The account and its watches belong to the manager and go with it.
    delete manager;
    manager = nullptr;
    account = nullptr;
    destroySession();
}

Accounts::Account *TwAccountMeego::twitterAccount()
{
    qDebug() << Q_FUNC_INFO;

    // No early exit: with several Twitter accounts the last one is taken.
    const Accounts::AccountIdList ids = manager->accountList(QString());
    for (Accounts::AccountId id : ids) {
        Accounts::Account *candidate = manager->account(id);
        if (!candidate)
            continue;
        if (candidate->providerName() == QLatin1String(Provider)) {
            account = candidate;
            globalEnabled = isAccountGlobalEnabled(account);
            contactEnabled = isAccountContactEnabled(account);
            eventEnabled = isAccountEventEnabled(account);
        }
    }
    return account;
}

bool TwAccountMeego::isAccountGlobalEnabled(Accounts::Account *account)
{
    account->selectService();
    const bool enabled = account->enabled();
    qDebug() << (enabled ? "Twitter account global enabled" : "Twitter account global disabled");
    return enabled;
}

bool TwAccountMeego::isAccountContactEnabled(Accounts::Account *account)
{
    const Accounts::ServiceList services = account->services(ServiceType);
    if (services.isEmpty()) {
        account->selectService();
        qWarning() << "Not found Twitter service:" << ServiceType;
        return false;
    }
    // Leaves the service selected; callers follow with isAccountEventEnabled,
    // which selects the global scope again.
    account->selectService(services.first());
    const bool enabled = account->enabled();
    qDebug() << (enabled ? "Twitter contact (social) service is enabled"
                         : "Twitter contact (social) service is disabled");
    return enabled;
}

bool TwAccountMeego::isAccountEventEnabled(Accounts::Account *account)
{
    account->selectService();
    if (!account->contains(EventsKey)) {
        qWarning() << "Not found Twitter account key:" << EventsKey;
        return false;
    }
    return account->valueAsBool(EventsKey, true);
}

void TwAccountMeego::watchEvents()
{
    if (watches.contains(EventsKey))
        return;
    Accounts::Watch *watch = account->watchKey(EventsKey);
    connect(watch, SIGNAL(notify(const char*)), this, SLOT(settingChanged(const char*)));
    watches.insert(EventsKey, watch);
}

bool TwAccountMeego::hasValidAccount()
{
    return account != nullptr;
}

bool TwAccountMeego::isAccountServicetypeEnabled(TwServiceType::Servicetype type)
{
    switch (type) {
    case TwServiceType::Global:
        return globalEnabled;
    case TwServiceType::Contact:
        return contactEnabled;
    case TwServiceType::Event:
        return eventEnabled;
    case TwServiceType::Notification:
        return account && account->valueAsBool(NotificationKey, false);
    }
    return false;
}

bool TwAccountMeego::setServicetypeState(TwServiceType::Servicetype type, bool enabled)
{
    QString key;
    if (type == TwServiceType::Event)
        key = EventsKey;
    else if (type == TwServiceType::Notification)
        key = NotificationKey;
    if (key.isEmpty() || !account)
        return false;

    // eventEnabled follows when the watch on "events" reports the change.
    account->setValue(key, QVariant(enabled));
    account->sync();
    return true;
}

QString TwAccountMeego::accountName()
{
    if (hasValidAccount())
        return account->displayName();
    return QString();
}

void TwAccountMeego::removeAccount()
{
    if (!account)
        return;
    // account is cleared when the store reports the removal.
    account->remove();
    account->sync();
}

QMap<QString, bool> TwAccountMeego::getSettings(const QStringList &keys)
{
    QMap<QString, bool> settings;
    if (!account)
        return settings;
    for (const QString &key : keys)
        settings.insert(key, account->valueAsBool(key, true));
    return settings;
}

void TwAccountMeego::setSettings(QMap<QString, bool> settings)
{
    if (!account)
        return;
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        account->setValue(it.key(), QVariant(it.value()));
    account->sync();
}

void TwAccountMeego::setSettingsListener(const QStringList &keys)
{
    qDebug() << Q_FUNC_INFO;
    if (!account)
        return;
    for (const QString &key : keys) {
        if (watches.contains(key))
            continue;
        Accounts::Watch *watch = account->watchKey(key);
        if (!connect(watch, SIGNAL(notify(const char*)), this, SLOT(settingChanged(const char*))))
            qDebug() << Q_FUNC_INFO << "Could not connect to signal!";
        watches.insert(key, watch);
    }
}

void TwAccountMeego::settingChanged(const char *setting)
{
    qDebug() << Q_FUNC_INFO << setting;
    const QString key = QString::fromUtf8(setting);
    if (!account || !account->contains(key)) {
        qWarning() << Q_FUNC_INFO << "No setting named:" << key;
        return;
    }
    if (key == EventsKey) {
        eventEnabled = account->valueAsBool(key, true);
        Q_EMIT accountStateChanged(TwServiceType::Event, eventEnabled);
    }
    Q_EMIT settingsChanged(key, account->valueAsBool(key, true));
}

void TwAccountMeego::onAccountCreated(Accounts::AccountId id)
{
    qDebug() << Q_FUNC_INFO << id;
    Accounts::Account *created = manager->account(id);
    if (!created)
        return;
    if (created->providerName() != QLatin1String(Provider) || account)
        return;

    account = created;
    globalEnabled = isAccountGlobalEnabled(account);
    contactEnabled = isAccountContactEnabled(account);
    eventEnabled = isAccountEventEnabled(account);
    watchEvents();
    Q_EMIT accountAdded();
}

void TwAccountMeego::onAccountRemoved(Accounts::AccountId id)
{
    qDebug() << Q_FUNC_INFO << id;
    if (!account || account->id() != id)
        return;

    // Receivers connected directly still see the account here.
    Q_EMIT accountRemoved();
    account = nullptr;

    // The watches belong to the removed account: drop them, so that an
    // account created later is watched again. The caches keep their values.
    qDeleteAll(watches);
    watches.clear();
}

void TwAccountMeego::onAccountUpdated(Accounts::AccountId id)
{
    Q_UNUSED(id);
}

void TwAccountMeego::onEnabledEvent(Accounts::AccountId id)
{
    qDebug() << Q_FUNC_INFO << id;
    Accounts::Account *changed = manager->account(id);
    if (!changed)
        return;
    if (changed->providerName() != QLatin1String(Provider) || !account || account->id() != id)
        return;

    const struct {
        TwServiceType::Servicetype type;
        bool (TwAccountMeego::*check)(Accounts::Account *);
        bool *cache;
    } states[] = {
        {TwServiceType::Global, &TwAccountMeego::isAccountGlobalEnabled, &globalEnabled},
        {TwServiceType::Contact, &TwAccountMeego::isAccountContactEnabled, &contactEnabled},
        {TwServiceType::Event, &TwAccountMeego::isAccountEventEnabled, &eventEnabled},
    };
    for (const auto &state : states) {
        const bool value = (this->*state.check)(changed);
        if (value != *state.cache) {
            *state.cache = value;
            Q_EMIT accountStateChanged(state.type, value);
        }
    }
}


void TwAccountMeego::login(bool renewToken, bool silent)
{
    qDebug() << Q_FUNC_INFO << renewToken << silent;
    if (!hasValidAccount()) {
        qWarning() << "login" << "No valid account!";
        Q_EMIT loginError(TwLoginError::NoAccount, QStringLiteral("No valid account!"));
        return;
    }
    authorize(qint32(account->credentialsId()), renewToken, silent);
}

void TwAccountMeego::authorize(qint32 credentialsId, bool renewToken, bool silent)
{
    qDebug() << Q_FUNC_INFO << credentialsId << renewToken << silent;
    // A sign-in runs from here to its outcome. The daemon gives an identity
    // one session per method: a second one would fail and, releasing the
    // identity, end the running sign-in unanswered. This call is answered by
    // the running sign-in's outcome instead.
    if (signInDeadline.isActive()) {
        qDebug() << "login" << "Sign-in already running";
        return;
    }
    this->renewToken = renewToken;
    this->silent = silent;

    if (!identity) {
        identity = SignOn::Identity::existingIdentity(quint32(credentialsId), this);
        if (!identity) {
            qDebug() << "Failed to load existingIdentity";
            Q_EMIT loginError(TwLoginError::IdentityNotLoaded, QStringLiteral("Failed to load existingIdentity"));
            return;
        }
        // An identity that cannot be queried or stored (nothing stored under
        // the id, no permission) reports it only here; without this the
        // sign-in would wait for ever.
        connect(identity, SIGNAL(error(SignOn::Error)), this, SLOT(onError(SignOn::Error)));
    }
    signInDeadline.start(signInTimeout());
    checkIfXAuth();
}

void TwAccountMeego::checkIfXAuth()
{
    connect(identity, SIGNAL(info(SignOn::IdentityInfo)), this, SLOT(onInfoReceived(SignOn::IdentityInfo)),
            Qt::UniqueConnection);
    identity->queryInfo();
}

void TwAccountMeego::onInfoReceived(const SignOn::IdentityInfo &info)
{
    qDebug() << Q_FUNC_INFO << silent << info.methods();
    const QStringList methods = info.methods();
    if (methods.isEmpty()) {
        Q_EMIT loginError(TwLoginError::InvalidCredentials, QStringLiteral("Missing auth method"));
        return;
    }
    if (methods.contains(OAuthMethod)) {
        createSession();
        return;
    }
    if (!silent) {
        Q_EMIT loginError(TwLoginError::InvalidCredentials, QStringLiteral("Invalid credentials - XAuth"));
        return;
    }
    SignOn::IdentityInfo converted(info);
    converted.removeMethod(XAuthMethod);
    converted.setMethod(OAuthMethod, QStringList(Mechanism));
    connect(identity, SIGNAL(credentialsStored(quint32)), this, SLOT(onCredentialsStored(quint32)),
            Qt::UniqueConnection);
    identity->storeCredentials(converted);
}

void TwAccountMeego::onCredentialsStored(quint32 id)
{
    qDebug() << Q_FUNC_INFO << id << identity->id();
    if (id == identity->id())
        createSession();
}

void TwAccountMeego::createSession()
{
    session = identity->createSession(OAuthMethod);
    if (!session) {
        qDebug() << "Null session received from identity";
        identity->disconnect();
        identity->deleteLater();
        identity = nullptr;
        Q_EMIT loginError(TwLoginError::NullSession, QStringLiteral("Null session received from identity"));
        return;
    }
    connect(session, SIGNAL(response(SignOn::SessionData)), this, SLOT(onResponse(SignOn::SessionData)));
    connect(session, SIGNAL(error(SignOn::Error)), this, SLOT(onError(SignOn::Error)));

    const QString base = endpointBase();
    QVariantMap parameters;
    parameters.insert(QStringLiteral("UiPolicy"), silent ? 2 : 0);
    parameters.insert(QStringLiteral("RenewToken"), renewToken);
    parameters.insert(QStringLiteral("RequestEndpoint"), base + QStringLiteral("/oauth/request_token"));
    parameters.insert(QStringLiteral("TokenEndpoint"), base + QStringLiteral("/oauth/access_token"));
    parameters.insert(QStringLiteral("Callback"), QLatin1String(Callback));
    parameters.insert(QStringLiteral("DisplayCallback"), false);
    parameters.insert(QStringLiteral("ConsumerKey"), QLatin1String(ConsumerKey));
    parameters.insert(QStringLiteral("ConsumerSecret"), QLatin1String(ConsumerSecret));
    parameters.insert(QStringLiteral("AuthorizationEndpoint"), base + QStringLiteral("/oauth/authorize"));
    session->process(SignOn::SessionData(parameters), Mechanism);
}

void TwAccountMeego::destroySession()
{
    if (!identity)
        return;
    if (session)
        identity->destroySession(session);
    session = nullptr;
    identity->disconnect();
    identity->deleteLater();
    identity = nullptr;
}

void TwAccountMeego::onResponse(const SignOn::SessionData &sessionData)
{
    qDebug() << Q_FUNC_INFO;
    const QVariantMap reply = sessionData.toMap();
    destroySession();

    const QString userId = reply.value(QStringLiteral("UserId")).toString();
    const QString screenName = reply.value(QStringLiteral("ScreenName")).toString();
    const QString accessToken = reply.value(QStringLiteral("AccessToken")).toString();
    const QString tokenSecret = reply.value(QStringLiteral("TokenSecret")).toString();
    if (accessToken.isEmpty() || tokenSecret.isEmpty()) {
        qWarning() << "No accessToken/accessTokenSecret";
        Q_EMIT loginError(TwLoginError::NoAccessToken, QStringLiteral("No accessToken/accessTokenSecret"));
        return;
    }
    // The account may have been removed while the daemon worked: there is
    // nothing to record the user on, and a token for a gone account is no
    // sign-in.
    if (!account) {
        qWarning() << "login" << "No valid account!";
        Q_EMIT loginError(TwLoginError::NoAccount, QStringLiteral("No valid account!"));
        return;
    }

    account->setDisplayName(screenName);
    const QString socialUid = QStringLiteral("%1:%2").arg(QLatin1String(Provider), screenName);
    const Accounts::ServiceList services = account->services(ServiceType);
    for (const Accounts::Service &service : services) {
        account->selectService(service);
        account->setValue(QStringLiteral("social-uid"), socialUid);
    }
    account->sync();
    account->selectService();

    Q_EMIT loginResponse(accessToken, tokenSecret, userId, screenName, QLatin1String(ConsumerKey),
                         QLatin1String(ConsumerSecret));
}

void TwAccountMeego::onError(const SignOn::Error &err)
{
    qDebug() << Q_FUNC_INFO << err.type() << err.message();
    destroySession();
    Q_EMIT loginError(TwLoginErrorMap::fromSignOnError(err.type()), err.message());
}

void TwAccountMeego::onSignInTimeout()
{
    qWarning() << "login" << "Sign-in timed out";
    // Without a cancel the daemon's plugin stays busy with the lost request
    // and the next sign-in would queue behind it.
    if (session)
        session->cancel();
    destroySession();
    Q_EMIT loginError(TwLoginError::TimedOut, QStringLiteral("Sign-in timed out"));
}

}
