#include "facebookcommand.h"

#include "facebookbuscommand.h"
#include "fbfactorymeego.h"
#include "fbplatformaccount.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QString DefaultServiceType = QStringLiteral("IM");

// The store takes any name; these rule out options and typing slips.
bool isKey(const QString &key)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.:/-]*$"));
    return pattern.match(key).hasMatch();
}

bool checkKeys(const QStringList &keys)
{
    for (const QString &key : keys) {
        if (!isKey(key)) {
            Cli::usageError(QStringLiteral("facebook: \"%1\" is not a setting name\n").arg(key));
            return false;
        }
    }
    return true;
}

}

FacebookCommand::FacebookCommand(QObject *parent) : QObject(parent), out(stdout), err(stderr) {}

QString FacebookCommand::usage()
{
    return QStringLiteral(
        "Usage: socialctl facebook <verb> [arguments]\n"
        "\n"
        "The Facebook account of the account store and the Facebook client's bus\n"
        "surfaces, through libfblink.\n"
        "\n"
        "Verbs:\n"
        "  status               whether there is an account, its id, display name, whether it is\n"
        "                       enabled and whether its \"IM\" service is\n"
        "  get KEY...           print boolean settings (an absent key reads as true)\n"
        "  set KEY=VALUE...     write boolean settings; VALUE is true/false, on/off, yes/no or 1/0\n"
        "  watch [--count N] [KEY...]\n"
        "                       print account events and changes of KEY..., one line each as it\n"
        "                       arrives, until interrupted (or after N lines)\n"
        "  services enable|disable [TYPE]\n"
        "                       enable or disable the account's service of TYPE (default IM)\n"
        "  login [--renew] [--no-interaction] [--api-key K] [--secret-key S]\n"
        "                       sign in through the sign-on daemon and print the outcome, the\n"
        "                       token masked; --renew asks for a fresh token, --no-interaction\n"
        "                       allows no user interaction\n"
        "  logout               delete the account from the store and wait until the store\n"
        "                       reports it gone\n"
        "%1"
        "\n"
        "KEY is any boolean setting of the account, e.g. fb-notif-msg.\n"
        "Exit status: 0 done, 1 no Facebook account, 2 bad arguments, 3 failed.\n")
        .arg(FacebookBusCommand::usage());
}

int FacebookCommand::run(const QStringList &args)
{
    const QString verb = args.value(0);
    const QStringList rest = args.mid(1);
    if (verb.isEmpty() || Cli::wantsHelp(args)) {
        out << usage();
        return verb.isEmpty() ? Cli::Usage : Cli::Ok;
    }
    if (verb == QLatin1String("status") && rest.isEmpty())
        return status();
    if (verb == QLatin1String("get") && !rest.isEmpty())
        return get(rest);
    if (verb == QLatin1String("set") && !rest.isEmpty())
        return set(rest);
    if (verb == QLatin1String("watch"))
        return watch(rest);
    if (verb == QLatin1String("services") && !rest.isEmpty() && rest.size() <= 2)
        return services(rest);
    if (verb == QLatin1String("login"))
        return login(rest);
    if (verb == QLatin1String("logout") && rest.isEmpty())
        return logout();
    if (FacebookBusCommand::handles(verb))
        return FacebookBusCommand().run(verb, rest);
    return Cli::usageError(QStringLiteral("facebook: bad verb or arguments: %1\n\n%2")
                               .arg(args.join(QLatin1Char(' ')), usage()));
}

FbPlatform::FbPlatformAccount *FacebookCommand::adapter()
{
    return FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter();
}

FbPlatform::FbPlatformAccount *FacebookCommand::requireAccount()
{
    FbPlatform::FbPlatformAccount *account = adapter();
    if (!account->hasValidAccount()) {
        err << "socialctl: there is no Facebook account in the account store" << Qt::endl;
        return nullptr;
    }
    return account;
}

void FacebookCommand::finish(int code)
{
    exitCode = code;
    QCoreApplication::exit(code);
}

int FacebookCommand::status()
{
    FbPlatform::FbPlatformAccount *account = requireAccount();
    if (!account) {
        out << "Facebook account: none\n";
        return Cli::NoAccount;
    }
    out << "Facebook account: " << account->accountName() << " (id " << account->accountId() << ")\n"
        << "  enabled:     " << Cli::onOff(account->isAccountEnabled()) << "\n"
        << "  IM service:  " << Cli::onOff(account->isServiceEnabled(DefaultServiceType)) << "\n";
    return Cli::Ok;
}

int FacebookCommand::get(const QStringList &keys)
{
    if (!checkKeys(keys))
        return Cli::Usage;
    FbPlatform::FbPlatformAccount *account = requireAccount();
    if (!account)
        return Cli::NoAccount;
    const QMap<QString, bool> settings = account->getSettings(keys);
    for (const QString &key : keys)
        out << key << "=" << Cli::trueFalse(settings.value(key)) << "\n";
    return Cli::Ok;
}

int FacebookCommand::set(const QStringList &assignments)
{
    QMap<QString, bool> settings;
    QString bad;
    if (!Cli::parseAssignments(assignments, &settings, &bad))
        return Cli::usageError(QStringLiteral("facebook set: expected KEY=VALUE with VALUE true or false, got \"%1\"\n")
                                   .arg(bad));
    if (!checkKeys(settings.keys()))
        return Cli::Usage;
    FbPlatform::FbPlatformAccount *account = requireAccount();
    if (!account)
        return Cli::NoAccount;
    account->setSettings(settings);
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        out << it.key() << "=" << Cli::trueFalse(it.value()) << "\n";
    return Cli::Ok;
}

int FacebookCommand::watch(const QStringList &args)
{
    QStringList keys = args;
    int count = 0;
    if (!Cli::takeCount(&keys, &count))
        return Cli::usageError(QStringLiteral("facebook watch: --count needs a positive number\n"));
    if (!checkKeys(keys))
        return Cli::Usage;
    events.setLimit(count);

    using Account = FbPlatform::FbPlatformAccount;
    Account *account = adapter();
    connect(account, &Account::accountAdded, this,
            [this, account] { events.print(QStringLiteral("accountAdded ") + Cli::quoted(account->accountName())); });
    connect(account, &Account::accountRemoved, this, [this] { events.print(QStringLiteral("accountRemoved")); });
    connect(account, &Account::accountEnabled, this, [this] { events.print(QStringLiteral("accountEnabled")); });
    connect(account, &Account::accountDisabled, this, [this] { events.print(QStringLiteral("accountDisabled")); });
    connect(account, &Account::serviceEnabled, this,
            [this](const QString &type) { events.print(QStringLiteral("serviceEnabled ") + Cli::quoted(type)); });
    connect(account, &Account::serviceDisabled, this,
            [this](const QString &type) { events.print(QStringLiteral("serviceDisabled ") + Cli::quoted(type)); });
    connect(account, &Account::settingsChanged, this, [this](const QString &key, const bool &value) {
        events.print(QStringLiteral("settingsChanged %1 %2").arg(key, Cli::trueFalse(value)));
    });
    // Without an account the keys are watched on the one that is created.
    account->setSettingsListener(keys);

    // Before the first line: whoever reads it may interrupt at once.
    Cli::quitOnTerminationSignals();
    out << "watching the Facebook account "
        << (account->hasValidAccount() ? Cli::quoted(account->accountName()) : QStringLiteral("(none yet)"))
        << "; keys: " << (keys.isEmpty() ? QStringLiteral("none") : keys.join(QStringLiteral(", "))) << Qt::endl;
    return QCoreApplication::exec();
}

int FacebookCommand::services(const QStringList &args)
{
    const QString action = args.value(0);
    const QString type = args.value(1, DefaultServiceType);
    if ((action != QLatin1String("enable") && action != QLatin1String("disable")) || type.isEmpty())
        return Cli::usageError(QStringLiteral("facebook services: expected enable|disable [TYPE]\n"));
    FbPlatform::FbPlatformAccount *account = requireAccount();
    if (!account)
        return Cli::NoAccount;
    const bool enable = action == QLatin1String("enable");
    const bool done = enable ? account->enableService(type) : account->disableService(type);
    out << (enable ? "enableService " : "disableService ") << Cli::quoted(type) << ": " << Cli::trueFalse(done)
        << Qt::endl;
    if (!done)
        err << "socialctl: the Facebook account has no service of type " << Cli::quoted(type) << Qt::endl;
    return done ? Cli::Ok : Cli::Failure;
}

int FacebookCommand::login(const QStringList &args)
{
    bool renew = false;
    bool noInteraction = false;
    QString apiKey;
    QString secretKey;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--renew")) {
            renew = true;
        } else if (arg == QLatin1String("--no-interaction")) {
            noInteraction = true;
        } else if ((arg == QLatin1String("--api-key") || arg == QLatin1String("--secret-key")) && i + 1 < args.size()) {
            (arg == QLatin1String("--api-key") ? apiKey : secretKey) = args.at(++i);
        } else {
            return Cli::usageError(QStringLiteral("facebook login: unexpected \"%1\"\n").arg(arg));
        }
    }
    FbPlatform::FbPlatformAccount *account = requireAccount();
    if (!account)
        return Cli::NoAccount;
    connect(account, &FbPlatform::FbPlatformAccount::loginResponse, this, &FacebookCommand::onLoginResponse);
    connect(account, &FbPlatform::FbPlatformAccount::logOutFailed, this, [this] {
        err << "socialctl: sign-in failed: the sign-on daemon could not sign out" << Qt::endl;
        finish(Cli::Failure);
    });
    account->login(apiKey, QString(), secretKey, renew, noInteraction);
    // A failure may be reported before login() returns.
    return exitCode >= 0 ? exitCode : QCoreApplication::exec();
}

void FacebookCommand::onLoginResponse(const QString &token, bool ok)
{
    FbPlatform::FbPlatformAccount *account = adapter();
    if (!ok) {
        err << "socialctl: sign-in failed" << (account->userCanceledLogin() ? ": user cancelled" : "")
            << " (-v shows the library's reasons)" << Qt::endl;
        finish(Cli::Failure);
        return;
    }
    out << "signed in to Facebook as " << Cli::quoted(account->accountName()) << "\n"
        << "  access token: " << Cli::masked(token) << Qt::endl;
    finish(Cli::Ok);
}

int FacebookCommand::logout()
{
    FbPlatform::FbPlatformAccount *account = requireAccount();
    if (!account)
        return Cli::NoAccount;
    out << "deleting the Facebook account " << Cli::quoted(account->accountName()) << " (id "
        << account->accountId() << ")" << Qt::endl;
    connect(account, &FbPlatform::FbPlatformAccount::accountRemoved, this, [this] {
        out << "accountRemoved" << Qt::endl;
        finish(Cli::Ok);
    });
    // The store reports the removal within moments; this is a guard, not a wait.
    QTimer::singleShot(10000, this, [this] {
        err << "socialctl: the account store did not report the removal" << Qt::endl;
        finish(Cli::Failure);
    });
    account->logOut();
    return exitCode >= 0 ? exitCode : QCoreApplication::exec();
}
