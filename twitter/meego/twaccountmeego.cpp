#include "twaccountmeego.h"

#include "accountstore.h"

#include <QDebug>

namespace {

const QString EventsKey = QStringLiteral("events");
const QString NotificationKey = QStringLiteral("tw-notif-main");
const QString ServiceType = QStringLiteral("social");
const char *const Provider = "twitter";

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

}

namespace TwMeego {

// Sign-in through the sign-on daemon is not built yet: the steps below fail
// the sign-in openly instead of pretending to start one.
void TwAccountMeego::authorize(qint32 credentialsId, bool renewToken, bool silent)
{
    qDebug() << Q_FUNC_INFO << credentialsId << renewToken << silent;
    this->renewToken = renewToken;
    this->silent = silent;
    Q_EMIT loginError(TwLoginError::Unknown, QStringLiteral("Sign-in is not available"));
}

void TwAccountMeego::checkIfXAuth() {}

void TwAccountMeego::createSession() {}

void TwAccountMeego::destroySession()
{
    if (!identity)
        return;
    identity->destroySession(session);
    session = nullptr;
    identity->disconnect();
    identity->deleteLater();
    identity = nullptr;
}

void TwAccountMeego::onInfoReceived(const SignOn::IdentityInfo &info) { Q_UNUSED(info); }

void TwAccountMeego::onCredentialsStored(quint32 id) { Q_UNUSED(id); }

void TwAccountMeego::onResponse(const SignOn::SessionData &sessionData) { Q_UNUSED(sessionData); }

void TwAccountMeego::onError(const SignOn::Error &err) { Q_UNUSED(err); }

}
