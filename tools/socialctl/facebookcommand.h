#ifndef FACEBOOKCOMMAND_H
#define FACEBOOKCOMMAND_H

#include "eventlines.h"
#include "exitcode.h"

#include <QObject>
#include <QTextStream>

class Invocation;

namespace FbMeego {
class FbAccountMeego;
}
namespace FbPlatform {
class FbPlatformAccount;
}

/*!
 * socialctl's "facebook" account verbs, through the library's factory: the
 * account's status, boolean settings and services, a watch that prints what
 * the account adapter signals, sign-in and removal. The bus verbs are
 * FacebookBusCommand's.
 */
class FacebookCommand : public QObject
{
    Q_OBJECT

public:
    explicit FacebookCommand(QObject *parent = nullptr);

    int status(Invocation &invocation);
    int get(Invocation &invocation);
    int set(Invocation &invocation);
    int watch(Invocation &invocation);
    int services(Invocation &invocation);
    int login(Invocation &invocation);
    int logout(Invocation &invocation);

private:
    FbPlatform::FbPlatformAccount *adapter();
    FbPlatform::FbPlatformAccount *requireAccount(const Invocation &invocation);
    static FbMeego::FbAccountMeego *meego(FbPlatform::FbPlatformAccount *account);
    void onLoginResponse(const QString &token, bool ok);
    void finish(int code);

    EventLines events;
    int exitCode = -1;
    int missingCode = ExitCode::NotFound; //!< why requireAccount() found none
    QTextStream out;
    QTextStream err;
};

#endif
