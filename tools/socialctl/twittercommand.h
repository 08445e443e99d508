#ifndef TWITTERCOMMAND_H
#define TWITTERCOMMAND_H

#include "eventlines.h"
#include "exitcode.h"

#include "twloginerror.h"
#include "twservicetype.h"

#include <QObject>
#include <QTextStream>

class Invocation;

namespace TwMeego {
class TwAccountMeego;
}
namespace TwPlatform {
class TwPlatformAccount;
}

/*!
 * socialctl's "twitter" account verbs, through the library's factory: the
 * account's status and boolean settings, a watch that prints what the account
 * adapter signals, sign-in, and removal. The bus verbs are TwitterBusCommand's.
 */
class TwitterCommand : public QObject
{
    Q_OBJECT

public:
    explicit TwitterCommand(QObject *parent = nullptr);

    int status(Invocation &invocation);
    int get(Invocation &invocation);
    int set(Invocation &invocation);
    int watch(Invocation &invocation);
    int login(Invocation &invocation);
    int logout(Invocation &invocation);

private Q_SLOTS:
    void onAccountAdded();
    void onAccountRemoved();
    void onAccountStateChanged(TwServiceType::Servicetype type, bool enabled);
    void onSettingsChanged(const QString &setting, bool value);
    void onLoginResponse(const QString &token, const QString &tokenSecret, const QString &userId,
                         const QString &userName, const QString &consumerKey, const QString &consumerSecret);
    void onLoginError(TwLoginError::TwLoginError type, const QString &error);

private:
    TwPlatform::TwPlatformAccount *adapter();
    TwPlatform::TwPlatformAccount *requireAccount(const Invocation &invocation);
    static TwMeego::TwAccountMeego *meego(TwPlatform::TwPlatformAccount *account);
    void finish(int code);

    EventLines events;
    int exitCode = -1;
    int missingCode = ExitCode::NotFound; //!< why requireAccount() found none
    QTextStream out;
    QTextStream err;
};

#endif
