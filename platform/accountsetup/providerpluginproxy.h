#ifndef PROVIDERPLUGINPROXY_H
#define PROVIDERPLUGINPROXY_H

#include "accountsetup_export.h"

#include <Accounts/Account>
#include <Accounts/Provider>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QProcess;

namespace AccountSetup {

/*!
 * Runs the platform's account-setup program for one provider or account and
 * says when it has ended. The program is $ACCOUNT_SETUP_PROGRAM, else the
 * installed one; it is started as
 *
 *     PROGRAM create PROVIDER [--service-type TYPE]
 *     PROGRAM edit ACCOUNT-ID [--service-type TYPE]
 *
 * finished() follows every createAccount() and editAccount(), whatever the
 * program did, also when it could not be started.
 */
class ACCOUNTSETUP_EXPORT ProviderPluginProxy : public QObject
{
    Q_OBJECT

public:
    explicit ProviderPluginProxy(QObject *parent = nullptr);
    ~ProviderPluginProxy() override;

    //! The window the setup belongs to (may be null).
    void setParentWidget(QWidget *parent);
    QWidget *parentWidget() const;

    //! Starts the setup of a new account of \a provider; \a serviceType names the services it is for, if any.
    void createAccount(const Accounts::Provider &provider, const QString &serviceType);
    //! Starts the setup of \a account, for its services of \a serviceType.
    void editAccount(Accounts::Account *account, const QString &serviceType);

    //! Whether a setup program is running.
    bool isRunning() const;
    //! The program that runs the setup: $ACCOUNT_SETUP_PROGRAM, else the one installed with this library.
    static QString program();

Q_SIGNALS:
    //! The setup program has ended, or could not be started.
    void finished();

private:
    void run(const QStringList &arguments);

    QPointer<QWidget> parent;
    QProcess *process = nullptr;
};

}

#endif
