#include "benchstore.h"

#include <QDir>
#include <QFile>

#include <cstdio>

BenchStore::BenchStore(const QString &directory) : directory(directory)
{
    QDir().mkpath(directory);
    use();
    manager.reset(new Accounts::Manager());
    // Typed account lists join on the Services table, filled by this, as
    // account setup on a phone has filled it long before any client starts.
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
    use();
    return Accounts::Manager(serviceType).accountList();
}
