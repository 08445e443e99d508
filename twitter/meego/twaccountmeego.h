#ifndef TWACCOUNTMEEGO_H
#define TWACCOUNTMEEGO_H

#include <Accounts/Account>
#include <Accounts/Manager>
#include <SignOn/AuthSession>
#include <SignOn/Error>
#include <SignOn/Identity>
#include <SignOn/IdentityInfo>
#include <SignOn/SessionData>

#include <QMap>
#include <QPointer>
#include <QTimer>

#include "twlink_export.h"
#include "twplatformaccount.h"

namespace TwMeego {

/*!
 * The Twitter account of the platform account store.
 *
 * Takes the last Twitter account of the store (enabled or not), answers its
 * states, reads, writes and watches its boolean settings, follows account
 * creation, removal and enabling, and signs the user in through the sign-on
 * daemon. Global, Contact and Event states are cached; Notification and the
 * settings are read from the store on every call.
 */
class TWLINK_EXPORT TwAccountMeego : public TwPlatform::TwPlatformAccount
{
    Q_OBJECT

public:
    TwAccountMeego();
    ~TwAccountMeego() override;

    bool hasValidAccount() override;
    bool isAccountServicetypeEnabled(TwServiceType::Servicetype type) override;
    bool setServicetypeState(TwServiceType::Servicetype type, bool enabled) override;
    QString accountName() override;
    void login(bool renewToken, bool silent) override;
    void removeAccount() override;
    void setSettingsListener(const QStringList &keys) override;
    QMap<QString, bool> getSettings(const QStringList &keys) override;
    void setSettings(QMap<QString, bool> settings) override;

private Q_SLOTS:
    void settingChanged(const char *setting);
    void onAccountCreated(Accounts::AccountId id);
    void onEnabledEvent(Accounts::AccountId id);
    void onAccountRemoved(Accounts::AccountId id);
    void onAccountUpdated(Accounts::AccountId id);
    void onError(const SignOn::Error &err);
    void onResponse(const SignOn::SessionData &sessionData);
    void onInfoReceived(const SignOn::IdentityInfo &info);
    void onCredentialsStored(quint32 id);

private:
    Accounts::Account *twitterAccount();
    bool isAccountGlobalEnabled(Accounts::Account *account);
    bool isAccountContactEnabled(Accounts::Account *account);
    bool isAccountEventEnabled(Accounts::Account *account);
    void watchEvents();

    void createSession();
    void authorize(qint32 credentialsId, bool renewToken, bool silent);
    void checkIfXAuth();
    void destroySession();
    void onSignInTimeout();

    Accounts::Manager *manager;
    SignOn::Identity *identity;
    QPointer<SignOn::AuthSession> session;
    Accounts::Account *account;
    QMap<QString, Accounts::Watch *> watches;
    bool globalEnabled;
    bool contactEnabled;
    bool eventEnabled;
    bool renewToken;
    bool silent;
    QTimer signInDeadline;
};

}

#endif
