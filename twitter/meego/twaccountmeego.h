/*
 * Declares the platform's Twitter account adapter as a pimpl over TwAccountMeegoPrivate, which
 * holds the store binding, the sign-in run and the cached service states. The public methods
 * override TwPlatformAccount. The account store and the sign-on daemon reach the private object
 * only through the private slots declared below.
 */
#ifndef TWACCOUNTMEEGO_H
#define TWACCOUNTMEEGO_H

#include <QScopedPointer>

#include "twlink_export.h"
#include "twplatformaccount.h"

namespace TwMeego {

class TwAccountMeegoPrivate;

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

    bool waitForStored(int msecs = 10000);

private:
    Q_DISABLE_COPY(TwAccountMeego)
    Q_DECLARE_PRIVATE(TwAccountMeego)
    QScopedPointer<TwAccountMeegoPrivate> const d_ptr;

    /* Each slot forwards to the private method of the same name. Its signature must match the
       strings in StoreSlots and SignOnSlots and the SIGNAL/SLOT connections made in the private
       code, or those connections fail at run time. */
    Q_PRIVATE_SLOT(d_func(), void settingChanged(const char *setting))
    Q_PRIVATE_SLOT(d_func(), void onAccountCreated(Accounts::AccountId id))
    Q_PRIVATE_SLOT(d_func(), void onEnabledEvent(Accounts::AccountId id))
    Q_PRIVATE_SLOT(d_func(), void onAccountRemoved(Accounts::AccountId id))
    Q_PRIVATE_SLOT(d_func(), void onAccountUpdated(Accounts::AccountId id))
    Q_PRIVATE_SLOT(d_func(), void onError(const SignOn::Error &err))
    Q_PRIVATE_SLOT(d_func(), void onResponse(const SignOn::SessionData &sessionData))
    Q_PRIVATE_SLOT(d_func(), void onInfoReceived(const SignOn::IdentityInfo &info))
    Q_PRIVATE_SLOT(d_func(), void onCredentialsStored(quint32 id))
};

}

#endif
