#include "accountbinding.h"

#include "accountstore.h"
#include "receiverslot.h"

#include <Accounts/Manager>

#include <QCoreApplication>
#include <QDebug>
#include <QMetaMethod>

namespace {

const QString SocialUidKey = QStringLiteral("social-uid");

QMetaMethod ownerSlot(QObject *owner, const char *signature)
{
    return receiverSlot(owner, signature, "AccountBinding");
}

template <typename Signal>
void forward(Accounts::Manager *manager, Signal signal, QObject *owner, const char *slot)
{
    const QMetaMethod method = ownerSlot(owner, slot);
    if (!method.isValid())
        return;
    // Queued: the store reports this process's own writes from inside sync().
    if (!QObject::connect(manager, QMetaMethod::fromSignal(signal), owner, method, Qt::QueuedConnection))
        qCritical() << "AccountBinding: cannot connect" << slot;
}

}

AccountBinding::AccountBinding(const QString &provider, const QString &serviceType, Choice choice,
                               QObject *owner, const Receiver &receiver)
    : QObject(nullptr),
      provider(provider),
      serviceType(serviceType),
      owner(owner),
      settingSlot(ownerSlot(owner, receiver.setting)),
      manager(AccountStore::createManager(serviceType))
{
    qRegisterMetaType<Accounts::AccountId>("Accounts::AccountId");
    connect(&commits, &AccountCommit::failed, this, [this](const QStringList &keys) {
        for (const QString &key : keys)
            Q_EMIT notStored(key);
    });

    if (manager->lastError().type() != Accounts::Error::NoError) {
        qWarning().noquote() << QStringLiteral("AccountBinding: cannot open the account store %1; working "
                                               "without an account")
                                    .arg(AccountStore::databasePath());
        return;
    }

    // Only the accounts from the chosen end up to the first of the provider
    // are loaded: loading one costs as much as reading all its settings.
    const Accounts::AccountIdList ids = manager->accountList(QString());
    for (int n = 0; n < ids.size(); ++n) {
        const Accounts::AccountId id = ids.at(choice == FirstAccount ? n : ids.size() - 1 - n);
        Accounts::Account *candidate = manager->account(id);
        if (!candidate) {
            qDebug() << QStringLiteral("Ignoring broken account %1").arg(id);
            continue;
        }
        if (candidate->providerName() == provider) {
            take(candidate);
            break;
        }
    }

    forward(manager, &Accounts::Manager::enabledEvent, owner, receiver.enabled);
    forward(manager, &Accounts::Manager::accountRemoved, owner, receiver.removed);
    forward(manager, &Accounts::Manager::accountCreated, owner, receiver.created);
    forward(manager, &Accounts::Manager::accountUpdated, owner, receiver.updated);
    connect(manager, &Accounts::Manager::accountUpdated, this, [this](Accounts::AccountId id) {
        if (holds(id)) {
            absent.clear();
            present.clear();
        }
    });
}

AccountBinding::~AccountBinding()
{
    // Changes still on their way are kept: the store may be locked by a peer
    // for a moment. The owner is going, so nothing reaches it meanwhile.
    manager->disconnect(owner);
    QCoreApplication::removePostedEvents(owner, QEvent::MetaCall);
    settingSlot = QMetaMethod();
    commits.disconnect(this);
    // Before the manager goes: the account belongs to it.
    commits.flush(AccountCommit::FinishBoundMs, false);
    // The account and its watches belong to the manager and go with it.
    AccountStore::ManagerDeleter::cleanup(manager);
}

Accounts::Account *AccountBinding::account() const
{
    return held;
}

bool AccountBinding::holds(Accounts::AccountId id) const
{
    return held && held->id() == id;
}

Accounts::Account *AccountBinding::load(Accounts::AccountId id) const
{
    Accounts::Account *account = manager->account(id);
    return account && account->providerName() == provider ? account : nullptr;
}

void AccountBinding::take(Accounts::Account *account)
{
    held = account;
    if (held)
        held->selectService();
    commits.setAccount(held);

    // A watch belongs to one account: those of an account gone or replaced
    // would report its changes, or nothing, from now on.
    qDeleteAll(watches);
    watches.clear();
    forgetAbsent();
    if (held) {
        for (const QString &key : qAsConst(listened))
            watch(key);
    }
}

void AccountBinding::watch(const QString &key)
{
    Accounts::Watch *keyWatch = held->watchKey(key);
    const Accounts::AccountId id = held->id();
    // The key arrives as a pointer into the store's own memory: copied here,
    // passed on from the event loop.
    connect(keyWatch, &Accounts::Watch::notify, this, [this, id](const char *changed) {
        const QString key = QString::fromUtf8(changed);
        QMetaObject::invokeMethod(this, [this, id, key] { onNotify(id, key); }, Qt::QueuedConnection);
    });
    watches.insert(key, keyWatch);
}

void AccountBinding::onNotify(Accounts::AccountId id, const QString &key)
{
    // Reported before the account was replaced: no longer ours to tell.
    if (!holds(id) || !settingSlot.isValid())
        return;
    const QByteArray bytes = key.toUtf8();
    const char *name = bytes.constData();
    settingSlot.invoke(owner, Qt::DirectConnection, Q_ARG(const char *, name));
}

void AccountBinding::listen(const QStringList &keys)
{
    for (const QString &key : keys) {
        if (listened.contains(key))
            continue;
        listened.insert(key);
        if (held)
            watch(key);
    }
}

bool AccountBinding::stores(const QString &key) const
{
    QSet<QString> keys;
    return stores(key, &keys);
}

bool AccountBinding::stores(const QString &key, QSet<QString> *keys) const
{
    if (absent.contains(key))
        return false;
    if (present.contains(key))
        return true;
    // Asking libaccounts-qt whether one key is stored lists them all, and
    // libaccounts-glib leaks a little on every listing: listed once for the
    // reads of one call, and the keys found are remembered.
    if (keys->isEmpty()) {
        held->selectService();
        const QStringList all = held->allKeys();
        *keys = QSet<QString>(all.cbegin(), all.cend());
        present.unite(*keys);
    }
    if (keys->contains(key))
        return true;
    absent.insert(key);
    // Whoever stores the key, this process or another, is reported here;
    // the store has applied it when the watch runs.
    if (!absenceWatches.contains(key)) {
        Accounts::Watch *keyWatch = held->watchKey(key);
        connect(keyWatch, &Accounts::Watch::notify, this, [this, key] { absent.remove(key); });
        absenceWatches.insert(key, keyWatch);
    }
    return false;
}

void AccountBinding::forgetAbsent()
{
    present.clear();
    absent.clear();
    qDeleteAll(absenceWatches);
    absenceWatches.clear();
}

bool AccountBinding::value(const QString &key, bool defaultValue) const
{
    if (!held || !stores(key))
        return defaultValue;
    return held->valueAsBool(key, defaultValue);
}

bool AccountBinding::contains(const QString &key) const
{
    return held && stores(key);
}

QMap<QString, bool> AccountBinding::values(const QStringList &keys) const
{
    QMap<QString, bool> settings;
    if (!held)
        return settings;
    QSet<QString> listed;
    for (const QString &key : keys)
        settings.insert(key, stores(key, &listed) ? held->valueAsBool(key, true) : true);
    return settings;
}

bool AccountBinding::write(const QMap<QString, bool> &settings)
{
    if (!held)
        return false;
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        absent.remove(it.key());
    const auto change = [settings](Accounts::Account *account) {
        account->selectService();
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            account->setValue(it.key(), QVariant(it.value()));
    };
    commits.write(settings.keys(), change, true);
    return true;
}

bool AccountBinding::waitForStored(int msecs)
{
    return commits.flush(msecs);
}

bool AccountBinding::serviceEnabled(Accounts::Account *account, const QString &serviceType, bool *found)
{
    // Only the first service of a type counts, however many the account has.
    const Accounts::ServiceList services = account->services(serviceType);
    if (found)
        *found = !services.isEmpty();
    if (services.isEmpty())
        return false;
    account->selectService(services.first());
    const bool enabled = account->enabled();
    account->selectService();
    return enabled;
}

bool AccountBinding::setServiceEnabled(const QString &type, bool enabled)
{
    if (!held)
        return false;
    const Accounts::ServiceList services = held->services(type);
    if (services.isEmpty())
        return false;
    const Accounts::Service service = services.first();
    const auto change = [service, enabled](Accounts::Account *account) {
        account->selectService(service);
        account->setEnabled(enabled);
        account->selectService();
    };
    commits.write({QStringLiteral("the enabled flag of %1").arg(service.name())}, change, false);
    return true;
}

bool AccountBinding::remove()
{
    if (!held)
        return false;
    // The account is let go when the store reports the removal.
    commits.write({QStringLiteral("the removal of the account")}, [](Accounts::Account *account) {
        account->remove();
    }, false);
    return true;
}

bool AccountBinding::recordSignIn(const QString &displayName, const QString &socialUid)
{
    if (!held)
        return false;
    const Accounts::ServiceList services = held->services(serviceType);
    const auto change = [displayName, socialUid, services](Accounts::Account *account) {
        if (!displayName.isNull())
            account->setDisplayName(displayName);
        for (const Accounts::Service &service : services) {
            account->selectService(service);
            account->setValue(SocialUidKey, socialUid);
        }
        account->selectService();
    };
    commits.write({QStringLiteral("the display name"), SocialUidKey}, change, false);
    return true;
}
