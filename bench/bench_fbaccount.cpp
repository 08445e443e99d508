// The start of the Facebook account adapter against the least libaccounts-qt
// work that gives the same answer, side by side in one run, in stores of 1 to
// 10,000 Facebook accounts.
//
// --profile=ours|bare runs one side in one store of --accounts N (1000), for
// callgrind collecting only the timed side:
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

#include "bench.h"
#include "fbaccountmeego.h"
#include "sandbox.h"
#include "storesizes.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

const char About[] =
    "Facebook account adapter (FbMeego::FbAccountMeego) start vs bare libaccounts-qt\n"
    "A start: the adapter made, hasValidAccount, getSettings of five keys, deleted; against the least\n"
    "libaccounts-qt work giving the same answer, in stores of 1 to 10,000 accounts.";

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

// The least work for the same answer, the account taken as a plain program
// takes it: a Manager of no particular type (a typed one costs more to make
// and to load accounts with), the accounts of the service type, from the
// start the first Facebook one; its five keys.
Q_NEVER_INLINE unsigned bareStart()
{
    auto *manager = new Accounts::Manager;
    unsigned answer = 0;
    for (Accounts::AccountId id : manager->accountList(ServiceType)) {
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

void run(Bench &bench)
{
    Bench::check(addChatProvider(bench.root()),
                 QStringLiteral("cannot write the chat provider's files under %1").arg(bench.root()));
    StoreSizes sizes(bench);
    sizes.prepare(fillStore, [](BenchStore &store, int accounts) {
        return QStringLiteral("store with %1 Facebook + %2 jabber + %3 Twitter accounts, Manager(\"IM\") lists %4")
            .arg(accounts, 5)
            .arg(ChatAccounts)
            .arg(TwitterAccounts)
            .arg(store.typedList(ServiceType).size(), 5);
    });
    sizes.agree(startAdapter, bareStart, chosenAnswer());
    sizes.measure(startAdapter, bareStart);
    std::printf("\nours: the adapter made, hasValidAccount, getSettings of %d keys, deleted\n"
                "bare: Manager(), accountList(\"IM\") walked from its start to the first Facebook account,\n"
                "      valueAsBool(key, true) of each key, the Manager deleted\n",
                int(NotificationKeys.size()));
    sizes.report("facebook", Goal::atMost(1.2));
}

} // namespace

BENCH_MAIN(About, Bench::Sandboxed, StoreSizes::declare, run)
