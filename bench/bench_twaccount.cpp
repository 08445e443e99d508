// The start of the Twitter account adapter against the least libaccounts-qt
// work that gives the same answer, side by side in one run, in stores of 1 to
// 10,000 Twitter accounts.
//
// --profile=ours|bare runs one side in one store of --accounts N (1000), for
// callgrind collecting only the timed side:
//   valgrind --tool=callgrind --toggle-collect='*startAdapter*'
//            --toggle-collect='*bareStart*' bench_twaccount --profile=ours
//
// A start is what a client does first: construct the adapter, ask
// hasValidAccount(), the three cached states and getSettings() of the five
// notification keys, then delete it. The adapter takes the last Twitter
// account of Manager("social")'s list; libaccounts lists the newest account
// first, so that is the oldest Twitter account, and its answer is made unique
// in the store so that both sides are seen to find it.
//
// Everything runs inside a private Sandbox: its own session bus and empty
// account stores, filled in-process before the timing starts.

#include "bench.h"
#include "storesizes.h"
#include "twaccountmeego.h"

#include <QStringList>

namespace {

const char About[] =
    "Twitter account adapter (TwMeego::TwAccountMeego) start vs bare libaccounts-qt\n"
    "A start: the adapter made, hasValidAccount, the three states, getSettings of five keys, deleted;\n"
    "against the least libaccounts-qt work giving the same answer, in stores of 1 to 10,000 accounts.";

const QString ServiceType = QStringLiteral("social");
const QString TwitterProvider = QStringLiteral("twitter");
const QString FacebookProvider = QStringLiteral("facebook");
const QString TwitterService = QStringLiteral("twitter-microblog");
const QString FacebookService = QStringLiteral("facebook-im");
const QString EventsKey = QStringLiteral("events");

const QStringList NotificationKeys = {
    QStringLiteral("tw-notif-main"),    QStringLiteral("tw-notif-msg"),
    QStringLiteral("tw-notif-mention"), QStringLiteral("tw-notif-followed"),
    QStringLiteral("tw-notif-anyone"),
};

// The settings of the account the adapter takes: the last two are never
// stored, so both sides take libaccounts' slow path for absent keys, and only
// this account has "tw-notif-msg" off.
const bool ChosenSettings[] = {true, false, true, true, true};
const int ChosenStoredSettings = 3;

// Accounts of another service type, which the typed list leaves out.
const int FacebookAccounts = 5;

// A start's answer, one bit each.
const unsigned Valid = 1, GlobalOn = 2, ContactOn = 4, EventOn = 8, FirstSetting = 16;

// ---------------------------------------------------------------------------
// The account stores

// A varied store: some Twitter accounts are disabled, have their service off,
// lack "events" or some of the keys. The chosen one, number 0, is enabled,
// its service off, without "events".
void addTwitter(BenchStore &store, int count)
{
    const Accounts::Service service = store.service(TwitterService);
    store.add(TwitterProvider, count, [&service](Accounts::Account &account, int n) {
        account.setDisplayName(QStringLiteral("tw-%1").arg(n));
        account.selectService();
        account.setEnabled(n % 7 != 3);
        if (n % 10 != 0)
            account.setValue(EventsKey, n % 4 != 1);
        for (int k = 0; k < NotificationKeys.size(); ++k) {
            if (n == 0 && k < ChosenStoredSettings)
                account.setValue(NotificationKeys[k], ChosenSettings[k]);
            else if (n != 0 && (n + k) % 3 != 0)
                account.setValue(NotificationKeys[k], k == 1 || (n + k) % 2 == 0);
        }
        account.selectService(service);
        account.setEnabled(n % 5 != 0);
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

// Every store of this benchmark: \a accounts Twitter accounts, after a few of
// Facebook, which the typed list leaves out.
void fillStore(BenchStore &store, int accounts)
{
    addFacebook(store, FacebookAccounts);
    addTwitter(store, accounts);
}

unsigned chosenAnswer()
{
    unsigned answer = Valid | GlobalOn;
    for (int k = 0; k < NotificationKeys.size(); ++k)
        answer |= ChosenSettings[k] ? FirstSetting << k : 0;
    return answer;
}

// ---------------------------------------------------------------------------
// The two sides

// Our path: the adapter as a client starts it.
Q_NEVER_INLINE unsigned startAdapter()
{
    auto *adapter = new TwMeego::TwAccountMeego;
    unsigned answer = 0;
    if (adapter->hasValidAccount()) {
        answer = Valid;
        answer |= adapter->isAccountServicetypeEnabled(TwServiceType::Global) ? GlobalOn : 0;
        answer |= adapter->isAccountServicetypeEnabled(TwServiceType::Contact) ? ContactOn : 0;
        answer |= adapter->isAccountServicetypeEnabled(TwServiceType::Event) ? EventOn : 0;
        const QMap<QString, bool> settings = adapter->getSettings(NotificationKeys);
        for (int k = 0; k < NotificationKeys.size(); ++k)
            answer |= settings.value(NotificationKeys[k]) ? FirstSetting << k : 0;
    }
    delete adapter;
    return answer;
}

// The least work for the same answer, the account taken as a plain program
// takes it: a Manager of no particular type (a typed one costs more to make
// and to load accounts with), the accounts of the service type, from the end
// the first Twitter one; its three states and five keys.
Q_NEVER_INLINE unsigned bareStart()
{
    auto *manager = new Accounts::Manager;
    unsigned answer = 0;
    const Accounts::AccountIdList ids = manager->accountList(ServiceType);
    for (auto id = ids.crbegin(); id != ids.crend(); ++id) {
        Accounts::Account *account = manager->account(*id);
        if (!account || account->providerName() != TwitterProvider)
            continue;
        // A freshly loaded account has its global scope selected: the global
        // reads come first, the service's flag last.
        answer = Valid;
        answer |= account->enabled() ? GlobalOn : 0;
        answer |= account->valueAsBool(EventsKey, false) ? EventOn : 0;
        for (int k = 0; k < NotificationKeys.size(); ++k)
            answer |= account->valueAsBool(NotificationKeys[k], true) ? FirstSetting << k : 0;
        const Accounts::ServiceList services = account->services(ServiceType);
        if (!services.isEmpty()) {
            account->selectService(services.first());
            answer |= account->enabled() ? ContactOn : 0;
        }
        break;
    }
    delete manager;
    return answer;
}

void run(Bench &bench)
{
    StoreSizes sizes(bench);
    sizes.prepare(fillStore, [](BenchStore &store, int accounts) {
        return QStringLiteral("store with %1 Twitter + %2 Facebook accounts, Manager(\"social\") lists %3")
            .arg(accounts, 5)
            .arg(FacebookAccounts)
            .arg(store.typedList(ServiceType).size(), 5);
    });
    sizes.agree(startAdapter, bareStart, chosenAnswer());
    sizes.measure(startAdapter, bareStart);
    std::printf("\nours: the adapter made, hasValidAccount, the three states, getSettings of %d keys, deleted\n"
                "bare: Manager(), accountList(\"social\") walked from its end to the first Twitter account,\n"
                "      its three states and valueAsBool(key, true) of each key, the Manager deleted\n",
                int(NotificationKeys.size()));
    sizes.report("twitter", Goal::atMost(1.2));
}

} // namespace

BENCH_MAIN(About, Bench::Sandboxed, StoreSizes::declare, run)
