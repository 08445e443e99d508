/*
 * Implements the private side of the Facebook account adapter. It binds the store's first account
 * for the "facebook" provider and the "IM" service type, and routes store events and sign-on
 * replies to its slots. Each slot turns its event into the public object's signals. A sign-in ends
 * either in one loginResponse or, when the daemon could not sign out, in logOutFailed instead.
 */
#include "fbaccountmeego_p.h"

#include <QDebug>

namespace {

// The service type that enabled events look for and that serviceEnabled and serviceDisabled carry.
const QString ServiceType = QStringLiteral("IM");

const AccountBinding::Receiver StoreSlots = {
    "onAccountAdded(Accounts::AccountId)", "onAccountRemoved(Accounts::AccountId)",
    "onEnabledEvent(Accounts::AccountId)", nullptr,
    "settingChanged(const char*)",
};

// The response and error slots of the sign-in run, both declared as private slots of the public
// class.
const SignInRun::Receiver SignOnSlots = {"onResponse(SignOn::SessionData)", "onError(SignOn::Error)"};

// Bytes as text up to the first zero byte, as a token travels.
QString textUpToZero(const QByteArray &bytes)
{
    // The length is capped by qstrnlen at the array's size, so bytes without a zero are taken
    // whole. For example, "abc\0xy" (size 6) gives "abc", and "abc" (size 3) also gives "abc".
    return QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

}

namespace FbMeego {

// The binding takes the first account and reports to q through StoreSlots, and the run reports to
// q through SignOnSlots. Both connections therefore need the private slots declared on the public
// class.
FbAccountMeegoPrivate::FbAccountMeegoPrivate(FbAccountMeego *q)
    : q_ptr(q),
      binding(Provider, ServiceType, AccountBinding::FirstAccount, q, StoreSlots),
      run("FBLINK_SIGNIN_TIMEOUT_MS", q, SignOnSlots)
{
    // A write the store refused: the owners see the stored value again.
    QObject::connect(&binding, &AccountBinding::notStored, q, [this](const QString &key) {
        Q_Q(FbAccountMeego);
        Q_EMIT q->settingsChanged(key, binding.value(key, true));
    });
}

void FbAccountMeegoPrivate::settingChanged(const char *setting)
{
    Q_Q(FbAccountMeego);
    const char *const signature = "void FbMeego::FbAccountMeego::settingChanged(const char*)";
    qDebug() << signature;
    const QString key = QString::fromUtf8(setting);
    // A key the binding does not contain is only warned about, and no settingsChanged is emitted
    // for it.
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
    // An id that does not load is ignored, so the held account and the signals stay as they were.
    if (!created)
        return;
    binding.take(created);
    Q_EMIT q->accountAdded();
}

void FbAccountMeegoPrivate::onAccountRemoved(Accounts::AccountId id)
{
    Q_Q(FbAccountMeego);
    qDebug() << "void FbMeego::FbAccountMeego::onAccountRemoved(Accounts::AccountId)" << id;
    // Removal of any account other than the held one is ignored.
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
    // Without a held account, no enabled or service signal is emitted.
    if (!binding.account()) {
        qWarning() << "No account with enabledEvent";
        return;
    }
    // An id that no longer loads (the account went meanwhile) tells nothing.
    Accounts::Account *changed = binding.load(id);
    if (!changed || !binding.holds(id))
        return;

    const Accounts::ServiceList services = changed->services();
    // Each service of type "IM" emits its own signal, and imServiceEnabled keeps the last one's
    // flag. For example, an enabled then a disabled IM service emit serviceEnabled, then
    // serviceDisabled, and leave it false.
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
    // selectService() with no service selects the account's global settings, so enabled() is then
    // the account's own flag and not a service's.
    changed->selectService();
    if (changed->enabled())
        Q_EMIT q->accountEnabled();
    else
        Q_EMIT q->accountDisabled();
}

void FbAccountMeegoPrivate::failLogin()
{
    Q_Q(FbAccountMeego);
    Q_EMIT q->loginResponse(QString(), false);
}

void FbAccountMeegoPrivate::onResponse(const SignOn::SessionData &sessionData)
{
    Q_Q(FbAccountMeego);
    const QVariantMap reply = sessionData.toMap();
    // The run is released before the reply is examined, so every exit below leaves it released.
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
    // The flag is cleared on every error and set only for SessionCanceled; onResponse leaves it
    // alone, so it describes the last failed sign-in.
    canceledByUser = false;
    // A sign-out failure emits logOutFailed and no loginResponse.
    if (err.type() == SignOn::Error::SignOutFailed) {
        Q_EMIT q->logOutFailed();
        return;
    }
    if (err.type() == SignOn::Error::SessionCanceled)
        canceledByUser = true;
    Q_EMIT q->loginResponse(QString(), false);
}

}
