// account-setup: the platform's account-setup program, without questions.
//
//   account-setup create PROVIDER [--service-type TYPE] [--name NAME]
//       creates an enabled account of PROVIDER, named NAME (or $ACCOUNT_SETUP_NAME, or the
//       provider's display name), with its services of TYPE (all when no type) enabled
//   account-setup edit ACCOUNT-ID [--service-type TYPE]
//       enables the account and its services of TYPE (all when no type)
//
// Exit status: 0 done, 1 no such provider or account, 2 bad arguments, 3 the store failed.
#include "accountstore.h"

#include <Accounts/Account>
#include <Accounts/Manager>
#include <Accounts/Provider>

#include <QCoreApplication>
#include <QScopedPointer>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: account-setup create PROVIDER [--service-type TYPE] [--name NAME]\n"
                         "       account-setup edit ACCOUNT-ID [--service-type TYPE]\n");
    return 2;
}

int fail(int code, const QString &message)
{
    std::fprintf(stderr, "account-setup: %s\n", qPrintable(message));
    return code;
}

// Enables the account and those of its services that are of \a serviceType (all when empty), then stores it.
bool enable(Accounts::Account *account, const QString &serviceType)
{
    account->selectService();
    account->setEnabled(true);
    for (const Accounts::Service &service : account->services(serviceType)) {
        account->selectService(service);
        account->setEnabled(true);
    }
    account->selectService();
    return account->syncAndBlock();
}

QString typeText(const QString &serviceType)
{
    return serviceType.isEmpty() ? QStringLiteral("all") : QLatin1Char('"') + serviceType + QLatin1Char('"');
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || args.size() % 2 != 0)
        return usage();
    const QString command = args.takeFirst();
    const QString target = args.takeFirst();
    QString serviceType;
    QString name = qEnvironmentVariable("ACCOUNT_SETUP_NAME");
    for (int i = 0; i < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--service-type"))
            serviceType = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--name") && command == QLatin1String("create"))
            name = args.at(i + 1);
        else
            return usage();
    }

    QScopedPointer<Accounts::Manager> manager(AccountStore::createManager());
    if (command == QLatin1String("create")) {
        const Accounts::Provider provider = manager->provider(target);
        if (!provider.isValid())
            return fail(1, QStringLiteral("no provider \"%1\"").arg(target));
        Accounts::Account *account = manager->createAccount(target);
        if (!account)
            return fail(3, QStringLiteral("cannot create an account of \"%1\"").arg(target));
        account->setDisplayName(name.isEmpty() ? provider.displayName() : name);
        if (!enable(account, serviceType))
            return fail(3, QStringLiteral("cannot store the account: ") + manager->lastError().message());
        std::printf("created account %u \"%s\" of %s, with %s services enabled\n", account->id(),
                    qPrintable(account->displayName()), qPrintable(target), qPrintable(typeText(serviceType)));
    } else if (command == QLatin1String("edit")) {
        bool ok = false;
        const Accounts::AccountId id = target.toUInt(&ok);
        Accounts::Account *account = ok ? manager->account(id) : nullptr;
        if (!account)
            return fail(1, QStringLiteral("no account %1").arg(target));
        if (!enable(account, serviceType))
            return fail(3, QStringLiteral("cannot store the account: ") + manager->lastError().message());
        std::printf("enabled account %u \"%s\" and its %s services\n", account->id(),
                    qPrintable(account->displayName()), qPrintable(typeText(serviceType)));
    } else {
        return usage();
    }
    return 0;
}
