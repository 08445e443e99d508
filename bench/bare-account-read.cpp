// bench-bare-account: the bare side of bench_socialctl. The least a plain Qt +
// libaccounts-qt program does to give the answers of socialctl's account verbs:
//
//   bench-bare-account get twitter|facebook KEY          prints KEY=true|false
//   bench-bare-account set twitter|facebook KEY=VALUE    writes it, prints KEY=VALUE
//   bench-bare-account status twitter|facebook           the name, flags and states
//
// The account is the one the libraries take: the last Twitter account, the
// first Facebook account of the store's list. Settings live in its global
// scope; an absent key reads as true. Exit status: 0 done, 1 no account,
// 2 bad arguments, 3 the store failed to write.

#include <Accounts/Account>
#include <Accounts/Manager>
#include <Accounts/Service>

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

int usageError(const char *message)
{
    std::fprintf(stderr, "bench-bare-account: %s\n", message);
    return 2;
}

const char *trueFalse(bool value)
{
    return value ? "true" : "false";
}

const char *onOff(bool value)
{
    return value ? "on" : "off";
}

// The store lists accounts oldest first; only accounts up to the match are loaded.
Accounts::Account *findAccount(Accounts::Manager &manager, const QString &provider, bool last)
{
    const Accounts::AccountIdList ids = manager.accountList();
    for (int n = 0; n < ids.size(); ++n) {
        Accounts::Account *account = manager.account(ids.at(last ? ids.size() - 1 - n : n));
        if (account && account->providerName() == provider)
            return account;
    }
    return nullptr;
}

// The first service of \a type decides, as in the libraries.
bool serviceEnabled(Accounts::Account *account, const QString &type)
{
    const Accounts::ServiceList services = account->services(type);
    if (services.isEmpty())
        return false;
    account->selectService(services.first());
    const bool enabled = account->enabled();
    account->selectService();
    return enabled;
}

void printTwitterStatus(Accounts::Account *account)
{
    const bool events = account->contains(QStringLiteral("events"))
                        && account->valueAsBool(QStringLiteral("events"), true);
    const struct {
        const char *name;
        bool on;
        const char *meaning;
    } states[] = {
        {"Global:", account->enabled(), "the account is enabled"},
        {"Contact:", serviceEnabled(account, QStringLiteral("social")), "its \"social\" service is enabled"},
        {"Event:", events, "its items go to the events feed (\"events\")"},
        {"Notification:", account->valueAsBool(QStringLiteral("tw-notif-main"), false),
         "notifications are on (\"tw-notif-main\")"},
    };
    std::printf("Twitter account: %s\n", qPrintable(account->displayName()));
    for (const auto &state : states)
        std::printf("  %-14s %-3s  %s\n", state.name, onOff(state.on), state.meaning);
}

void printFacebookStatus(Accounts::Account *account)
{
    std::printf("Facebook account: %s (id %u)\n", qPrintable(account->displayName()), account->id());
    std::printf("  enabled:     %s\n", onOff(account->enabled()));
    std::printf("  IM service:  %s\n", onOff(serviceEnabled(account, QStringLiteral("IM"))));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench-bare-account"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SOCIAL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The least libaccounts-qt work for the answers of socialctl's account verbs (bench_socialctl's\n"
        "baseline): get twitter|facebook KEY, set twitter|facebook KEY=true|false, status twitter|facebook."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("get, set or status"));
    parser.addPositionalArgument(QStringLiteral("provider"), QStringLiteral("twitter or facebook"));
    parser.addPositionalArgument(QStringLiteral("key"), QStringLiteral("KEY for get, KEY=VALUE for set"),
                                 QStringLiteral("[KEY|KEY=VALUE]"));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const QString mode = args.value(0);
    const QString provider = args.value(1);
    const bool withKey = mode == QLatin1String("get") || mode == QLatin1String("set");
    if ((!withKey && mode != QLatin1String("status")) || args.size() != (withKey ? 3 : 2))
        return usageError("expected get|set|status, twitter|facebook and, for get and set, KEY or KEY=VALUE");
    if (provider != QLatin1String("twitter") && provider != QLatin1String("facebook"))
        return usageError("the provider is twitter or facebook");

    QString key = args.value(2);
    bool value = false;
    if (mode == QLatin1String("set")) {
        const QString text = key.section(QLatin1Char('='), 1);
        key = key.section(QLatin1Char('='), 0, 0);
        if (key.isEmpty() || (text != QLatin1String("true") && text != QLatin1String("false")))
            return usageError("set takes KEY=true or KEY=false");
        value = text == QLatin1String("true");
    }

    Accounts::Manager manager;
    const bool twitter = provider == QLatin1String("twitter");
    Accounts::Account *account = findAccount(manager, provider, twitter);
    if (!account) {
        std::fprintf(stderr, "bench-bare-account: there is no %s account in the account store\n",
                     qPrintable(provider));
        return 1;
    }
    // A freshly loaded account has its global scope selected.
    if (mode == QLatin1String("get")) {
        std::printf("%s=%s\n", qPrintable(key), trueFalse(account->valueAsBool(key, true)));
    } else if (mode == QLatin1String("set")) {
        account->setValue(key, value);
        if (!account->syncAndBlock()) {
            std::fprintf(stderr, "bench-bare-account: the store did not write %s\n", qPrintable(key));
            return 3;
        }
        std::printf("%s=%s\n", qPrintable(key), trueFalse(value));
    } else if (twitter) {
        printTwitterStatus(account);
    } else {
        printFacebookStatus(account);
    }
    return 0;
}
