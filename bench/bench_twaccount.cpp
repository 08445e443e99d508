// Cost of the Twitter account adapter against the bare libaccounts-qt calls
// that do the same work, measured side by side in one run.
//
//   bench_twaccount                 full run, prints medians and ours/bare ratios
//   bench_twaccount --quick         fewer rounds (a smoke run; numbers are noisier)
//   bench_twaccount --profile=ours  only our construction, 1000 accounts, 20 times
//   bench_twaccount --profile=bare  only the bare loop, same store
//   --accounts=N                    with --profile: N Twitter accounts instead
//
// The profile modes are meant for callgrind, collecting only the timed side:
//   valgrind --tool=callgrind --toggle-collect='*constructAdapter*'
//            --toggle-collect='*bareLookup*' bench_twaccount --profile=ours
//
// Everything runs inside a private Sandbox: its own session bus and empty
// account stores, filled in-process before the timing starts.

#include "accountbench.h"
#include "quietlog.h"
#include "sandbox.h"
#include "twaccountmeego.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const QString ServiceType = QStringLiteral("social");
const QString TwitterProvider = QStringLiteral("twitter");
const QString FacebookProvider = QStringLiteral("facebook");
const QString TwitterService = QStringLiteral("twitter-microblog");
const QString FacebookService = QStringLiteral("facebook-im");
const QString EventsKey = QStringLiteral("events");

// The notification settings the control panel reads; the last two are never
// stored, so they take libaccounts' slow path for absent keys.
const QStringList NotificationKeys = {
    QStringLiteral("tw-notif-main"),    QStringLiteral("tw-notif-msg"),
    QStringLiteral("tw-notif-mention"), QStringLiteral("tw-notif-followed"),
    QStringLiteral("tw-notif-anyone"),
};
const int StoredNotificationKeys = 3;

const int FacebookAccounts = 5;

// Keeps the compiler from dropping the bare reads.
volatile unsigned sink = 0;

// ---------------------------------------------------------------------------
// The account stores

// A varied store: some Twitter accounts are disabled or lack "events", which
// both the adapter and the bare loop have to cope with.
void addTwitter(BenchStore &store, int count)
{
    const Accounts::Service service = store.service(TwitterService);
    store.add(TwitterProvider, count, [&service](Accounts::Account &account, int n) {
        account.setDisplayName(QStringLiteral("tw-%1").arg(n));
        account.selectService();
        account.setEnabled(n % 7 != 3);
        if (n % 10 != 5)
            account.setValue(EventsKey, n % 4 != 1);
        for (int k = 0; k < StoredNotificationKeys; ++k)
            account.setValue(NotificationKeys[k], k != 1);
        account.selectService(service);
        account.setEnabled(n % 5 != 2);
    });
}

void addFacebook(BenchStore &store, int count)
{
    const Accounts::Service service = store.service(FacebookService);
    store.add(FacebookProvider, count, [&service](Accounts::Account &account, int n) {
        account.setDisplayName(QStringLiteral("fb-%1").arg(n));
        account.setEnabled(true);
        account.setValue(EventsKey, true);
        account.selectService(service);
        account.setEnabled(true);
    });
}

// ---------------------------------------------------------------------------
// The two sides

// Our path: the adapter as the applets create and drop it.
Q_NEVER_INLINE void constructAdapter()
{
    auto *adapter = new TwMeego::TwAccountMeego;
    delete adapter;
}

// The same lookup and state reads, straight on libaccounts-qt.
Q_NEVER_INLINE void bareLookup()
{
    auto *manager = new Accounts::Manager(ServiceType);
    unsigned states = 0;
    const Accounts::AccountIdList ids = manager->accountList();
    for (Accounts::AccountId id : ids) {
        Accounts::Account *account = manager->account(id);
        if (!account)
            continue;
        if (account->providerName() != TwitterProvider)
            continue;
        account->selectService();
        states += account->enabled();
        const Accounts::ServiceList services = account->services(ServiceType);
        if (!services.isEmpty()) {
            account->selectService(services.first());
            states += account->enabled();
        }
        account->selectService();
        if (account->contains(EventsKey))
            states += account->valueAsBool(EventsKey, true);
    }
    sink = sink + states;
    delete manager;
}

// The account the adapter takes: the last Twitter account of the typed list.
Accounts::Account *lastTwitterAccount(Accounts::Manager *manager)
{
    Accounts::Account *last = nullptr;
    for (Accounts::AccountId id : manager->accountList()) {
        Accounts::Account *account = manager->account(id);
        if (account && account->providerName() == TwitterProvider)
            last = account;
    }
    return last;
}

// Both sides must answer the same before their timings mean anything.
bool sameAnswers(TwMeego::TwAccountMeego &adapter, Accounts::Account *account)
{
    if (!adapter.hasValidAccount() || adapter.accountName() != account->displayName())
        return false;
    account->selectService();
    const QMap<QString, bool> ours = adapter.getSettings(NotificationKeys);
    for (const QString &key : NotificationKeys)
        if (ours.value(key) != account->valueAsBool(key, true))
            return false;
    return ours.size() == NotificationKeys.size();
}

bool sameAnswers(int accounts)
{
    TwMeego::TwAccountMeego adapter;
    Accounts::Manager manager(ServiceType);
    Accounts::Account *account = lastTwitterAccount(&manager);
    if (account && sameAnswers(adapter, account))
        return true;
    std::fprintf(stderr, "the adapter and the bare calls disagree with %d accounts\n", accounts);
    return false;
}

// ---------------------------------------------------------------------------

// Every store of this benchmark: \a accounts Twitter accounts, after a few of
// Facebook, which the typed list leaves out.
void fillStore(BenchStore &store, int accounts)
{
    addFacebook(store, FacebookAccounts);
    addTwitter(store, accounts);
}

} // namespace

int main(int argc, char **argv)
{
    Sandbox sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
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

    printAccountHeader("Twitter account adapter (TwMeego::TwAccountMeego) vs bare libaccounts-qt",
                       sandbox.rootPath());

    StoreSizes sizes;
    const bool agree = sizes.prepare(
        sandbox.rootPath(), options.quick, fillStore,
        [](BenchStore &store, int accounts) {
            return QStringLiteral("store with %1 Twitter + %2 Facebook accounts, Manager(\"social\") lists %3")
                .arg(accounts, 4)
                .arg(FacebookAccounts)
                .arg(store.typedList(ServiceType).size());
        },
        [](int accounts) { return sameAnswers(accounts); });
    if (!agree)
        return 1;

    // --- construction + destruction -----------------------------------------
    sizes.measure(constructAdapter, bareLookup);
    std::printf("\nConstruction + destruction: the adapter vs Manager(\"social\"), accountList,\n"
                "account(id) + providerName for each, 3 state reads per Twitter account, delete\n");
    sizes.print("twitter", "Twitter");

    // --- getSettings ----------------------------------------------------------
    sizes.largest().store->use();
    TwMeego::TwAccountMeego adapter;
    Accounts::Manager manager(ServiceType);
    Accounts::Account *account = lastTwitterAccount(&manager);
    if (!account || !sameAnswers(adapter, account))
        return 1;
    const PairedSamples settings = measureSettings(
        [&] { return int(adapter.getSettings(NotificationKeys).size()); }, account, NotificationKeys,
        StoredNotificationKeys, sizes.largest().accounts, "Twitter", options.quick);

    // For scale: one stored and one absent key, bare.
    PairedSamples keys;
    pairedRounds(
        keys, settingsSamples(options.quick), 20,
        [&] {
            for (int i = 0; i < SettingsCallsPerSample; ++i)
                sink = sink + account->valueAsBool(NotificationKeys.first(), true);
        },
        [&] {
            for (int i = 0; i < SettingsCallsPerSample; ++i)
                sink = sink + account->valueAsBool(NotificationKeys.last(), true);
        });
    std::printf("  bare valueAsBool alone: stored key %.3f us, absent key %.3f us\n",
                keys.oursMedian() / SettingsCallsPerSample / 1e3, keys.bareMedian() / SettingsCallsPerSample / 1e3);

    printVerdict(sizes, settings);
    return 0;
}
