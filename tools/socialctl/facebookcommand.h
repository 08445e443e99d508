#ifndef FACEBOOKCOMMAND_H
#define FACEBOOKCOMMAND_H

#include <QObject>
#include <QStringList>
#include <QTextStream>

#include "cli.h"

namespace FbPlatform {
class FbPlatformAccount;
}

/*!
 * socialctl's "facebook" account verbs: the Facebook account's status, its
 * boolean settings and services, a watch that prints what the account
 * adapter signals, sign-in and sign-out. The bus verbs are FacebookBusCommand's.
 */
class FacebookCommand : public QObject
{
    Q_OBJECT

public:
    explicit FacebookCommand(QObject *parent = nullptr);

    //! Runs the verb in \a args (without "facebook"); returns the exit code.
    int run(const QStringList &args);

    static QString usage();

private:
    int status();
    int get(const QStringList &keys);
    int set(const QStringList &assignments);
    int watch(const QStringList &args);
    int services(const QStringList &args);
    int login(const QStringList &args);
    int logout();
    FbPlatform::FbPlatformAccount *adapter();
    FbPlatform::FbPlatformAccount *requireAccount();
    void onLoginResponse(const QString &token, bool ok);
    void finish(int code);

    EventLines events;
    int exitCode = -1;
    QTextStream out;
    QTextStream err;
};

#endif
