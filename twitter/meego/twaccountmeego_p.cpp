/*
 * Implements the Twitter account adapter's private side: it follows the store's last Twitter
 * account through the binding, caches its global, contact and event states, and forwards setting
 * changes to the owners. A cached state is re-emitted only when a fresh read differs from the
 * cache, with the events key's own report as the exception. A sign-in goes from authorize to
 * checkIfXAuth, then to onInfoReceived. That opens an oauth2 session directly, or, when silent,
 * first rewrites an xauth identity to oauth2 and waits for onCredentialsStored. The daemon's
 * answer lands in onResponse or onError, which release the run; only one sign-in runs at a time.
 */
#include "twaccountmeego_p.h"

#include "twloginerrormap.h"

#include <QDebug>

namespace {

// The binding selects the account by this service type and provider. The method and mechanism
// names are what the sign-on identity is queried, converted and processed with, and oauth2 is the
// only method a session is opened with.
const QString ServiceType = QStringLiteral("social");
const QString Provider = QStringLiteral("twitter");
const QString XAuthMethod = QStringLiteral("xauth");
const QString OAuthMethod = QStringLiteral("oauth2");
const QString Mechanism = QStringLiteral("HMAC-SHA1");

// Application credentials passed into every session and handed back with each successful
// loginResponse.
const char ConsumerKey[] = "Qm7pLk2VxR9sTd4WnBcZa";
const char ConsumerSecret[] = "a9KdPq3TzW7mXv2LcR8sNf5HbJ4yGe6UoQ1iEt0r";
// Passed as the session's Callback, with DisplayCallback set false beside it.
const char Callback[] = "http://chirpdesk.brask.com/";

// Where the OAuth endpoints live; TWLINK_OAUTH_BASE_URL points them at
// another provider (a test rig, a staging service).
QString endpointBase()
{
    // An empty variable counts as unset. The value is used as is and each endpoint path is
    // appended to it, so a base ending in "/" yields a doubled slash before "oauth".
    const QString base = qEnvironmentVariable("TWLINK_OAUTH_BASE_URL");
    return base.isEmpty() ? QStringLiteral("https://api.twitter.com") : base;
}

// Slot signatures of the public object through which the binding routes account-store events; each
// must match a Q_PRIVATE_SLOT in the public header.
const AccountBinding::Receiver StoreSlots = {
    "onAccountCreated(Accounts::AccountId)", "onAccountRemoved(Accounts::AccountId)",
    "onEnabledEvent(Accounts::AccountId)",   "onAccountUpdated(Accounts::AccountId)",
    "settingChanged(const char*)",
};

// The sign-in run's response and error receivers, likewise slots of the public object.
const SignInRun::Receiver SignOnSlots = {"onResponse(SignOn::SessionData)", "onError(SignOn::Error)"};

}

namespace TwMeego {

// Both the binding and the run are bound to q, so their callbacks arrive as q's private slots and
// end up in this object's methods.
TwAccountMeegoPrivate::TwAccountMeegoPrivate(TwAccountMeego *q)
    : q_ptr(q),
      binding(Provider, ServiceType, AccountBinding::LastAccount, q, StoreSlots),
      run("TWLINK_SIGNIN_TIMEOUT_MS", q, SignOnSlots)
{
    // Watching the events key from construction keeps eventEnabled and the Event state following
    // the store through settingChanged.
    binding.listen({EventsKey});
    // A write the store refused: the owners see the stored value again.
    QObject::connect(&binding, &AccountBinding::notStored, q, [this](const QString &key) { reportSetting(key); });
}

// Reads all three states fresh into the caches without emitting anything, so later onEnabledEvent
// calls compare against these values.
void TwAccountMeegoPrivate::refreshStates(Accounts::Account *account)
{
    globalEnabled = isAccountGlobalEnabled(account);
    contactEnabled = isAccountContactEnabled(account);
    eventEnabled = isAccountEventEnabled(account);
}

bool TwAccountMeegoPrivate::isAccountGlobalEnabled(Accounts::Account *account)
{
    // selectService() with no argument selects the account's global settings, so enabled() reports
    // the account as a whole.
    account->selectService();
    const bool enabled = account->enabled();
    qDebug() << (enabled ? "Twitter account global enabled" : "Twitter account global disabled");
    return enabled;
}

bool TwAccountMeegoPrivate::isAccountContactEnabled(Accounts::Account *account)
{
    bool found = false;
    // found tells whether the account has the social service at all; a missing service counts as
    // disabled.
    const bool enabled = AccountBinding::serviceEnabled(account, ServiceType, &found);
    if (!found) {
        qWarning() << "Not found Twitter service:" << ServiceType;
        return false;
    }
    qDebug() << (enabled ? "Twitter contact (social) service is enabled"
                         : "Twitter contact (social) service is disabled");
    return enabled;
}

bool TwAccountMeegoPrivate::isAccountEventEnabled(Accounts::Account *account)
{
    account->selectService();
    // An absent events key counts as off, while a present key is read with true as its fallback.
    if (!account->contains(EventsKey)) {
        qWarning() << "Not found Twitter account key:" << EventsKey;
        return false;
    }
    return account->valueAsBool(EventsKey, true);
}

void TwAccountMeegoPrivate::settingChanged(const char *setting)
{
    qDebug() << "void TwMeego::TwAccountMeego::settingChanged(const char*)" << setting;
    const QString key = QString::fromUtf8(setting);
    // A key the binding does not contain is logged and dropped, with no signal.
    if (!binding.contains(key)) {
        qWarning() << "void TwMeego::TwAccountMeego::settingChanged(const char*)" << "No setting named:" << key;
        return;
    }
    reportSetting(key);
}

// For the events key this also recomputes eventEnabled and emits the Event state even when it is
// unchanged. Every key then gets settingsChanged.
void TwAccountMeegoPrivate::reportSetting(const QString &key)
{
    Q_Q(TwAccountMeego);
    if (key == EventsKey) {
        // As the Event state reads it: off while the key is absent.
        eventEnabled = binding.contains(key) && binding.value(key, true);
        Q_EMIT q->accountStateChanged(TwServiceType::Event, eventEnabled);
    }
    // binding.value falls back to true here. So for a missing events key, settingsChanged reports
    // true right after the Event state was emitted as false.
    Q_EMIT q->settingsChanged(key, binding.value(key, true));
}

void TwAccountMeegoPrivate::onAccountCreated(Accounts::AccountId id)
{
    Q_Q(TwAccountMeego);
    qDebug() << "void TwMeego::TwAccountMeego::onAccountCreated(Accounts::AccountId)" << id;
    // The account held stays; a second Twitter account is not taken.
    if (binding.account())
        return;
    // When the id cannot be loaded, nothing is taken and no accountAdded is sent.
    Accounts::Account *created = binding.load(id);
    if (!created)
        return;
    // The account is taken and its states cached before the signal, so accountAdded receivers can
    // read the new states.
    binding.take(created);
    refreshStates(created);
    Q_EMIT q->accountAdded();
}

void TwAccountMeegoPrivate::onAccountRemoved(Accounts::AccountId id)
{
    Q_Q(TwAccountMeego);
    qDebug() << "void TwMeego::TwAccountMeego::onAccountRemoved(Accounts::AccountId)" << id;
    // Removal of any account other than the one held is ignored.
    if (!binding.holds(id))
        return;
    // Receivers connected directly still see the account here. The caches
    // keep their values.
    Q_EMIT q->accountRemoved();
    binding.take(nullptr);
}

// Updates are ignored; state changes arrive through onEnabledEvent and settingChanged instead.
void TwAccountMeegoPrivate::onAccountUpdated(Accounts::AccountId id)
{
    Q_UNUSED(id);
}

void TwAccountMeegoPrivate::onEnabledEvent(Accounts::AccountId id)
{
    Q_Q(TwAccountMeego);
    qDebug() << "void TwMeego::TwAccountMeego::onEnabledEvent(Accounts::AccountId)" << id;
    // An event for an account other than the one held returns without emitting.
    Accounts::Account *changed = binding.load(id);
    if (!changed || !binding.holds(id))
        return;

    // Each row pairs a state with its reader and its cache, so the three are checked alike, in the
    // order Global, Contact, Event.
    const struct {
        TwServiceType::Servicetype type;
        bool (TwAccountMeegoPrivate::*check)(Accounts::Account *);
        bool *cache;
    } states[] = {
        {TwServiceType::Global, &TwAccountMeegoPrivate::isAccountGlobalEnabled, &globalEnabled},
        {TwServiceType::Contact, &TwAccountMeegoPrivate::isAccountContactEnabled, &contactEnabled},
        {TwServiceType::Event, &TwAccountMeegoPrivate::isAccountEventEnabled, &eventEnabled},
    };
    for (const auto &state : states) {
        const bool value = (this->*state.check)(changed);
        // Only a change is emitted. For example, a cached Contact of false read as true updates
        // the cache and emits (Contact, true), while unchanged Global and Event stay silent.
        if (value != *state.cache) {
            *state.cache = value;
            Q_EMIT q->accountStateChanged(state.type, value);
        }
    }
}

void TwAccountMeegoPrivate::authorize(qint32 credentialsId, bool renewToken, bool silent)
{
    Q_Q(TwAccountMeego);
    qDebug() << "void TwMeego::TwAccountMeego::authorize(qint32, bool, bool)" << credentialsId << renewToken << silent;
    // The daemon gives an identity one session per method: a second one would
    // fail and, releasing the identity, end the running sign-in unanswered.
    if (run.isRunning()) {
        qDebug() << "login" << "Sign-in already running";
        return;
    }
    // Kept for the whole run: onInfoReceived reads silent, and createSession reads both flags.
    this->renewToken = renewToken;
    this->silent = silent;

    // A failed load ends here with IdentityNotLoaded, before the run is started.
    if (!run.loadIdentity(quint32(credentialsId))) {
        qDebug() << "Failed to load existingIdentity";
        Q_EMIT q->loginError(TwLoginError::IdentityNotLoaded, QStringLiteral("Failed to load existingIdentity"));
        return;
    }
    // The callback given to the run reloads the identity by the same id and repeats the info
    // query, so the run can restart the sign-in from its first step.
    run.start([this, credentialsId] {
        if (run.loadIdentity(quint32(credentialsId)))
            checkIfXAuth();
    });
    checkIfXAuth();
}

void TwAccountMeegoPrivate::checkIfXAuth()
{
    Q_Q(TwAccountMeego);
    SignOn::Identity *identity = run.identity();
    // UniqueConnection keeps repeated sign-ins on one identity from connecting the slot twice,
    // which would answer each info once per connection.
    QObject::connect(identity, SIGNAL(info(SignOn::IdentityInfo)), q, SLOT(onInfoReceived(SignOn::IdentityInfo)),
                     Qt::UniqueConnection);
    // The reply arrives asynchronously in onInfoReceived.
    identity->queryInfo();
}

void TwAccountMeegoPrivate::onInfoReceived(const SignOn::IdentityInfo &info)
{
    Q_Q(TwAccountMeego);
    qDebug() << "void TwMeego::TwAccountMeego::onInfoReceived(const SignOn::IdentityInfo&)" << silent << info.methods();
    const QStringList methods = info.methods();
    // An identity with no method at all ends the run as invalid credentials.
    if (methods.isEmpty()) {
        run.finish();
        Q_EMIT q->loginError(TwLoginError::InvalidCredentials, QStringLiteral("Missing auth method"));
        return;
    }
    // An identity that already has oauth2 goes straight to a session, whatever silent is.
    if (methods.contains(OAuthMethod)) {
        createSession();
        return;
    }
    // Only a silent sign-in converts an xauth identity; an interactive one ends the run with an
    // error instead.
    if (!silent) {
        run.finish();
        Q_EMIT q->loginError(TwLoginError::InvalidCredentials, QStringLiteral("Invalid credentials - XAuth"));
        return;
    }
    // The copy drops xauth and adds oauth2 with HMAC-SHA1. The session is opened only after the
    // daemon confirms that the copy was stored.
    SignOn::IdentityInfo converted(info);
    converted.removeMethod(XAuthMethod);
    converted.setMethod(OAuthMethod, QStringList(Mechanism));
    SignOn::Identity *identity = run.identity();
    QObject::connect(identity, SIGNAL(credentialsStored(quint32)), q, SLOT(onCredentialsStored(quint32)),
                     Qt::UniqueConnection);
    identity->storeCredentials(converted);
}

void TwAccountMeegoPrivate::onCredentialsStored(quint32 id)
{
    SignOn::Identity *identity = run.identity();
    qDebug() << "void TwMeego::TwAccountMeego::onCredentialsStored(quint32)" << id << identity->id();
    // Only a confirmation for the run's own identity continues to a session.
    if (id == identity->id())
        createSession();
}

void TwAccountMeegoPrivate::createSession()
{
    Q_Q(TwAccountMeego);
    const QString base = endpointBase();
    QVariantMap parameters;
    // A silent sign-in passes UiPolicy 2 and an interactive one passes 0. RenewToken passes on the
    // caller's request for a fresh token.
    parameters.insert(QStringLiteral("UiPolicy"), silent ? 2 : 0);
    parameters.insert(QStringLiteral("RenewToken"), renewToken);
    // Each endpoint is the base from endpointBase followed by its /oauth path.
    parameters.insert(QStringLiteral("RequestEndpoint"), base + QStringLiteral("/oauth/request_token"));
    parameters.insert(QStringLiteral("TokenEndpoint"), base + QStringLiteral("/oauth/access_token"));
    parameters.insert(QStringLiteral("Callback"), QLatin1String(Callback));
    parameters.insert(QStringLiteral("DisplayCallback"), false);
    parameters.insert(QStringLiteral("ConsumerKey"), QLatin1String(ConsumerKey));
    parameters.insert(QStringLiteral("ConsumerSecret"), QLatin1String(ConsumerSecret));
    parameters.insert(QStringLiteral("AuthorizationEndpoint"), base + QStringLiteral("/oauth/authorize"));
    // A false return means no session was opened, and the caller hears NullSession.
    if (!run.process(OAuthMethod, parameters, Mechanism)) {
        qDebug() << "Null session received from identity";
        Q_EMIT q->loginError(TwLoginError::NullSession, QStringLiteral("Null session received from identity"));
    }
}

void TwAccountMeegoPrivate::onResponse(const SignOn::SessionData &sessionData)
{
    Q_Q(TwAccountMeego);
    qDebug() << "void TwMeego::TwAccountMeego::onResponse(const SignOn::SessionData&)";
    const QVariantMap reply = sessionData.toMap();
    // The run is released before the reply is checked, so every exit below has already released
    // it.
    run.release();

    const QString userId = reply.value(QStringLiteral("UserId")).toString();
    const QString screenName = reply.value(QStringLiteral("ScreenName")).toString();
    const QString accessToken = reply.value(QStringLiteral("AccessToken")).toString();
    const QString tokenSecret = reply.value(QStringLiteral("TokenSecret")).toString();
    // UserId and ScreenName may be empty; only a missing token or secret fails the sign-in.
    if (accessToken.isEmpty() || tokenSecret.isEmpty()) {
        qWarning() << "No accessToken/accessTokenSecret";
        Q_EMIT q->loginError(TwLoginError::NoAccessToken, QStringLiteral("No accessToken/accessTokenSecret"));
        return;
    }
    // The account may have been removed while the daemon worked: there is
    // nothing to record the user on, and a token for a gone account is no
    // sign-in.
    const QString socialUid = QStringLiteral("%1:%2").arg(Provider, screenName);
    if (!binding.recordSignIn(screenName, socialUid)) {
        qWarning() << "login" << "No valid account!";
        Q_EMIT q->loginError(TwLoginError::NoAccount, QStringLiteral("No valid account!"));
        return;
    }
    // The consumer key and secret are returned together with the user's token and secret.
    Q_EMIT q->loginResponse(accessToken, tokenSecret, userId, screenName, QLatin1String(ConsumerKey),
                            QLatin1String(ConsumerSecret));
}

void TwAccountMeegoPrivate::onError(const SignOn::Error &err)
{
    Q_Q(TwAccountMeego);
    qDebug() << "void TwMeego::TwAccountMeego::onError(const SignOn::Error&)" << err.type() << err.message();
    // Released before the error is mapped and emitted, as in onResponse.
    run.release();
    // A type with no mapping reaches the caller as Unknown, together with the daemon's message.
    Q_EMIT q->loginError(TwLoginErrorMap::fromSignOnError(err.type()), err.message());
}

}
