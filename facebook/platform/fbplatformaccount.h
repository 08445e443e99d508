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

// The order of the signals and virtual operations is part of the binary
// interface used by the control-panel applets: do not reorder.
class FBLINK_EXPORT FbPlatformAccount : public QObject
{
    Q_OBJECT

public:
    explicit FbPlatformAccount(QObject *parent);
    ~FbPlatformAccount() override;

    virtual bool hasValidAccount() = 0;
    virtual QString accountName() = 0;
    virtual void login(const QString &apiKey, const QString &secondKey, const QString &secretKey,
                       bool renewToken, bool noUserInteraction) = 0;
    virtual void logOut() = 0;
    virtual void setSettingsListener(const QStringList &keys) = 0;
    virtual QMap<QString, bool> getSettings(const QStringList &keys) = 0;
    virtual void setSettings(QMap<QString, bool> settings) = 0;
    virtual bool isAccountEnabled() = 0;
    virtual bool isServiceEnabled(const QString &serviceType) = 0;
    virtual bool enableService(const QString &serviceType) = 0;
    virtual bool disableService(const QString &serviceType) = 0;
    virtual Accounts::AccountId accountId() = 0;
    virtual bool userCanceledLogin() = 0;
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
