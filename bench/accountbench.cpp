/*
 * Times an adapter's own path ("ours") against a bare libaccounts baseline, both given as
 * functions that return their answer. pairedRounds runs the two sides in alternating order and
 * records each round's times and their ratio in PairedSamples, which reduces them to medians.
 * BenchStore points every Manager made after its use() at a directory of its own. StoreSizes
 * builds one filled store per size in prepare, checks in agree that both sides give the expected
 * answer, then measure cycles through all stores for several passes, and print writes the table.
 */
#include "accountbench.h"

#include "quietlog.h"
#include "timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the compiler from dropping the answers.
volatile unsigned sink = 0;

// Elapsed time of one call, in nanoseconds on the shared Timing clock; each side of a round is
// timed separately through this.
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
    // Warm-up rounds run both sides untimed and keep nothing.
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
        // Events posted by this round's Managers are handled here, after both timings, so they are
        // not delivered inside the next round's timing.
        QCoreApplication::processEvents();
    }
}

// ---------------------------------------------------------------------------

bool AccountBenchOptions::parse(int argc, char **argv)
{
    // An unknown argument only marks the usage error; the remaining arguments are still read. The
    // prefix lengths 10 and 11 are those of "--profile=" and "--accounts=", so the value is what
    // follows them.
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
    // atoi gives 0 for a value that is not a number, so "--accounts=x" fails here like
    // "--accounts=0".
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

Accounts::Manager *bareManager(const QString &serviceType)
{
    // Kept for the whole process: the first Manager of a type lists its services and later ones of
    // the same type skip it.
    static QSet<QString> listedTypes;
    auto *manager = new Accounts::Manager(serviceType);
    if (!listedTypes.contains(serviceType)) {
        manager->serviceList();
        listedTypes.insert(serviceType);
    }
    return manager;
}

int profileStart(const QString &root, const AccountBenchOptions &options,
                 const std::function<void(BenchStore &, int)> &fill, const AccountSide &ours,
                 const AccountSide &bare)
{
    BenchStore store(root + QStringLiteral("/store-profile"));
    fill(store, options.profiledAccounts);
    // Any value other than "ours" selects the bare side; parse has already limited it to "ours" or
    // "bare".
    const AccountSide &side = options.profiled == QLatin1String("ours") ? ours : bare;
    for (int i = 0; i < 20; ++i) {
        sink = sink + side();
        QCoreApplication::processEvents();
    }
    std::printf("profiled %s: 20 starts with %d accounts\n", qPrintable(options.profiled),
                options.profiledAccounts);
    return 0;
}

// ---------------------------------------------------------------------------

BenchStore::BenchStore(const QString &directory) : directory(directory)
{
    QDir().mkpath(directory);
    // Must come before the Manager is made, since the Manager reads $ACCOUNTS when it is
    // constructed.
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

bool BenchStore::add(const QString &provider, int count,
                     const std::function<void(Accounts::Account &, int)> &fill)
{
    // libaccounts writes each account in a transaction and a bus signal of
    // its own, with no way to batch them: starting many asynchronous writes
    // before waiting is no faster than waiting for each.
    int &number = added[provider];
    bool ok = true;
    for (int i = 0; i < count; ++i, ++number) {
        std::unique_ptr<Accounts::Account> account(manager->createAccount(provider));
        fill(*account, number);
        account->selectService();
        // The sync comes first, so accounts after a failed one are still written; a single message
        // is printed at the end.
        ok = account->syncAndBlock() && ok;
    }
    if (!ok)
        std::fprintf(stderr, "the store under %s failed to write %s accounts\n", qPrintable(directory),
                     qPrintable(provider));
    return ok;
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
    // Another store's use() may have changed $ACCOUNTS since; the temporary Manager reads it when
    // it is made.
    use();
    return Accounts::Manager(serviceType).accountList();
}

// ---------------------------------------------------------------------------

void StoreSizes::prepare(const QString &root, bool quick, const std::function<void(BenchStore &, int)> &fill,
                         const std::function<QString(BenchStore &, int)> &describe)
{
    // Rounds per size: seconds each, even for a start that loads every account;
    // at least two per pass, so that either side goes first in every pass.
    const struct
    {
        int accounts, rounds, quickRounds;
    } plan[] = {{1, 500, 50}, {100, 200, 20}, {1000, 60, 10}, {10000, 20, 10}};
    for (const auto &step : plan) {
        const int rounds = quick ? step.quickRounds : step.rounds;
        // Each size's rounds are split evenly over the passes: 500 rounds become 100 per pass, and
        // in a quick run 10 become 2.
        Size size{step.accounts, std::max(1, rounds / Passes), nullptr, {}};
        size.store.reset(new BenchStore(root + QStringLiteral("/store-%1").arg(step.accounts)));
        // The fill time is only printed; it is not part of any sample.
        const auto fillStart = Timing::Clock::now();
        fill(*size.store, step.accounts);
        const double fillMs = Timing::nsSince(fillStart) / 1e6;
        std::printf("%s; filled in %5.0f ms\n", qPrintable(describe(*size.store, step.accounts)), fillMs);
        std::fflush(stdout);
        QCoreApplication::processEvents();
        all.push_back(std::move(size));
    }
}

bool StoreSizes::agree(const AccountSide &ours, const AccountSide &bare, unsigned expected) const
{
    for (const Size &size : all) {
        // Each store is checked in turn; the first mismatch ends the check and is reported in hex.
        size.store->use();
        const unsigned o = ours(), b = bare();
        QCoreApplication::processEvents();
        if (o != expected || b != expected) {
            std::fprintf(stderr, "with %d accounts: ours answers %#x, bare %#x, expected %#x\n", size.accounts,
                         o, b, expected);
            return false;
        }
    }
    return true;
}

void StoreSizes::measure(const AccountSide &ours, const AccountSide &bare)
{
    // Each pass visits every size once, so the samples of each size come from all five passes.
    for (int pass = 0; pass < Passes; ++pass) {
        for (Size &size : all) {
            // Switches $ACCOUNTS so that the Managers both sides create in this size's rounds read
            // this size's store.
            size.store->use();
            pairedRounds(
                size.samples, size.roundsPerPass, 1, [&] { sink = sink + ours(); },
                [&] { sink = sink + bare(); });
        }
    }
}

void StoreSizes::print(const char *noun, double target) const
{
    std::printf("%8s %9s %7s %11s %11s %10s %9s %15s\n", noun, "in store", "rounds", "ours (ms)", "bare (ms)",
                "ours/bare", "(paired)", "above bare/acct");
    bool within = true;
    for (const Size &size : all) {
        const PairedSamples &s = size.samples;
        // The verdict uses the ratio of the medians; the paired ratio is printed only.
        const bool ok = s.ratio() <= target;
        within = within && ok;
        // The last figure is the cost above bare per account in microseconds: ours 3 ms and bare 2
        // ms with 1000 accounts give 1e6 ns / 1e3 / 1000 = 1 us.
        std::printf("%8d %9d %7d %11.3f %11.3f %9.3fx %8.3fx %12.2f us  %s\n", size.accounts,
                    size.store->totalCount(), s.rounds(), s.oursMedian() / 1e6, s.bareMedian() / 1e6, s.ratio(),
                    s.pairedRatio(), (s.oursMedian() - s.bareMedian()) / 1e3 / size.accounts,
                    ok ? "ok" : "OVER");
    }
    std::printf("\nGoal: ours/bare <= %.2fx at every size, and the cost above bare per account flat or\n"
                "falling with the size. %s; %lu log messages dropped\n",
                target, within ? "All sizes within the goal" : "OVER the goal", QuietLog::dropped());
}
