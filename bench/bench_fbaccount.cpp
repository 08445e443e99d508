// The start of the Facebook account adapter against the least libaccounts-qt
// work that gives the same answer, side by side in one run, in stores of 1 to
// 10,000 Facebook accounts.
//
//   bench_fbaccount                 full run, prints medians and ours/bare ratios
//   bench_fbaccount --quick         fewer rounds (a smoke run; numbers are noisier)
//   bench_fbaccount --profile=ours  only our start, 1000 accounts, 20 times
//   bench_fbaccount --profile=bare  only the bare start, same store
//   --accounts=N                    with --profile: N Facebook accounts instead
//
// The profile modes are meant for callgrind, collecting only the timed side:
//   valgrind --tool=callgrind --toggle-collect='*startAdapter*'
//            --toggle-collect='*bareStart*' bench_fbaccount --profile=ours
//
// A start is what a client does first: construct the adapter, ask
// hasValidAccount() and getSettings() of the five notification keys, then
// delete it. The adapter takes the first Facebook account of Manager("IM")'s
// list. On a phone that list also holds the user's other chat accounts, so
// every store has a few accounts of a second chat provider ("jabber", whose
// files the benchmark adds to the sandbox's account data), created last:
// libaccounts lists the newest account first, so both sides pass them before
// the newest Facebook account, whose answer is made unique in the store so
// that both sides are seen to find it.
//
// Everything runs inside a private Sandbox: its own session bus and empty
// account stores, filled in-process before the timing starts.

#include "accountbench.h"
#include "fbaccountmeego.h"
#include "quietlog.h"
#include "sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

const QString ServiceType = QStringLiteral("IM");
const QString FacebookProvider = QStringLiteral("facebook");
const QString FacebookService = QStringLiteral("facebook-im");
const QString ChatProvider = QStringLiteral("jabber");
const QString ChatService = QStringLiteral("jabber-im");
const QString TwitterProvider = QStringLiteral("twitter");

const QStringList NotificationKeys = {
    QStringLiteral("fb-notif_main"),    QStringLiteral("fb-notif-msg"), QStringLiteral("fb-notif-friendreq"),
    QStringLiteral("fb-notif-general"), QStringLiteral("fb-news_main"),
};

// The settings of the account the adapter takes: the last two are never
// stored, so both sides take libaccounts' slow path for absent keys, and only
// this account has "fb-notif-msg" off.
const bool ChosenSettings[] = {true, false, true, true, true};
const int ChosenStoredSettings = 3;

// Chat accounts listed before the Facebook ones.
const int ChatAccounts = 3;
// Accounts of another service type, which the "IM" list leaves out.
const int TwitterAccounts = 5;

// A start's answer, one bit each.
const unsigned Valid = 1, FirstSetting = 2;

// ---------------------------------------------------------------------------
// The account stores

// The sandbox's provider, service and service-type files plus those of the
// second chat provider, in a directory of their own that libaccounts reads
// from now on.
bool addChatProvider(const QString &root)
{
    const QString data = root + QStringLiteral("/accounts-data");
    const QString source = Sandbox::accountsDataDir();
    const struct
    {
        const char *dir, *variable, *file, *content;
    } kinds[] = {
        {"providers", "AG_PROVIDERS", "jabber.provider",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<provider id=\"jabber\">\n  <name>Jabber</name>\n</provider>\n"},
        {"services", "AG_SERVICES", "jabber-im.service",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<service id=\"jabber-im\">\n  <type>IM</type>\n  <name>Jabber chat</name>\n"
         "  <provider>jabber</provider>\n</service>\n"},
        {"service_types", "AG_SERVICE_TYPES", nullptr, nullptr},
    };
    for (const auto &kind : kinds) {
        const QString to = data + QLatin1Char('/') + QLatin1String(kind.dir);
        const QString from = source + QLatin1Char('/') + QLatin1String(kind.dir);
        if (!QDir().mkpath(to))
            return false;
        for (const QString &name : QDir(from).entryList(QDir::Files))
            if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
                return false;
        if (kind.file) {
            QFile file(to + QLatin1Char('/') + QLatin1String(kind.file));
            if (!file.open(QIODevice::WriteOnly) || file.write(kind.content) < 0)
                return false;
        }
        qputenv(kind.variable, QFile::encodeName(to));
    }
    return true;
}

// A store of \a accounts Facebook accounts, a few Twitter accounts before
// them, outside the "IM" list, and a few chat accounts after them. A varied
// store: some accounts are disabled, have their service off or lack some of
// the keys. The chosen Facebook account, the newest, is enabled, its service
// off.
void fillStore(BenchStore &store, int accounts)
{
    const Accounts::Service twitter = store.service(QStringLiteral("twitter-microblog"));
    store.add(TwitterProvider, TwitterAccounts, [&twitter](Accounts::Account &account, int n) {
        account.setDisplayName(QStringLiteral("tw-%1").arg(n));
        account.setEnabled(true);
        account.selectService(twitter);
        account.setEnabled(true);
    });
    const Accounts::Service facebook = store.service(FacebookService);
    store.add(FacebookProvider, accounts, [&facebook, accounts](Accounts::Account &account, int n) {
        const int rank = accounts - 1 - n; // 0: the newest, the one the adapter takes
        account.setDisplayName(QStringLiteral("fb-%1").arg(n));
        account.setEnabled(rank % 7 != 3);
        for (int k = 0; k < NotificationKeys.size(); ++k) {
            if (rank == 0 && k < ChosenStoredSettings)
                account.setValue(NotificationKeys[k], ChosenSettings[k]);
            else if (rank != 0 && (rank + k) % 3 != 0)
                account.setValue(NotificationKeys[k], k == 1 || (rank + k) % 2 == 0);
        }
        account.selectService(facebook);
        account.setEnabled(rank % 5 != 0);
    });
    const Accounts::Service chat = store.service(ChatService);
    store.add(ChatProvider, ChatAccounts, [&chat](Accounts::Account &account, int n) {
        account.setDisplayName(QStringLiteral("chat-%1").arg(n));
        account.setEnabled(n % 2 == 0);
        account.selectService(chat);
        account.setEnabled(true);
    });
}

unsigned chosenAnswer()
{
    unsigned answer = Valid;
    for (int k = 0; k < NotificationKeys.size(); ++k)
        answer |= ChosenSettings[k] ? FirstSetting << k : 0;
    return answer;
}

// ---------------------------------------------------------------------------
// The two sides

// Our path: the adapter as a client starts it.
Q_NEVER_INLINE unsigned startAdapter()
{
    auto *adapter = new FbMeego::FbAccountMeego;
    unsigned answer = 0;
    if (adapter->hasValidAccount()) {
        answer = Valid;
        const QMap<QString, bool> settings = adapter->getSettings(NotificationKeys);
        for (int k = 0; k < NotificationKeys.size(); ++k)
            answer |= settings.value(NotificationKeys[k]) ? FirstSetting << k : 0;
    }
    delete adapter;
    return answer;
}

// The least work for the same answer: the typed list walked from its start to
// the first Facebook account, and that account's five keys.
Q_NEVER_INLINE unsigned bareStart()
{
    Accounts::Manager *manager = bareManager(ServiceType);
    unsigned answer = 0;
    for (Accounts::AccountId id : manager->accountList()) {
        Accounts::Account *account = manager->account(id);
        if (!account || account->providerName() != FacebookProvider)
            continue;
        // A freshly loaded account has its global scope selected.
        answer = Valid;
        for (int k = 0; k < NotificationKeys.size(); ++k)
            answer |= account->valueAsBool(NotificationKeys[k], true) ? FirstSetting << k : 0;
        break;
    }
    delete manager;
    return answer;
}

} // namespace

int main(int argc, char **argv)
{
    Sandbox sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    if (!addChatProvider(sandbox.rootPath())) {
        std::fprintf(stderr, "cannot write the chat provider's files under %s\n", qPrintable(sandbox.rootPath()));
        return 1;
    }
    QuietLog::install();
    QCoreApplication app(argc, argv);
    QuietLog::setQuiet(true);

    AccountBenchOptions options;
    if (!options.parse(argc, argv))
        return 2;
    if (!options.profiled.isEmpty())
        return profileStart(sandbox.rootPath(), options, fillStore, startAdapter, bareStart);

    printAccountHeader("Facebook account adapter (FbMeego::FbAccountMeego) start vs bare libaccounts-qt",
                       sandbox.rootPath());

    StoreSizes sizes;
    sizes.prepare(sandbox.rootPath(), options.quick, fillStore, [](BenchStore &store, int accounts) {
        return QStringLiteral("store with %1 Facebook + %2 jabber + %3 Twitter accounts, Manager(\"IM\") lists %4")
            .arg(accounts, 5)
            .arg(ChatAccounts)
            .arg(TwitterAccounts)
            .arg(store.typedList(ServiceType).size(), 5);
    });
    if (!sizes.agree(startAdapter, bareStart, chosenAnswer()))
        return 1;

    sizes.measure(startAdapter, bareStart);
    std::printf("\nStart: the adapter constructed, hasValidAccount, getSettings of %d keys, deleted;\n"
                "bare: Manager(\"IM\"), accountList walked from its start to the first Facebook account,\n"
                "valueAsBool(key, true) of each key, the Manager deleted\n",
                int(NotificationKeys.size()));
    sizes.print("facebook", 1.2);
    return 0;
}
