#pragma once

// What the account benchmarks share: paired rounds of our path and its bare
// baseline, account stores filled in-process, the sweep over store sizes
// that measures a construction with 1, 100 and 1000 accounts in turns, the
// getSettings measurement, and the output's opening lines and verdict.

#include <Accounts/Account>
#include <Accounts/Manager>
#include <Accounts/Service>

#include <QHash>
#include <QString>
#include <QStringList>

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
//   --profile=ours|bare         only one side's construction, 20 times, in a
//                               store of 1000 accounts (for callgrind)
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

// The --profile run: a store of \a options.profiledAccounts under \a root,
// filled by \a fill, then 20 constructions of the profiled side.
int profileConstruction(const QString &root, const AccountBenchOptions &options,
                        const std::function<void(BenchStore &, int)> &fill, const std::function<void()> &ours,
                        const std::function<void()> &bare);

// One account store of its own directory. libaccounts-glib reads $ACCOUNTS
// whenever a Manager is constructed, so use() switches every Manager made
// afterwards, the adapters' included, to this store.
class BenchStore
{
public:
    explicit BenchStore(const QString &directory);
    ~BenchStore();

    void use() const;

    // Creates \a count accounts of \a provider, one after the other. \a fill
    // sets each up before it is written, given the account and its number
    // among the accounts of \a provider in this store.
    void add(const QString &provider, int count, const std::function<void(Accounts::Account &, int)> &fill);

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

// Measures a construction in stores of 1, 100 and 1000 accounts: one store per
// size, measured in turns, so that drift of a shared machine spreads over all
// sizes and keeps the per-account costs of different sizes comparable.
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

    // Makes and fills (through \a fill) a store per size under \a root, then
    // lets \a check compare both sides on it; false as soon as one disagrees.
    // \a describe gives the line printed for a filled store.
    bool prepare(const QString &root, bool quick, const std::function<void(BenchStore &, int)> &fill,
                 const std::function<QString(BenchStore &, int)> &describe,
                 const std::function<bool(int)> &check);

    void measure(const std::function<void()> &ours, const std::function<void()> &bare);

    // The table of medians and ratios, its first column headed \a column,
    // then the cost of each further account, named \a noun.
    void print(const char *column, const char *noun) const;

    // Prints one line per size against \a target; true if all are within it.
    bool verdict(double target) const;

    const std::vector<Size> &sizes() const { return all; }
    const Size &largest() const { return all.back(); }

private:
    static const int Passes = 5;
    std::vector<Size> all;
};

// getSettings on one loaded account: a sample is this many calls on either side.
const int SettingsCallsPerSample = 100;
inline int settingsSamples(bool quick)
{
    return quick ? 100 : 500;
}

// Times \a getSettings (the adapter's call, giving the size of its answer)
// against valueAsBool(key, true) for each of \a keys on \a account, whose
// first \a storedKeys keys are stored, and prints the table. The account is
// one of \a accounts in its store, named \a noun as in StoreSizes::print().
PairedSamples measureSettings(const std::function<int()> &getSettings, Accounts::Account *account,
                              const QStringList &keys, int storedKeys, int accounts, const char *noun,
                              bool quick);

// Every construction of \a sizes and \a settings against the target of the
// account benchmarks, then the log messages dropped.
void printVerdict(const StoreSizes &sizes, const PairedSamples &settings);
