/*
 * Declares the abstract account interface: implementations answer for the account's four states
 * and boolean settings, and report sign-in outcomes and account-store changes through the signals.
 */
#ifndef TWPLATFORMACCOUNT_H
#define TWPLATFORMACCOUNT_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "twlink_export.h"
#include "twloginerror.h"
#include "twservicetype.h"

namespace TwPlatform {

// The order of the signals and virtual operations is part of the binary
// interface used by the control-panel applets: do not reorder.
class TWLINK_EXPORT TwPlatformAccount : public QObject
{
    Q_OBJECT

public:
    explicit TwPlatformAccount(QObject *parent);
    ~TwPlatformAccount() override;

    virtual bool hasValidAccount() = 0;
    virtual bool isAccountServicetypeEnabled(TwServiceType::Servicetype type) = 0;
    virtual bool setServicetypeState(TwServiceType::Servicetype type, bool enabled) = 0;
    virtual QString accountName() = 0;
    virtual void login(bool renewToken, bool silent) = 0;
    virtual void removeAccount() = 0;
    virtual void setSettingsListener(const QStringList &keys) = 0;
    // Keys never written read as true, so a missing setting cannot be told apart from an enabled
    // one.
    virtual QMap<QString, bool> getSettings(const QStringList &keys) = 0;
    virtual void setSettings(QMap<QString, bool> settings) = 0;

Q_SIGNALS:
    void loginResponse(const QString &token, const QString &tokenSecret, const QString &userId,
                       const QString &userName, const QString &consumerKey,
                       const QString &consumerSecret);
    // Emitted from inside login() when no account is held, so connect it before the call.
    void loginError(TwLoginError::TwLoginError type, const QString &error);
    void accountRemoved();
    void accountAdded();
    void accountStateChanged(TwServiceType::Servicetype type, bool enabled);
    // The value is passed by const reference; only keys given to setSettingsListener() emit it.
    void settingsChanged(const QString &setting, const bool &value);
};

}

#endif
