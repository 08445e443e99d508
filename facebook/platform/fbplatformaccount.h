#ifndef FBPLATFORMACCOUNT_H
#define FBPLATFORMACCOUNT_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "fblink_export.h"

// The account store's id type, declared as libaccounts-qt declares it, so that
// this header needs nothing beyond Qt.
namespace Accounts {
typedef quint32 AccountId;
}

namespace FbPlatform {

/*!
 * The Facebook account: its enabled states, its boolean settings, sign-in,
 * and the account events of the store. Obtained from the factory; never
 * deleted by callers. The order of the signals and virtual operations is part
 * of the binary interface used by the control-panel applets: do not reorder.
 */
class FBLINK_EXPORT FbPlatformAccount : public QObject
{
    Q_OBJECT

public:
    explicit FbPlatformAccount(QObject *parent);
    ~FbPlatformAccount() override;

    //! True while a Facebook account is held.
    virtual bool hasValidAccount() = 0;
    //! The account's display name; empty without an account.
    virtual QString accountName() = 0;
    //! Starts a sign-in; the result arrives as loginResponse() (or logOutFailed()).
    virtual void login(const QString &apiKey, const QString &secondKey, const QString &secretKey,
                       bool renewToken, bool noUserInteraction) = 0;
    //! Deletes the account from the account store; accountRemoved() follows from the store.
    virtual void logOut() = 0;
    //! Watches the named boolean settings; changes arrive as settingsChanged().
    virtual void setSettingsListener(const QStringList &keys) = 0;
    //! Reads the named boolean settings; an absent key reads as true.
    virtual QMap<QString, bool> getSettings(const QStringList &keys) = 0;
    //! Writes boolean settings and commits them once.
    virtual void setSettings(QMap<QString, bool> settings) = 0;
    //! The account's own enabled flag; false without an account.
    virtual bool isAccountEnabled() = 0;
    //! The enabled flag of the account's first service of \a serviceType.
    virtual bool isServiceEnabled(const QString &serviceType) = 0;
    //! Enables the first service of \a serviceType; false without an account or such a service.
    virtual bool enableService(const QString &serviceType) = 0;
    //! Disables the first service of \a serviceType; false without an account or such a service.
    virtual bool disableService(const QString &serviceType) = 0;
    //! The account's id in the store; 0 without an account.
    virtual Accounts::AccountId accountId() = 0;
    //! Whether the last sign-in failed because the user cancelled it.
    virtual bool userCanceledLogin() = 0;
    //! Deletes the account from the account store; accountRemoved() follows from the store.
    virtual void remove() = 0;

Q_SIGNALS:
    void loginResponse(const QString &accessToken, bool loginOk);
    void logOutFailed();
    void accountEnabled();
    void accountDisabled();
    void accountRemoved();
    void accountAdded();
    void serviceEnabled(const QString &service);
    void serviceDisabled(const QString &service);
    void settingsChanged(const QString &setting, const bool &value);
};

}

#endif
