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

/*!
 * The Twitter account: its states, its boolean settings, sign-in, and the
 * account events of the store. Obtained from the factory; never deleted by
 * callers. The order of the signals and virtual operations is part of the
 * binary interface used by the control-panel applets: do not reorder.
 */
class TWLINK_EXPORT TwPlatformAccount : public QObject
{
    Q_OBJECT

public:
    explicit TwPlatformAccount(QObject *parent);
    ~TwPlatformAccount() override;

    //! True when a current Twitter account exists.
    virtual bool hasValidAccount() = 0;
    //! The state named by \a type.
    virtual bool isAccountServicetypeEnabled(TwServiceType::Servicetype type) = 0;
    //! Writes the state named by \a type; true if the type is writable (Event, Notification).
    virtual bool setServicetypeState(TwServiceType::Servicetype type, bool enabled) = 0;
    //! The account's display name; empty without an account.
    virtual QString accountName() = 0;
    //! Starts a sign-in; the result arrives as loginResponse() or loginError().
    virtual void login(bool renewToken, bool silent) = 0;
    //! Deletes the account from the account store.
    virtual void removeAccount() = 0;
    //! Watches the named boolean settings; changes arrive as settingsChanged().
    virtual void setSettingsListener(const QStringList &keys) = 0;
    //! Reads the named boolean settings; an absent key reads as true.
    virtual QMap<QString, bool> getSettings(const QStringList &keys) = 0;
    //! Writes boolean settings and commits them.
    virtual void setSettings(QMap<QString, bool> settings) = 0;

Q_SIGNALS:
    void loginResponse(const QString &token, const QString &tokenSecret, const QString &userId,
                       const QString &userName, const QString &consumerKey,
                       const QString &consumerSecret);
    void loginError(TwLoginError::TwLoginError type, const QString &error);
    void accountRemoved();
    void accountAdded();
    void accountStateChanged(TwServiceType::Servicetype type, bool enabled);
    void settingsChanged(const QString &setting, const bool &value);
};

}

#endif
