#pragma once

#include <Accounts/Account>
#include <Accounts/Manager>
#include <Accounts/Service>

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

// One account store of its own directory, filled in this process before any
// timing. libaccounts-glib reads $ACCOUNTS whenever a Manager is constructed,
// so use() switches every Manager made afterwards, the adapters' included, to
// this store.
class BenchStore
{
public:
    explicit BenchStore(const QString &directory);
    ~BenchStore();

    void use() const;

    // Creates \a count accounts of \a provider through this store's one
    // Manager. \a fill sets each up before it is written, given the account
    // and its number among the accounts of \a provider in this store. False,
    // with a message, if the store reported an error.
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
