#include "twittercommand.h"

#include "cli.h"
#include "twitterbuscommand.h"
#include "twaccountmeego.h"

#include <QCoreApplication>
#include <QMetaEnum>

#include <cstdio>

namespace {

const QString EventsKey = QStringLiteral("events");

QString typeName(TwServiceType::Servicetype type)
{
    return QString::fromLatin1(QMetaEnum::fromType<TwServiceType::Servicetype>().valueToKey(type));
}

}

TwitterCommand::TwitterCommand(QObject *parent)
    : QObject(parent), out(stdout), err(stderr)
{
}

TwitterCommand::~TwitterCommand()
{
    delete account;
}

QString TwitterCommand::usage()
{
    return QStringLiteral(
        "Usage: socialctl twitter <verb> [arguments]\n"
        "\n"
        "The Twitter account of the account store, through libtwlink.\n"
        "\n"
        "Verbs:\n"
        "  status               whether there is an account, its display name and its four states\n"
        "  get KEY...           print boolean settings (an absent key reads as true)\n"
        "  set KEY=VALUE...     write boolean settings; VALUE is true/false, on/off, yes/no or 1/0\n"
        "  watch [--count N] [KEY...]\n"
        "                       print account events and changes of \"events\" and KEY..., one line\n"
        "                       each as it arrives, until interrupted (or after N lines)\n"
        "  login [--renew] [--silent]\n"
        "                       sign in through the sign-on daemon and print the outcome; --renew\n"
        "                       asks for a fresh token, --silent allows no user interaction\n"
        "%2"
        "\n"
        "Keys: %1\n"
        "Exit status: 0 done, 1 no Twitter account, 2 bad arguments, 3 sign-in failed.\n"
        "TWLINK_OAUTH_BASE_URL points sign-in at another OAuth provider than Twitter's.\n")
        .arg(knownKeys().join(QStringLiteral(", ")), TwitterBusCommand::usage());
}

const QStringList &TwitterCommand::knownKeys()
{
    static const QStringList keys = {EventsKey, QStringLiteral("tw-notif-main"),
                                     QStringLiteral("tw-notif-msg"), QStringLiteral("tw-notif-mention"),
                                     QStringLiteral("tw-notif-followed"), QStringLiteral("tw-notif-anyone")};
    return keys;
}

int TwitterCommand::run(const QStringList &args)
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
    if (verb == QLatin1String("login"))
        return login(rest);
    if (verb == QLatin1String("serve"))
        return TwitterBusCommand().serve(rest);
    if (verb == QLatin1String("request"))
        return TwitterBusCommand().request(rest);
    return Cli::usageError(QStringLiteral("twitter: bad verb or arguments: %1\n\n%2")
                               .arg(args.join(QLatin1Char(' ')), usage()));
}

TwPlatform::TwPlatformAccount *TwitterCommand::requireAccount()
{
    if (!account)
        account = new TwMeego::TwAccountMeego;
    if (!account->hasValidAccount()) {
        err << "socialctl: there is no Twitter account in the account store\n";
        return nullptr;
    }
    return account;
}

bool TwitterCommand::checkKeys(const QStringList &keys)
{
    for (const QString &key : keys) {
        if (!knownKeys().contains(key)) {
            Cli::usageError(QStringLiteral("twitter: unknown key \"%1\"; keys: %2\n")
                                .arg(key, knownKeys().join(QStringLiteral(", "))));
            return false;
        }
    }
    return true;
}

int TwitterCommand::status()
{
    if (!requireAccount()) {
        out << "Twitter account: none\n";
        return Cli::NoAccount;
    }
    out << "Twitter account: " << account->accountName() << "\n";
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
        out << QStringLiteral("  %1 %2  %3\n")
                   .arg(typeName(state.type) + QLatin1Char(':'), -14)
                   .arg(Cli::onOff(account->isAccountServicetypeEnabled(state.type)), -3)
                   .arg(QLatin1String(state.meaning));
    }
    return Cli::Ok;
}

int TwitterCommand::get(const QStringList &keys)
{
    if (!checkKeys(keys))
        return Cli::Usage;
    if (!requireAccount())
        return Cli::NoAccount;
    const QMap<QString, bool> settings = account->getSettings(keys);
    for (const QString &key : keys)
        out << key << "=" << Cli::trueFalse(settings.value(key)) << "\n";
    return Cli::Ok;
}

int TwitterCommand::set(const QStringList &assignments)
{
    QMap<QString, bool> settings;
    QString bad;
    if (!Cli::parseAssignments(assignments, &settings, &bad))
        return Cli::usageError(QStringLiteral("twitter set: expected KEY=VALUE with VALUE true or false, got \"%1\"\n")
                                   .arg(bad));
    if (!checkKeys(settings.keys()))
        return Cli::Usage;
    if (!requireAccount())
        return Cli::NoAccount;
    account->setSettings(settings);
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        out << it.key() << "=" << Cli::trueFalse(it.value()) << "\n";
    return Cli::Ok;
}

int TwitterCommand::watch(const QStringList &args)
{
    QStringList keys = args;
    int count = 0;
    if (!Cli::takeCount(&keys, &count))
        return Cli::usageError(QStringLiteral("twitter watch: --count needs a positive number\n"));
    events.setLimit(count);
    if (!checkKeys(keys))
        return Cli::Usage;

    // Without an account the watch waits for one to be created.
    account = new TwMeego::TwAccountMeego;
    connect(account, SIGNAL(accountAdded()), this, SLOT(onAccountAdded()));
    connect(account, SIGNAL(accountRemoved()), this, SLOT(onAccountRemoved()));
    connect(account, SIGNAL(accountStateChanged(TwServiceType::Servicetype,bool)),
            this, SLOT(onAccountStateChanged(TwServiceType::Servicetype,bool)));
    connect(account, SIGNAL(settingsChanged(QString,bool)), this, SLOT(onSettingsChanged(QString,bool)));
    // Without an account the keys are watched on the one that is created.
    account->setSettingsListener(keys);

    // Before the first line: whoever reads it may interrupt at once.
    Cli::quitOnTerminationSignals();
    out << "watching the Twitter account "
        << (account->hasValidAccount() ? QLatin1Char('"') + account->accountName() + QLatin1Char('"')
                                       : QStringLiteral("(none yet)"))
        << "; keys: " << (QStringList(EventsKey) + keys).join(QStringLiteral(", ")) << Qt::endl;
    return QCoreApplication::exec();
}

void TwitterCommand::printEvent(const QString &line)
{
    events.print(line);
}

void TwitterCommand::onAccountAdded()
{
    printEvent(QStringLiteral("accountAdded \"%1\"").arg(account->accountName()));
}

void TwitterCommand::onAccountRemoved()
{
    printEvent(QStringLiteral("accountRemoved"));
}

void TwitterCommand::onAccountStateChanged(TwServiceType::Servicetype type, bool enabled)
{
    printEvent(QStringLiteral("accountStateChanged %1 %2").arg(typeName(type), Cli::onOff(enabled)));
}

void TwitterCommand::onSettingsChanged(const QString &setting, bool value)
{
    printEvent(QStringLiteral("settingsChanged %1 %2").arg(setting, Cli::trueFalse(value)));
}

int TwitterCommand::login(const QStringList &args)
{
    bool renew = false;
    bool silent = false;
    for (const QString &arg : args) {
        if (arg == QLatin1String("--renew"))
            renew = true;
        else if (arg == QLatin1String("--silent"))
            silent = true;
        else
            return Cli::usageError(QStringLiteral("twitter login: unexpected \"%1\"\n").arg(arg));
    }
    if (!requireAccount())
        return Cli::NoAccount;
    connect(account, SIGNAL(loginResponse(QString,QString,QString,QString,QString,QString)),
            this, SLOT(onLoginResponse(QString,QString,QString,QString,QString,QString)));
    connect(account, SIGNAL(loginError(TwLoginError::TwLoginError,QString)),
            this, SLOT(onLoginError(TwLoginError::TwLoginError,QString)));
    account->login(renew, silent);
    // Some failures are reported before login() returns.
    return loginExit >= 0 ? loginExit : QCoreApplication::exec();
}

void TwitterCommand::onLoginResponse(const QString &token, const QString &tokenSecret, const QString &userId,
                                     const QString &userName, const QString &consumerKey,
                                     const QString &consumerSecret)
{
    Q_UNUSED(consumerSecret);
    out << "signed in as " << userName << " (user id " << userId << ")\n"
        << "  token:        " << Cli::masked(token) << "\n"
        << "  token secret: " << Cli::masked(tokenSecret) << "\n"
        << "  consumer key: " << consumerKey << Qt::endl;
    loginExit = Cli::Ok;
    QCoreApplication::exit(loginExit);
}

void TwitterCommand::onLoginError(TwLoginError::TwLoginError type, const QString &error)
{
    const char *name = QMetaEnum::fromType<TwLoginError::TwLoginError>().valueToKey(type);
    err << "socialctl: sign-in failed: error " << int(type) << " (" << name << "): " << error << Qt::endl;
    loginExit = type == TwLoginError::NoAccount ? Cli::NoAccount : Cli::Failure;
    QCoreApplication::exit(loginExit);
}
