#include "accountbench.h"

#include "quietlog.h"
#include "timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the compiler from dropping the bare reads.
volatile unsigned sink = 0;

double elapsedNs(const std::function<void()> &work)
{
    const auto start = Timing::Clock::now();
    work();
    return Timing::nsSince(start);
}

} // namespace

double PairedSamples::oursMedian() const
{
    return Timing::median(ours);
}

double PairedSamples::bareMedian() const
{
    return Timing::median(bare);
}

double PairedSamples::pairedRatio() const
{
    return Timing::median(ratios);
}

void pairedRounds(PairedSamples &samples, int rounds, int warmup, const std::function<void()> &ours,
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

bool AccountBenchOptions::parse(int argc, char **argv)
{
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else if (!std::strncmp(argv[i], "--profile=", 10))
            profiled = QString::fromLatin1(argv[i] + 10);
        else if (!std::strncmp(argv[i], "--accounts=", 11))
            profiledAccounts = std::atoi(argv[i] + 11);
        else
            usage = true;
    }
    if (!profiled.isEmpty() && profiled != QLatin1String("ours") && profiled != QLatin1String("bare"))
        usage = true;
    if (usage || profiledAccounts < 1) {
        std::fprintf(stderr, "usage: %s [--quick | --profile=ours|bare [--accounts=N]]\n", argv[0]);
        return false;
    }
    return true;
}

void printAccountHeader(const char *title, const QString &root)
{
    std::printf("%s\n", title);
    std::printf("sandbox %s, %d CPUs; times are medians, ours and bare alternate in every round\n",
                qPrintable(root), QThread::idealThreadCount());
    std::printf("Qt debug/info/warning messages are dropped by a message handler for the whole run:\n"
                "the adapter still builds its log lines, nothing is written to the terminal.\n"
                "ours/bare is the ratio of the medians; (paired) the median of the ratios of the\n"
                "rounds.\n\n");
    std::fflush(stdout);
}

int profileConstruction(const QString &root, const AccountBenchOptions &options,
                        const std::function<void(BenchStore &, int)> &fill, const std::function<void()> &ours,
                        const std::function<void()> &bare)
{
    BenchStore store(root + QStringLiteral("/store-profile"));
    fill(store, options.profiledAccounts);
    const bool profileOurs = options.profiled == QLatin1String("ours");
    for (int i = 0; i < 20; ++i) {
        if (profileOurs)
            ours();
        else
            bare();
        QCoreApplication::processEvents();
    }
    std::printf("profiled %s: 20 constructions with %d accounts\n", qPrintable(options.profiled),
                options.profiledAccounts);
    return 0;
}

// ---------------------------------------------------------------------------

BenchStore::BenchStore(const QString &directory) : directory(directory)
{
    QDir().mkpath(directory);
    use();
    manager.reset(new Accounts::Manager());
    // Typed account lists join on the Services table, filled by this.
    manager->serviceList();
}

BenchStore::~BenchStore() = default;

void BenchStore::use() const
{
    qputenv("ACCOUNTS", QFile::encodeName(directory));
}

void BenchStore::add(const QString &provider, int count,
                     const std::function<void(Accounts::Account &, int)> &fill)
{
    int &number = added[provider];
    for (int i = 0; i < count; ++i, ++number) {
        std::unique_ptr<Accounts::Account> account(manager->createAccount(provider));
        fill(*account, number);
        account->selectService();
        account->syncAndBlock();
    }
}

Accounts::Service BenchStore::service(const QString &name) const
{
    return manager->service(name);
}

int BenchStore::totalCount() const
{
    return manager->accountList().size();
}

Accounts::AccountIdList BenchStore::typedList(const QString &serviceType) const
{
    use();
    return Accounts::Manager(serviceType).accountList();
}

// ---------------------------------------------------------------------------

bool StoreSizes::prepare(const QString &root, bool quick, const std::function<void(BenchStore &, int)> &fill,
                         const std::function<QString(BenchStore &, int)> &describe,
                         const std::function<bool(int)> &check)
{
    for (int accounts : {1, 100, 1000}) {
        const int rounds = accounts <= 1 ? 1000 : accounts <= 100 ? 200 : 60;
        Size size{accounts, (quick ? rounds / 5 : rounds) / Passes, nullptr, {}};
        size.store.reset(new BenchStore(root + QStringLiteral("/store-%1").arg(accounts)));
        const auto fillStart = Timing::Clock::now();
        fill(*size.store, accounts);
        const double fillMs = Timing::nsSince(fillStart) / 1e6;
        std::printf("%s; filled in %4.0f ms\n", qPrintable(describe(*size.store, accounts)), fillMs);
        QCoreApplication::processEvents();
        if (!check(accounts))
            return false;
        all.push_back(std::move(size));
    }
    return true;
}

void StoreSizes::measure(const std::function<void()> &ours, const std::function<void()> &bare)
{
    for (int pass = 0; pass < Passes; ++pass) {
        for (Size &size : all) {
            size.store->use();
            pairedRounds(size.samples, size.roundsPerPass, 2, ours, bare);
        }
    }
}

void StoreSizes::print(const char *column, const char *noun) const
{
    std::printf("%8s %9s %7s %11s %11s %10s %9s %13s %13s\n", column, "in store", "rounds", "ours (ms)",
                "bare (ms)", "ours/bare", "(paired)", "ours/acct us", "bare/acct us");
    for (const Size &size : all) {
        const PairedSamples &s = size.samples;
        std::printf("%8d %9d %7d %11.3f %11.3f %9.3fx %8.3fx %13.2f %13.2f\n", size.accounts,
                    size.store->totalCount(), s.rounds(), s.oursMedian() / 1e6, s.bareMedian() / 1e6,
                    s.ratio(), s.pairedRatio(), s.oursMedian() / 1e3 / size.accounts,
                    s.bareMedian() / 1e3 / size.accounts);
    }

    // Cost of each further account: from 1 to 100, and from 100 to 1000.
    const PairedSamples &t1 = all[0].samples, &t100 = all[1].samples, &t1000 = all[2].samples;
    auto marginal = [](const PairedSamples &from, const PairedSamples &to, int accounts, bool ours) {
        const double a = ours ? from.oursMedian() : from.bareMedian();
        const double b = ours ? to.oursMedian() : to.bareMedian();
        return (b - a) / accounts / 1e3;
    };
    std::printf("\nLinearity: cost of each further %s account (us)\n", noun);
    for (bool ours : {true, false}) {
        const double low = marginal(t1, t100, 99, ours);
        const double high = marginal(t100, t1000, 900, ours);
        std::printf("  %-4s  1->100: %7.2f   100->1000: %7.2f   (100->1000)/(1->100) = %.2f -> %s\n",
                    ours ? "ours" : "bare", low, high, high / low,
                    std::abs(high / low - 1) <= 0.25 ? "linear (within 25%)" : "NOT linear");
    }
}

bool StoreSizes::verdict(double target) const
{
    bool within = true;
    for (const Size &size : all) {
        const double ratio = size.samples.ratio();
        within = within && ratio <= target;
        std::printf("  construction, %4d accounts: %.3fx %s\n", size.accounts, ratio,
                    ratio <= target ? "ok" : "OVER");
    }
    return within;
}

// ---------------------------------------------------------------------------

PairedSamples measureSettings(const std::function<int()> &getSettings, Accounts::Account *account,
                              const QStringList &keys, int storedKeys, int accounts, const char *noun,
                              bool quick)
{
    account->selectService();
    PairedSamples settings;
    pairedRounds(
        settings, settingsSamples(quick), 20,
        [&] {
            for (int i = 0; i < SettingsCallsPerSample; ++i)
                sink = sink + getSettings();
        },
        [&] {
            for (int i = 0; i < SettingsCallsPerSample; ++i) {
                unsigned on = 0;
                for (const QString &key : keys)
                    on += account->valueAsBool(key, true);
                sink = sink + on;
            }
        });

    std::printf("\ngetSettings of %d keys (%d stored, %d absent) on a loaded account, %d %s accounts"
                " in the store;\nbare: valueAsBool(key, true) for each key\n",
                int(keys.size()), storedKeys, int(keys.size()) - storedKeys, accounts, noun);
    std::printf("%8s %11s %11s %10s %9s\n", "samples", "ours (us)", "bare (us)", "ours/bare", "(paired)");
    std::printf("%8d %11.3f %11.3f %9.3fx %8.3fx   (per call; %d calls per sample)\n", settings.rounds(),
                settings.oursMedian() / SettingsCallsPerSample / 1e3,
                settings.bareMedian() / SettingsCallsPerSample / 1e3, settings.ratio(), settings.pairedRatio(),
                SettingsCallsPerSample);
    return settings;
}

void printVerdict(const StoreSizes &sizes, const PairedSamples &settings)
{
    const double target = 1.2;
    std::printf("\nTarget ours/bare <= %.2f:\n", target);
    bool within = sizes.verdict(target);
    within = within && settings.ratio() <= target;
    std::printf("  getSettings:                 %.3fx %s\n", settings.ratio(),
                settings.ratio() <= target ? "ok" : "OVER");
    std::printf("%s; %lu log messages dropped\n", within ? "all within the target" : "OVER the target",
                QuietLog::dropped());
}
