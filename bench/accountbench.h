#pragma once

// What the account benchmarks share: paired rounds of our path and its bare
// baseline, account stores filled in-process, the sweep over store sizes
// that times an adapter's start with 1 to 10,000 accounts in turns, and the
// output's opening lines and verdict.

#include <Accounts/Account>
#include <Accounts/Manager>
#include <Accounts/Service>

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BenchStore;

// Timings of both sides, gathered over one or more runs of pairedRounds().
struct PairedSamples
{
    std::vector<double> ours, bare, ratios; // ns, ns, ours/bare of the same round

    int rounds() const { return int(ours.size()); }
    double oursMedian() const;
    double bareMedian() const;
    double ratio() const { return oursMedian() / bareMedian(); }
    double pairedRatio() const;
};

// Runs both sides alternately, ours first in even rounds and bare first in odd
// ones, so that drift and cache warmth affect both the same way. Events the
// store queued for this process are delivered between rounds, untimed.
void pairedRounds(PairedSamples &samples, int rounds, int warmup, const std::function<void()> &ours,
                  const std::function<void()> &bare);

// The command line of an account benchmark:
//   (none)                      full run
//   --quick                     fewer rounds (a smoke run; numbers are noisier)
//   --profile=ours|bare         only one side's start, 20 times, in a store of
//                               1000 accounts (for callgrind)
//   --accounts=N                with --profile: N accounts instead
struct AccountBenchOptions
{
    bool quick = false;
    QString profiled; // "ours", "bare" or empty
    int profiledAccounts = 1000;

    // False, with the usage printed, for a command line it does not know.
    bool parse(int argc, char **argv);
};

// The opening lines of an account benchmark's output: \a title, the sandbox
// under \a root, and how the figures are taken.
void printAccountHeader(const char *title, const QString &root);

// One side of an account benchmark: a whole start, from a fresh Manager to
// its deletion. It returns its answer, so that both sides can be compared and
// none of the reads can be dropped.
using AccountSide = std::function<unsigned()>;

// A Manager of \a serviceType made as the adapters make theirs through
// AccountStore::createManager: the services of the type are listed once per
// process, on the first Manager. The store's protecting lock is left out: it
// changes no answer, and the adapters take it once per process too, in the
// check before any timing.
Accounts::Manager *bareManager(const QString &serviceType);

// The --profile run: a store of \a options.profiledAccounts under \a root,
// filled by \a fill, then 20 starts of the profiled side.
int profileStart(const QString &root, const AccountBenchOptions &options,
                 const std::function<void(BenchStore &, int)> &fill, const AccountSide &ours,
                 const AccountSide &bare);

// One account store of its own directory. libaccounts-glib reads $ACCOUNTS
// whenever a Manager is constructed, so use() switches every Manager made
// afterwards, the adapters' included, to this store.
class BenchStore
{
public:
    explicit BenchStore(const QString &directory);
    ~BenchStore();

    void use() const;

    // Creates \a count accounts of \a provider through this store's one
    // Manager, in this process. \a fill sets each up before it is written,
    // given the account and its number among the accounts of \a provider in
    // this store. False, with a message, if the store reported an error.
    bool add(const QString &provider, int count, const std::function<void(Accounts::Account &, int)> &fill);

    Accounts::Service service(const QString &name) const;
    int count(const QString &provider) const { return added.value(provider); }
    int totalCount() const;
    // The ids a Manager of \a serviceType lists, in its order.
    Accounts::AccountIdList typedList(const QString &serviceType) const;

private:
    QString directory;
    std::unique_ptr<Accounts::Manager> manager;
    QHash<QString, int> added;
};

// Times a start in stores of 1, 100, 1000 and 10,000 accounts: one store per
// size, measured in turns, so that drift of a shared machine spreads over all
// sizes and keeps their costs per account comparable.
class StoreSizes
{
public:
    struct Size
    {
        int accounts;
        int roundsPerPass;
        std::unique_ptr<BenchStore> store;
        PairedSamples samples;
    };

    // Makes a store per size under \a root and fills it through \a fill;
    // \a describe gives the line printed for a filled store.
    void prepare(const QString &root, bool quick, const std::function<void(BenchStore &, int)> &fill,
                 const std::function<QString(BenchStore &, int)> &describe);

    // True if both sides answer \a expected in every store. Run before the
    // timing, it also lets both sides do their once-per-process work.
    bool agree(const AccountSide &ours, const AccountSide &bare, unsigned expected) const;

    void measure(const AccountSide &ours, const AccountSide &bare);

    // The table of medians, ratios and the cost of each account above bare,
    // the sizes counted in \a noun accounts, each size against \a target.
    void print(const char *noun, double target) const;

private:
    static const int Passes = 5;
    std::vector<Size> all;
};
