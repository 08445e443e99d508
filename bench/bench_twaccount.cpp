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

#include "quietlog.h"
#include "sandbox.h"
#include "timing.h"
#include "twaccountmeego.h"

#include <Accounts/Account>
#include <Accounts/Manager>
#include <Accounts/Service>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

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

using Clock = Timing::Clock;

double elapsedNs(const std::function<void()> &work)
{
    const auto start = Clock::now();
    work();
    return Timing::nsSince(start);
}

// Timings of both sides, gathered over one or more runs of pairedRounds().
struct Samples
{
    std::vector<double> ours, bare, ratios; // ns, ns, ours/bare of the same round

    int rounds() const { return int(ours.size()); }
    double oursMedian() const { return Timing::median(ours); }
    double bareMedian() const { return Timing::median(bare); }
    double ratio() const { return oursMedian() / bareMedian(); }
    double pairedRatio() const { return Timing::median(ratios); }
};

// Runs both sides alternately, ours first in even rounds and bare first in odd
// ones, so that drift and cache warmth affect both the same way. Events the
// store queued for this process are delivered between rounds, untimed.
void pairedRounds(Samples &samples, int rounds, int warmup, const std::function<void()> &ours,
                  const std::function<void()> &bare)
{
    for (int i = 0; i < warmup; ++i) {
        ours();
        bare();
        QCoreApplication::processEvents();
    }
    for (int round = 0; round < rounds; ++round) {
        double o, b;
        if (round % 2 == 0) {
            o = elapsedNs(ours);
            b = elapsedNs(bare);
        } else {
            b = elapsedNs(bare);
            o = elapsedNs(ours);
        }
        samples.ours.push_back(o);
        samples.bare.push_back(b);
        samples.ratios.push_back(o / b);
        QCoreApplication::processEvents();
    }
}

// ---------------------------------------------------------------------------
// The account stores

// One account store of its own directory. libaccounts-glib reads $ACCOUNTS
// whenever a Manager is constructed, so use() switches every Manager made
// afterwards, the adapter's included, to this store.
class Store
{
public:
    explicit Store(const QString &directory) : directory(directory)
    {
        QDir().mkpath(directory);
        use();
        manager.reset(new Accounts::Manager());
        // Typed account lists join on the Services table, filled by this.
        manager->serviceList();
    }

    void use() const { qputenv("ACCOUNTS", QFile::encodeName(directory)); }

    void addTwitter(int count)
    {
        const Accounts::Service service = manager->service(TwitterService);
        for (int i = 0; i < count; ++i, ++twitter) {
            Accounts::Account *account = manager->createAccount(TwitterProvider);
            account->setDisplayName(QStringLiteral("tw-%1").arg(twitter));
            // A varied store: some accounts are disabled or lack "events",
            // which both the adapter and the bare loop have to cope with.
            account->selectService();
            account->setEnabled(twitter % 7 != 3);
            if (twitter % 10 != 5)
                account->setValue(EventsKey, twitter % 4 != 1);
            for (int k = 0; k < StoredNotificationKeys; ++k)
                account->setValue(NotificationKeys[k], k != 1);
            account->selectService(service);
            account->setEnabled(twitter % 5 != 2);
            account->selectService();
            account->syncAndBlock();
            delete account;
        }
    }

    void addFacebook(int count)
    {
        const Accounts::Service service = manager->service(FacebookService);
        for (int i = 0; i < count; ++i) {
            Accounts::Account *account = manager->createAccount(FacebookProvider);
            account->setDisplayName(QStringLiteral("fb-%1").arg(i));
            account->setEnabled(true);
            account->setValue(EventsKey, true);
            account->selectService(service);
            account->setEnabled(true);
            account->selectService();
            account->syncAndBlock();
            delete account;
        }
    }

    int twitterCount() const { return twitter; }
    int totalCount() const { return manager->accountList().size(); }
    int typedCount() const
    {
        use();
        return Accounts::Manager(ServiceType).accountList().size();
    }

private:
    QString directory;
    std::unique_ptr<Accounts::Manager> manager;
    int twitter = 0;
};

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

int profile(const QString &root, const QString &side, int accounts)
{
    Store store(root + QStringLiteral("/store-profile"));
    store.addFacebook(FacebookAccounts);
    store.addTwitter(accounts);
    const bool ours = side == QLatin1String("ours");
    for (int i = 0; i < 20; ++i) {
        if (ours)
            constructAdapter();
        else
            bareLookup();
        QCoreApplication::processEvents();
    }
    std::printf("profiled %s: 20 constructions with %d Twitter accounts\n", qPrintable(side),
                accounts);
    return 0;
}

struct Size
{
    int accounts;
    int roundsPerPass;
    std::unique_ptr<Store> store;
    Samples samples;
};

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

    bool quickRun = false;
    QString profiled;
    int profiledAccounts = 1000;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick")) {
            quickRun = true;
        } else if (!std::strncmp(argv[i], "--profile=", 10)) {
            profiled = QString::fromLatin1(argv[i] + 10);
        } else if (!std::strncmp(argv[i], "--accounts=", 11)) {
            profiledAccounts = std::atoi(argv[i] + 11);
        } else {
            profiled = QStringLiteral("?");
        }
    }
    if (!profiled.isEmpty()) {
        if ((profiled != QLatin1String("ours") && profiled != QLatin1String("bare"))
            || profiledAccounts < 1) {
            std::fprintf(stderr, "usage: %s [--quick | --profile=ours|bare [--accounts=N]]\n",
                         argv[0]);
            return 2;
        }
        return profile(sandbox.rootPath(), profiled, profiledAccounts);
    }

    std::printf("Twitter account adapter (TwMeego::TwAccountMeego) vs bare libaccounts-qt\n");
    std::printf("sandbox %s, %d CPUs; times are medians, ours and bare alternate in every round\n",
                qPrintable(sandbox.rootPath()), QThread::idealThreadCount());
    std::printf("Qt debug/info/warning messages are dropped by a message handler for the whole run:\n"
                "the adapter still builds its log lines, nothing is written to the terminal.\n"
                "ours/bare is the ratio of the medians; (paired) the median of the ratios of the\n"
                "rounds.\n\n");
    std::fflush(stdout);

    // One store per size, so that the sizes can be measured in turns: drift
    // of a shared machine then spreads over all of them, which keeps the
    // per-account costs of different sizes comparable.
    const int passes = 5;
    std::vector<Size> sizes;
    for (int accounts : {1, 100, 1000}) {
        const int rounds = accounts <= 1 ? 1000 : accounts <= 100 ? 200 : 60;
        Size size{accounts, (quickRun ? rounds / 5 : rounds) / passes, nullptr, {}};
        size.store.reset(new Store(sandbox.rootPath() + QStringLiteral("/store-%1").arg(accounts)));
        const auto fillStart = Clock::now();
        size.store->addFacebook(FacebookAccounts);
        size.store->addTwitter(accounts);
        const double fillMs =
            std::chrono::duration<double, std::milli>(Clock::now() - fillStart).count();
        std::printf("store with %4d Twitter + %d Facebook accounts filled in %4.0f ms;"
                    " Manager(\"social\") lists %d\n",
                    accounts, FacebookAccounts, fillMs, size.store->typedCount());
        QCoreApplication::processEvents();
        if (!sameAnswers(accounts))
            return 1;
        sizes.push_back(std::move(size));
    }

    // --- construction + destruction -----------------------------------------
    for (int pass = 0; pass < passes; ++pass) {
        for (Size &size : sizes) {
            size.store->use();
            pairedRounds(size.samples, size.roundsPerPass, 2, constructAdapter, bareLookup);
        }
    }

    std::printf("\nConstruction + destruction: the adapter vs Manager(\"social\"), accountList,\n"
                "account(id) + providerName for each, 3 state reads per Twitter account, delete\n");
    std::printf("%8s %9s %7s %11s %11s %10s %9s %13s %13s\n", "twitter", "in store", "rounds",
                "ours (ms)", "bare (ms)", "ours/bare", "(paired)", "ours/acct us", "bare/acct us");
    for (const Size &size : sizes) {
        const Samples &s = size.samples;
        std::printf("%8d %9d %7d %11.3f %11.3f %9.3fx %8.3fx %13.2f %13.2f\n", size.accounts,
                    size.store->totalCount(), s.rounds(), s.oursMedian() / 1e6,
                    s.bareMedian() / 1e6, s.ratio(), s.pairedRatio(),
                    s.oursMedian() / 1e3 / size.accounts, s.bareMedian() / 1e3 / size.accounts);
    }

    // Cost of each further account: from 1 to 100, and from 100 to 1000.
    const Samples &t1 = sizes[0].samples, &t100 = sizes[1].samples, &t1000 = sizes[2].samples;
    auto marginal = [](const Samples &from, const Samples &to, int accounts, bool ours) {
        const double a = ours ? from.oursMedian() : from.bareMedian();
        const double b = ours ? to.oursMedian() : to.bareMedian();
        return (b - a) / accounts / 1e3;
    };
    std::printf("\nLinearity: cost of each further Twitter account (us)\n");
    for (bool ours : {true, false}) {
        const double low = marginal(t1, t100, 99, ours);
        const double high = marginal(t100, t1000, 900, ours);
        std::printf("  %-4s  1->100: %7.2f   100->1000: %7.2f   (100->1000)/(1->100) = %.2f -> %s\n",
                    ours ? "ours" : "bare", low, high, high / low,
                    std::abs(high / low - 1) <= 0.25 ? "linear (within 25%)" : "NOT linear");
    }

    // --- getSettings ----------------------------------------------------------
    Store &largest = *sizes.back().store;
    largest.use();
    const int callsPerSample = 100;
    const int samples = quickRun ? 100 : 500;
    TwMeego::TwAccountMeego adapter;
    Accounts::Manager manager(ServiceType);
    Accounts::Account *account = lastTwitterAccount(&manager);
    if (!account || !sameAnswers(adapter, account))
        return 1;
    account->selectService();
    Samples settings;
    pairedRounds(
        settings, samples, 20,
        [&] {
            for (int i = 0; i < callsPerSample; ++i)
                sink = sink + adapter.getSettings(NotificationKeys).size();
        },
        [&] {
            for (int i = 0; i < callsPerSample; ++i) {
                unsigned on = 0;
                for (const QString &key : NotificationKeys)
                    on += account->valueAsBool(key, true);
                sink = sink + on;
            }
        });
    // For scale: one stored and one absent key, bare.
    Samples keys;
    pairedRounds(
        keys, samples, 20,
        [&] {
            for (int i = 0; i < callsPerSample; ++i)
                sink = sink + account->valueAsBool(NotificationKeys.first(), true);
        },
        [&] {
            for (int i = 0; i < callsPerSample; ++i)
                sink = sink + account->valueAsBool(NotificationKeys.last(), true);
        });

    std::printf("\ngetSettings of %d keys (%d stored, %d absent) on a loaded account, %d Twitter"
                " accounts in the store;\nbare: valueAsBool(key, true) for each key\n",
                int(NotificationKeys.size()), StoredNotificationKeys,
                int(NotificationKeys.size()) - StoredNotificationKeys, largest.twitterCount());
    std::printf("%8s %11s %11s %10s %9s\n", "samples", "ours (us)", "bare (us)", "ours/bare",
                "(paired)");
    std::printf("%8d %11.3f %11.3f %9.3fx %8.3fx   (per call; %d calls per sample)\n",
                settings.rounds(), settings.oursMedian() / callsPerSample / 1e3,
                settings.bareMedian() / callsPerSample / 1e3, settings.ratio(),
                settings.pairedRatio(), callsPerSample);
    std::printf("  bare valueAsBool alone: stored key %.3f us, absent key %.3f us\n",
                keys.oursMedian() / callsPerSample / 1e3, keys.bareMedian() / callsPerSample / 1e3);

    // --- verdict ----------------------------------------------------------------
    const double target = 1.2;
    bool within = settings.ratio() <= target;
    std::printf("\nTarget ours/bare <= %.2f:\n", target);
    for (const Size &size : sizes) {
        const double ratio = size.samples.ratio();
        within = within && ratio <= target;
        std::printf("  construction, %4d accounts: %.3fx %s\n", size.accounts, ratio,
                    ratio <= target ? "ok" : "OVER");
    }
    std::printf("  getSettings:                 %.3fx %s\n", settings.ratio(),
                settings.ratio() <= target ? "ok" : "OVER");
    std::printf("%s; %lu log messages dropped\n",
                within ? "all within the target" : "OVER the target", QuietLog::dropped());
    return 0;
}
