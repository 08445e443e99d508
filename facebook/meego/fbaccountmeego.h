#ifndef FBACCOUNTMEEGO_H
#define FBACCOUNTMEEGO_H

#include <Accounts/Account>
#include <Accounts/Manager>
#include <SignOn/AuthSession>
#include <SignOn/Error>
#include <SignOn/Identity>
#include <SignOn/SessionData>

#include <QMap>
#include <QPointer>
#include <QTimer>

#include "fblink_export.h"
#include "fbplatformaccount.h"

namespace FbMeego {

/*!
 * The Facebook account of the platform account store.
 *
 * Takes the first Facebook account of the store (enabled or not), answers its
 * enabled states and those of its "IM" services, reads, writes and watches its
 * boolean settings, follows account creation, removal and enabling, and signs
 * the user in through the sign-on daemon's "facebook" method.
 */
class FBLINK_EXPORT FbAccountMeego : public FbPlatform::FbPlatformAccount
{
    Q_OBJECT

public:
    FbAccountMeego();
    ~FbAccountMeego() override;

    bool hasValidAccount() override;
    QString accountName() override;
    void login(const QString &apiKey, const QString &secondKey, const QString &secretKey, bool renewToken,
               bool noUserInteraction) override;
    void logOut() override;
    void setSettingsListener(const QStringList &keys) override;
    QMap<QString, bool> getSettings(const QStringList &keys) override;
    void setSettings(QMap<QString, bool> settings) override;
    bool isAccountEnabled() override;
    bool isServiceEnabled(const QString &serviceType) override;
    bool enableService(const QString &serviceType) override;
    bool disableService(const QString &serviceType) override;
    Accounts::AccountId accountId() override;
    bool userCanceledLogin() override;
    void remove() override;

    //! Sets the enabled flag of the first service of \a serviceType; false without one.
    bool setServiceEnabled(const QString &serviceType, bool enabled);
    //! Runs the sign-in for the stored credentials \a credentialsId.
    void authorize(const QString &apiKey, const QString &secondKey, const QString &secretKey, int credentialsId,
                   bool renewToken, bool noUserInteraction);
    //! Ends the running sign-on session, if any, and releases the identity.
    void destroySession();

private Q_SLOTS:
    void onEnabledEvent(Accounts::AccountId id);
    void onAccountRemoved(Accounts::AccountId id);
    void onAccountAdded(Accounts::AccountId id);
    void onError(const SignOn::Error &err);
    void onResponse(const SignOn::SessionData &sessionData);
    void failLogin();
    void settingChanged(const char *setting);

private:
    void takeAccount(Accounts::Account *newAccount);
    bool selectFirstService(const QString &serviceType);
    Accounts::Watch *watch(const QString &key);
    void onSignInTimeout();

    Accounts::Manager *manager;
    SignOn::Identity *identity;
    QPointer<SignOn::AuthSession> session;
    QString apiKey;
    QString secondKey;
    QString secretKey;
    Accounts::Account *account;
    QMap<QString, Accounts::Watch *> watches;
    bool imServiceEnabled;
    bool canceledByUser;
    QTimer signInDeadline;
};

}

#endif
