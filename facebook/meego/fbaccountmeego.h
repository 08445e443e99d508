/*
 * Declares the platform's Facebook account adapter, which implements FbPlatformAccount on top of a
 * private object holding the account binding and the sign-in run. Events from the account store
 * and the sign-on daemon reach the private object through private slots on this class's
 * meta-object. The private object answers them by emitting this class's signals.
 */
#ifndef FBACCOUNTMEEGO_H
#define FBACCOUNTMEEGO_H

#include <QScopedPointer>

#include "fblink_export.h"
#include "fbplatformaccount.h"

namespace FbMeego {

class FbAccountMeegoPrivate;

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

    bool setServiceEnabled(const QString &serviceType, bool enabled);
    bool waitForStored(int msecs = 10000);
    void authorize(const QString &apiKey, const QString &secondKey, const QString &secretKey, int credentialsId,
                   bool renewToken, bool noUserInteraction);
    void destroySession();

private:
    /* Copying is disabled, and the const scoped pointer owns the private object, which is
       destroyed with the adapter. */
    Q_DISABLE_COPY(FbAccountMeego)
    Q_DECLARE_PRIVATE(FbAccountMeego)
    QScopedPointer<FbAccountMeegoPrivate> const d_ptr;

    /* These declarations give the meta-object the slot names that the private object's constructor
       passes as strings to the binding and the run. Renaming one here without changing those
       strings makes Qt's string-based connection fail at run time. */
    Q_PRIVATE_SLOT(d_func(), void onEnabledEvent(Accounts::AccountId id))
    Q_PRIVATE_SLOT(d_func(), void onAccountRemoved(Accounts::AccountId id))
    Q_PRIVATE_SLOT(d_func(), void onAccountAdded(Accounts::AccountId id))
    Q_PRIVATE_SLOT(d_func(), void onError(const SignOn::Error &err))
    Q_PRIVATE_SLOT(d_func(), void onResponse(const SignOn::SessionData &sessionData))
    Q_PRIVATE_SLOT(d_func(), void failLogin())
    Q_PRIVATE_SLOT(d_func(), void settingChanged(const char *setting))
};

}

#endif
