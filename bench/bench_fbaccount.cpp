// Cost of the Facebook account adapter against the bare libaccounts-qt calls
// that do the same work, measured side by side in one run.
//
//   bench_fbaccount                 full run, prints medians and ours/bare ratios
//   bench_fbaccount --quick         fewer rounds (a smoke run; numbers are noisier)
//   bench_fbaccount --profile=ours  only our construction, 1000 accounts, 20 times
//   bench_fbaccount --profile=bare  only the bare loop, same store
//   --accounts=N                    with --profile: N "IM" accounts instead
//
// The profile modes are meant for callgrind, collecting only the timed side:
//   valgrind --tool=callgrind --toggle-collect='*constructAdapter*'
//            --toggle-collect='*bareLookup*' bench_fbaccount --profile=ours
//
// The adapter lists the accounts of the "IM" service type and takes the first
// Facebook one. On a phone that list also holds the user's other chat
// accounts, so every store here has one Facebook account among accounts of a
// second chat provider ("jabber", whose files the benchmark adds to the
// sandbox's account data). The Facebook account is the last of the list:
// both sides then load every listed account, as the Twitter adapter does for
// its list, and the cost grows with the store the same way. libaccounts lists
// the newest account first, so the Facebook account is created first.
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

// The notification settings the control panel reads; the last two are never
// stored, so they take libaccounts' slow path for absent keys.
const QStringList NotificationKeys = {
    QStringLiteral("fb-notif"),       QStringLiteral("fb-notif-messages"), QStringLiteral("fb-notif-comments"),
    QStringLiteral("fb-notif-other"), QStringLiteral("fb-notif-new"),
};
const int StoredNotificationKeys = 3;

// Accounts of another service type, which the "IM" list leaves out.
const int TwitterAccounts = 5;

// Keeps the compiler from dropping the bare reads.
volatile unsigned sink = 0;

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

// A store of \a accounts "IM" accounts: the Facebook account, then the chat
// accounts; before them a few Twitter accounts outside the list.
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
    store.add(FacebookProvider, 1, [&facebook](Accounts::Account &account, int n) {
        account.setDisplayName(QStringLiteral("fb-%1").arg(n));
        account.setEnabled(true);
        for (int k = 0; k < StoredNotificationKeys; ++k)
            account.setValue(NotificationKeys[k], k != 1);
        account.selectService(facebook);
        account.setEnabled(false);
    });
    // A varied list: some chat accounts are disabled, some have their service off.
    const Accounts::Service chat = store.service(ChatService);
    store.add(ChatProvider, accounts - 1, [&chat](Accounts::Account &account, int n) {
        account.setDisplayName(QStringLiteral("chat-%1").arg(n));
        account.setEnabled(n % 7 != 3);
        account.selectService(chat);
        account.setEnabled(n % 5 != 2);
    });
}

// ---------------------------------------------------------------------------
// The two sides

// Our path: the adapter as the applets create and drop it.
Q_NEVER_INLINE void constructAdapter()
{
    auto *adapter = new FbMeego::FbAccountMeego;
    delete adapter;
}

// The first Facebook account of the typed list, loaded by \a manager.
Accounts::Account *firstFacebookAccount(Accounts::Manager *manager)
{
    for (Accounts::AccountId id : manager->accountList(QString())) {
        Accounts::Account *account = manager->account(id);
        if (account && account->providerName() == FacebookProvider)
            return account;
    }
    return nullptr;
}

// The same lookup on libaccounts-qt: the typed Manager, its services listed
// once per process as the adapter's store helper does, the first Facebook
// account, its global settings selected.
Q_NEVER_INLINE void bareLookup()
{
    static bool servicesListed = false;
    auto *manager = new Accounts::Manager(ServiceType);
    if (!servicesListed) {
        manager->serviceList();
        servicesListed = true;
    }
    if (Accounts::Account *account = firstFacebookAccount(manager)) {
        account->selectService();
        sink = sink + account->id();
    }
    delete manager;
}

// Both sides must answer the same before their timings mean anything.
bool sameAnswers(FbMeego::FbAccountMeego &adapter, Accounts::Account *account)
{
    if (!adapter.hasValidAccount() || adapter.accountId() != account->id()
        || adapter.accountName() != account->displayName())
        return false;
    account->selectService();
    if (adapter.isAccountEnabled() != account->enabled())
        return false;
    const Accounts::ServiceList services = account->services(ServiceType);
    if (services.isEmpty())
        return false;
    account->selectService(services.first());
    const bool serviceEnabled = account->enabled();
    account->selectService();
    if (adapter.isServiceEnabled(ServiceType) != serviceEnabled)
        return false;
    const QMap<QString, bool> ours = adapter.getSettings(NotificationKeys);
    for (const QString &key : NotificationKeys)
        if (ours.value(key) != account->valueAsBool(key, true))
            return false;
    return ours.size() == NotificationKeys.size();
}

// Also that the store is laid out as intended: \a accounts listed, the
// Facebook account last.
bool sameAnswers(int accounts)
{
    FbMeego::FbAccountMeego adapter;
    Accounts::Manager manager(ServiceType);
    const Accounts::AccountIdList ids = manager.accountList(QString());
    Accounts::Account *account = firstFacebookAccount(&manager);
    if (!account || ids.size() != accounts || ids.indexOf(account->id()) != accounts - 1) {
        std::fprintf(stderr, "the store of %d accounts lists %d, its Facebook account at %d\n", accounts,
                     int(ids.size()), account ? int(ids.indexOf(account->id())) + 1 : 0);
        return false;
    }
    if (sameAnswers(adapter, account))
        return true;
    std::fprintf(stderr, "the adapter and the bare calls disagree with %d accounts\n", accounts);
    return false;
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
        return profileConstruction(sandbox.rootPath(), options, fillStore, constructAdapter, bareLookup);

    printAccountHeader("Facebook account adapter (FbMeego::FbAccountMeego) vs bare libaccounts-qt",
                       sandbox.rootPath());

    StoreSizes sizes;
    const bool agree = sizes.prepare(
        sandbox.rootPath(), options.quick, fillStore,
        [](BenchStore &store, int accounts) {
            return QStringLiteral("store with 1 Facebook + %1 jabber + %2 Twitter accounts,"
                                  " Manager(\"IM\") lists %3, Facebook last")
                .arg(accounts - 1, 3)
                .arg(TwitterAccounts)
                .arg(store.typedList(ServiceType).size());
        },
        [](int accounts) { return sameAnswers(accounts); });
    if (!agree)
        return 1;

    // --- construction + destruction -----------------------------------------
    sizes.measure(constructAdapter, bareLookup);
    std::printf("\nConstruction + destruction: the adapter vs Manager(\"IM\"), accountList,\n"
                "account(id) + providerName up to the first Facebook account (the last listed),\n"
                "its global settings selected, delete\n");
    sizes.print("IM accts", "\"IM\"");

    // --- getSettings ----------------------------------------------------------
    sizes.largest().store->use();
    FbMeego::FbAccountMeego adapter;
    Accounts::Manager manager(ServiceType);
    Accounts::Account *account = firstFacebookAccount(&manager);
    if (!account || !sameAnswers(adapter, account))
        return 1;
    const PairedSamples settings = measureSettings(
        [&] { return int(adapter.getSettings(NotificationKeys).size()); }, account, NotificationKeys,
        StoredNotificationKeys, sizes.largest().accounts, "\"IM\"", options.quick);

    printVerdict(sizes, settings);
    return 0;
}
