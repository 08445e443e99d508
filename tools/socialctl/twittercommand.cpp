/*
 * Implements socialctl's twitter account verbs over the factory's account adapter. status, get and
 * set answer at once. watch, login and logout run the event loop and end through slots that print
 * lines or call finish(). requireAccount() fetches the adapter and, when no account is held,
 * stores in missingCode the code that MissingAccount reported; each verb then returns that code.
 * exitCode starts at -1 and is set by finish(), which lets login() tell whether its outcome
 * arrived before the loop started.
 */
#include "twittercommand.h"

#include "clitext.h"
#include "exitcode.h"
#include "invocation.h"
#include "missingaccount.h"
#include "settingarguments.h"
#include "settingswrite.h"
#include "signinbound.h"
#include "socialctlverbs.h"
#include "terminationsignals.h"
#include "twaccountmeego.h"
#include "twfactorymeego.h"
#include "twplatformaccount.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QTimer>

namespace {

// The setting that the Event state is stored under; watch always lists it first among the watched
// keys.
const QString EventsKey = QStringLiteral("events");

QString typeName(TwServiceType::Servicetype type)
{
    // valueToKey gives the enumerator's name, such as "Global"; for an unknown value it gives a
    // null pointer, which becomes an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<TwServiceType::Servicetype>().valueToKey(type));
}

}

TwitterCommand::TwitterCommand(QObject *parent) : QObject(parent), out(stdout), err(stderr) {}

TwPlatform::TwPlatformAccount *TwitterCommand::adapter()
{
    return TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter();
}

TwMeego::TwAccountMeego *TwitterCommand::meego(TwPlatform::TwPlatformAccount *account)
{
    // The factory's adapter: waitForStored() is the implementation's own.
    return static_cast<TwMeego::TwAccountMeego *>(account);
}

// Returns null after storing the report's exit code in missingCode, which the caller then returns.
TwPlatform::TwPlatformAccount *TwitterCommand::requireAccount(const Invocation &invocation)
{
    TwPlatform::TwPlatformAccount *account = adapter();
    if (!account->hasValidAccount()) {
        missingCode = MissingAccount::report(invocation, QStringLiteral("Twitter"));
        return nullptr;
    }
    return account;
}

// The code is recorded as well as passed to exit(), because exit() has no effect while no loop is
// running; login() reads exitCode to return without starting one.
void TwitterCommand::finish(int code)
{
    exitCode = code;
    QCoreApplication::exit(code);
}

int TwitterCommand::status(Invocation &invocation)
{
    TwPlatform::TwPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    out << "Twitter account: " << account->accountName() << "\n";
    // Each row pairs a state type with the explanation printed after it.
    const struct {
        TwServiceType::Servicetype type;
        const char *meaning;
    } states[] = {
        {TwServiceType::Global, "the account is enabled"},
        {TwServiceType::Contact, "its \"social\" service is enabled"},
        {TwServiceType::Event, "its items go to the events feed (\"events\")"},
        {TwServiceType::Notification, "notifications are on (\"tw-notif-main\")"},
    };
    for (const auto &state : states) {
        // The name and colon are left-aligned in 14 columns and on/off in 3, giving lines like "
        // Global:        on   the account is enabled".
        out << QStringLiteral("  %1 %2  %3\n")
                   .arg(typeName(state.type) + QLatin1Char(':'), -14)
                   .arg(CliText::onOff(account->isAccountServicetypeEnabled(state.type)), -3)
                   .arg(QLatin1String(state.meaning));
    }
    return ExitCode::Ok;
}

int TwitterCommand::get(Invocation &invocation)
{
    const QStringList keys = invocation.arguments();
    // Keys are checked against the Twitter table before the account is looked up, so an unknown
    // key is a usage error even when no account exists.
    if (!SettingArguments::checkKeys(invocation, keys, SocialctlVerbs::twitterKeys()))
        return ExitCode::Usage;
    TwPlatform::TwPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    const QMap<QString, bool> settings = account->getSettings(keys);
    // Keys are printed in the order given; a key absent from the result prints as false, the
    // default of QMap::value.
    for (const QString &key : keys)
        out << key << "=" << CliText::trueFalse(settings.value(key)) << "\n";
    return ExitCode::Ok;
}

int TwitterCommand::set(Invocation &invocation)
{
    QMap<QString, bool> settings;
    // Every assignment is parsed and checked first; if any is wrong, the verb returns Usage before
    // anything is written.
    if (!SettingArguments::parseAssignments(invocation, invocation.arguments(), SocialctlVerbs::twitterKeys(),
                                            &settings))
        return ExitCode::Usage;
    TwPlatform::TwPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    return SettingsWrite().run(invocation, SettingsWrite::adapterOf(meego(account)), settings);
}

int TwitterCommand::watch(Invocation &invocation)
{
    const QStringList keys = invocation.arguments();
    int count = 0;
    // Both the count and the keys are validated before any signal is connected.
    if (!invocation.positiveNumber(QStringLiteral("count"), &count)
        || !SettingArguments::checkKeys(invocation, keys, SocialctlVerbs::twitterKeys()))
        return ExitCode::Usage;
    events.setLimit(count);

    // Without an account the watch waits for one to be created, in a store it can read.
    TwPlatform::TwPlatformAccount *account = adapter();
    // Without an account, the watch continues only if the store can be read; with an account, the
    // store is not checked.
    if (!account->hasValidAccount() && MissingAccount::storeUnreadable(invocation))
        return ExitCode::Failure;
    connect(account, SIGNAL(accountAdded()), this, SLOT(onAccountAdded()));
    connect(account, SIGNAL(accountRemoved()), this, SLOT(onAccountRemoved()));
    connect(account, SIGNAL(accountStateChanged(TwServiceType::Servicetype,bool)),
            this, SLOT(onAccountStateChanged(TwServiceType::Servicetype,bool)));
    connect(account, SIGNAL(settingsChanged(QString,bool)), this, SLOT(onSettingsChanged(QString,bool)));
    // Without an account the keys are watched on the one that is created.
    account->setSettingsListener(keys);

    // Before the first line: whoever reads it may interrupt at once.
    TerminationSignals::quitEventLoop();
    // EventsKey comes first, then each given key once, so "tw-notif-msg events tw-notif-msg" is
    // listed as "events, tw-notif-msg".
    QStringList watched(EventsKey);
    for (const QString &key : keys) {
        if (!watched.contains(key))
            watched << key;
    }
    out << "watching the Twitter account "
        << (account->hasValidAccount() ? CliText::quoted(account->accountName()) : QStringLiteral("(none yet)"))
        << "; keys: " << watched.join(QStringLiteral(", ")) << Qt::endl;
    return QCoreApplication::exec();
}

void TwitterCommand::onAccountAdded()
{
    // The name is read when the signal arrives, from the account the adapter now holds.
    events.print(QStringLiteral("accountAdded ") + CliText::quoted(adapter()->accountName()));
}

void TwitterCommand::onAccountRemoved()
{
    events.print(QStringLiteral("accountRemoved"));
}

void TwitterCommand::onAccountStateChanged(TwServiceType::Servicetype type, bool enabled)
{
    events.print(QStringLiteral("accountStateChanged %1 %2").arg(typeName(type), CliText::onOff(enabled)));
}

void TwitterCommand::onSettingsChanged(const QString &setting, bool value)
{
    events.print(QStringLiteral("settingsChanged %1 %2").arg(setting, CliText::trueFalse(value)));
}

int TwitterCommand::login(Invocation &invocation)
{
    TwPlatform::TwPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    connect(account, SIGNAL(loginResponse(QString,QString,QString,QString,QString,QString)),
            this, SLOT(onLoginResponse(QString,QString,QString,QString,QString,QString)));
    connect(account, SIGNAL(loginError(TwLoginError::TwLoginError,QString)),
            this, SLOT(onLoginError(TwLoginError::TwLoginError,QString)));
    // The waiting line goes to stderr, which leaves stdout for the sign-in result alone.
    err << SignInBound::waitingLine(QStringLiteral("Twitter"), account->accountName(), "TWLINK_SIGNIN_TIMEOUT_MS")
        << Qt::endl;
    // The options "renew" and "no-interaction" become login()'s renewToken and silent arguments,
    // in that order.
    account->login(invocation.isSet(QStringLiteral("renew")), invocation.isSet(QStringLiteral("no-interaction")));
    // Some failures are reported before login() returns.
    return exitCode >= 0 ? exitCode : QCoreApplication::exec();
}

void TwitterCommand::onLoginResponse(const QString &token, const QString &tokenSecret, const QString &userId,
                                     const QString &userName, const QString &consumerKey,
                                     const QString &consumerSecret)
{
    // The consumer secret is never printed, and both tokens are printed only in masked form.
    Q_UNUSED(consumerSecret);
    out << "signed in as " << userName << " (user id " << userId << ")\n"
        << "  token:        " << CliText::masked(token) << "\n"
        << "  token secret: " << CliText::masked(tokenSecret) << "\n"
        << "  consumer key: " << consumerKey << Qt::endl;
    finish(ExitCode::Ok);
}

void TwitterCommand::onLoginError(TwLoginError::TwLoginError type, const QString &error)
{
    const char *name = QMetaEnum::fromType<TwLoginError::TwLoginError>().valueToKey(type);
    err << "socialctl: sign-in failed: error " << int(type) << " (" << name << "): " << error << Qt::endl;
    // NoAccount maps to NotFound; every other sign-in error maps to Failure.
    finish(type == TwLoginError::NoAccount ? ExitCode::NotFound : ExitCode::Failure);
}

int TwitterCommand::logout(Invocation &invocation)
{
    TwPlatform::TwPlatformAccount *account = requireAccount(invocation);
    if (!account)
        return missingCode;
    out << "deleting the Twitter account " << CliText::quoted(account->accountName()) << Qt::endl;
    connect(account, SIGNAL(accountRemoved()), this, SLOT(onAccountRemoved()));
    // The removal line is the only event this verb waits for.
    events.setLimit(1);
    account->removeAccount();
    // An answer other than Ok from the store ends logout before the event loop runs.
    const int code = SettingsWrite::answer(invocation, meego(account), QStringLiteral("the removal of the account"));
    if (code != ExitCode::Ok)
        return code;
    // The store reports the removal within moments; this is a guard, not a wait.
    QTimer::singleShot(10000, this, [this, &invocation] {
        finish(invocation.fail(QStringLiteral("the account store did not report the removal"), ExitCode::Failure));
    });
    return QCoreApplication::exec();
}
