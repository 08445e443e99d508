/*
 * Implements the Facebook account verbs against the account adapter that the library's factory
 * hands out. The short verbs read or change the account and return an exit code at once. watch,
 * login and logout connect to adapter signals and run QCoreApplication::exec(). They end through
 * finish(), which records the code in exitCode and asks the loop to stop. Because exit() has no
 * effect before exec() starts, the verbs that can finish during their own call check exitCode
 * first. requireAccount leaves the code for a missing account in missingCode, and the caller
 * returns it.
 */
#include "facebookcommand.h"

#include "clitext.h"
#include "exitcode.h"
#include "fbaccountmeego.h"
#include "fbfactorymeego.h"
#include "fbplatformaccount.h"
#include "invocation.h"
#include "missingaccount.h"
#include "secretkeyfile.h"
#include "settingarguments.h"
#include "settingswrite.h"
#include "signinbound.h"
#include "socialctlverbs.h"
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The service type that status reports and that services uses when no TYPE argument is given.
const QString DefaultServiceType = QStringLiteral("IM");

}

FacebookCommand::FacebookCommand(QObject *parent) : QObject(parent), out(stdout), err(stderr) {}

FbPlatform::FbPlatformAccount *FacebookCommand::adapter()
{
    return FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter();
}

FbMeego::FbAccountMeego *FacebookCommand::meego(FbPlatform::FbPlatformAccount *account)
{
    // The factory's adapter: waitForStored() is the implementation's own.
    return static_cast<FbMeego::FbAccountMeego *>(account);
}

FbPlatform::FbPlatformAccount *FacebookCommand::requireAccount(const Invocation &invocation)
{
    FbPlatform::FbPlatformAccount *account = adapter();
    if (!account->hasValidAccount()) {
        // MissingAccount::report both reports the problem and chooses the code; callers return
        // that code unchanged.
        missingCode = MissingAccount::report(invocation, QStringLiteral("Facebook"));
        return nullptr;
    }
    return account;
}

void FacebookCommand::finish(int code)
{
    exitCode = code;
    QCoreApplication::exit(code);
}

int FacebookCommand::status(Invocation &invocation)
{
    FbPlatform::FbPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    // E.g. "Facebook account: NAME (id 7)" followed by two indented on/off lines.
    out << "Facebook account: " << account->accountName() << " (id " << account->accountId() << ")\n"
        << "  enabled:     " << CliText::onOff(account->isAccountEnabled()) << "\n"
        << "  IM service:  " << CliText::onOff(account->isServiceEnabled(DefaultServiceType)) << "\n";
    return ExitCode::Ok;
}

int FacebookCommand::get(Invocation &invocation)
{
    const QStringList keys = invocation.arguments();
    // Keys are checked before the account is looked up, so a bad key is a usage error even when
    // there is no account.
    if (!SettingArguments::checkKeys(invocation, keys, SocialctlVerbs::facebookKeys()))
        return ExitCode::Usage;
    FbPlatform::FbPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    const QMap<QString, bool> settings = account->getSettings(keys);
    for (const QString &key : keys)
        out << key << "=" << CliText::trueFalse(settings.value(key)) << "\n";
    return ExitCode::Ok;
}

int FacebookCommand::set(Invocation &invocation)
{
    QMap<QString, bool> settings;
    if (!SettingArguments::parseAssignments(invocation, invocation.arguments(), SocialctlVerbs::facebookKeys(),
                                            &settings))
        return ExitCode::Usage;
    FbPlatform::FbPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    // SettingsWrite does the write and checks the result, using the implementation type's adapter.
    return SettingsWrite().run(invocation, SettingsWrite::adapterOf(meego(account)), settings);
}

int FacebookCommand::watch(Invocation &invocation)
{
    const QStringList keys = invocation.arguments();
    int count = 0;
    if (!invocation.positiveNumber(QStringLiteral("count"), &count)
        || !SettingArguments::checkKeys(invocation, keys, SocialctlVerbs::facebookKeys()))
        return ExitCode::Usage;
    events.setLimit(count);

    using Account = FbPlatform::FbPlatformAccount;
    Account *account = adapter();
    // Without an account the watch waits for one to be created, in a store it can read.
    if (!account->hasValidAccount() && MissingAccount::storeUnreadable(invocation))
        return ExitCode::Failure;
    // The name is read when the signal arrives, not when the connection is made.
    connect(account, &Account::accountAdded, this, [this, account] {
        events.print(QStringLiteral("accountAdded ") + CliText::quoted(account->accountName()));
    });
    connect(account, &Account::accountRemoved, this, [this] { events.print(QStringLiteral("accountRemoved")); });
    connect(account, &Account::accountEnabled, this, [this] { events.print(QStringLiteral("accountEnabled")); });
    connect(account, &Account::accountDisabled, this, [this] { events.print(QStringLiteral("accountDisabled")); });
    connect(account, &Account::serviceEnabled, this, [this](const QString &type) {
        events.print(QStringLiteral("serviceEnabled ") + CliText::quoted(type));
    });
    connect(account, &Account::serviceDisabled, this, [this](const QString &type) {
        events.print(QStringLiteral("serviceDisabled ") + CliText::quoted(type));
    });
    connect(account, &Account::settingsChanged, this, [this](const QString &key, const bool &value) {
        // Prints e.g. "settingsChanged KEY true"; arg() fills both placeholders in one call, so a
        // % in the key is not taken as a placeholder.
        events.print(QStringLiteral("settingsChanged %1 %2").arg(key, CliText::trueFalse(value)));
    });
    // Without an account the keys are watched on the one that is created.
    account->setSettingsListener(keys);

    // Before the first line: whoever reads it may interrupt at once.
    TerminationSignals::quitEventLoop();
    // Prints (none yet) when there is no account and "none" when no keys were given.
    out << "watching the Facebook account "
        << (account->hasValidAccount() ? CliText::quoted(account->accountName()) : QStringLiteral("(none yet)"))
        << "; keys: " << (keys.isEmpty() ? QStringLiteral("none") : keys.join(QStringLiteral(", "))) << Qt::endl;
    return QCoreApplication::exec();
}

int FacebookCommand::services(Invocation &invocation)
{
    const QString action = invocation.arguments().value(0);
    // value(1, "IM") gives IM only when TYPE is absent; a TYPE given as an empty string reaches
    // the check below and is refused.
    const QString type = invocation.arguments().value(1, DefaultServiceType);
    if (action != QLatin1String("enable") && action != QLatin1String("disable"))
        return invocation.usageError(QStringLiteral("expected enable or disable, not %1").arg(CliText::quoted(action)));
    if (type.isEmpty())
        return invocation.usageError(QStringLiteral("TYPE is empty"));
    FbPlatform::FbPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    const bool enable = action == QLatin1String("enable");
    const bool done = enable ? account->enableService(type) : account->disableService(type);
    if (!done)
        return invocation.fail(QStringLiteral("the Facebook account has no service of type %1")
                                   .arg(CliText::quoted(type)),
                               ExitCode::Failure);
    // Reports on the store's answer to the change; any code other than Ok is returned as is and
    // the success line is skipped.
    const int code = SettingsWrite::answer(invocation, meego(account),
                                           QStringLiteral("the enabled flag of the %1 service").arg(CliText::quoted(type)));
    if (code != ExitCode::Ok)
        return code;
    out << (enable ? "enableService " : "disableService ") << CliText::quoted(type) << ": true" << Qt::endl;
    return ExitCode::Ok;
}

int FacebookCommand::login(Invocation &invocation)
{
    // Refused outright, even when --secret-key-file is also given.
    if (invocation.isSet(QStringLiteral("secret-key")))
        return invocation.usageError(QStringLiteral("the secret key is not taken on the command line, where every "
                                                    "user can read it; use --secret-key-file FILE (- for standard "
                                                    "input)"));
    QString secretKey;
    QString problem;
    // Without --secret-key-file the secret key passed to login() stays empty.
    if (invocation.isSet(QStringLiteral("secret-key-file"))
        && !SecretKeyFile::read(invocation.value(QStringLiteral("secret-key-file")), &secretKey, &problem))
        return invocation.usageError(problem);
    FbPlatform::FbPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    // Connected before login(), so a response emitted during that call is still handled.
    connect(account, &FbPlatform::FbPlatformAccount::loginResponse, this, &FacebookCommand::onLoginResponse);
    connect(account, &FbPlatform::FbPlatformAccount::logOutFailed, this, [this, &invocation] {
        finish(invocation.fail(QStringLiteral("sign-in failed: the sign-on daemon could not sign out"),
                               ExitCode::Failure));
    });
    // Written to standard error, which keeps standard output for the result lines.
    err << SignInBound::waitingLine(QStringLiteral("Facebook"), account->accountName(), "FBLINK_SIGNIN_TIMEOUT_MS")
        << Qt::endl;
    // The second argument is always empty; --renew and --no-interaction become the two boolean
    // flags.
    account->login(invocation.value(QStringLiteral("api-key")), QString(), secretKey,
                   invocation.isSet(QStringLiteral("renew")), invocation.isSet(QStringLiteral("no-interaction")));
    // A failure may be reported before login() returns.
    return exitCode >= 0 ? exitCode : QCoreApplication::exec();
}

void FacebookCommand::onLoginResponse(const QString &token, bool ok)
{
    // The same singleton adapter that login() used, fetched again for the name and the cancel
    // state.
    FbPlatform::FbPlatformAccount *account = adapter();
    if (!ok) {
        // ": user cancelled" is added only when the adapter reports that the user cancelled.
        err << "socialctl: sign-in failed" << (account->userCanceledLogin() ? ": user cancelled" : "")
            << " (-v shows the library's reasons)" << Qt::endl;
        finish(ExitCode::Failure);
        return;
    }
    // Only a masked form of the token is printed.
    out << "signed in to Facebook as " << CliText::quoted(account->accountName()) << "\n"
        << "  access token: " << CliText::masked(token) << Qt::endl;
    finish(ExitCode::Ok);
}

int FacebookCommand::logout(Invocation &invocation)
{
    FbPlatform::FbPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    out << "deleting the Facebook account " << CliText::quoted(account->accountName()) << " (id "
        << account->accountId() << ")" << Qt::endl;
    // Connected before logOut(), so a removal reported during that call still finishes with Ok.
    connect(account, &FbPlatform::FbPlatformAccount::accountRemoved, this, [this] {
        out << "accountRemoved" << Qt::endl;
        finish(ExitCode::Ok);
    });
    account->logOut();
    // Checks the store's answer to the removal; on failure it returns without running the loop.
    const int code = SettingsWrite::answer(invocation, meego(account), QStringLiteral("the removal of the account"));
    if (code != ExitCode::Ok)
        return code;
    // The store reports the removal within moments; this is a guard, not a wait.
    QTimer::singleShot(10000, this, [this, &invocation] {
        finish(invocation.fail(QStringLiteral("the account store did not report the removal"), ExitCode::Failure));
    });
    // Returns Ok at once if the removal was already reported during logOut().
    return exitCode >= 0 ? exitCode : QCoreApplication::exec();
}
