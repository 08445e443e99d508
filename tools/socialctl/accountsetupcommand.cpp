/*
 * Maps the provider argument to a libsocialkit service and to the service type to report. It
 * checks that the setup program can run, runs the account-setup flow, then lists what the account
 * store holds for that provider. The exit code is Ok when the provider has at least one account
 * afterwards and NotFound otherwise, so an account made before this run also counts.
 */
#include "accountsetupcommand.h"

#include "accountstore.h"
#include "clitext.h"
#include "exitcode.h"
#include "helper.h"
#include "invocation.h"

#include <Accounts/Account>
#include <Accounts/Manager>
#include <providerpluginproxy.h>

#include <QFileInfo>
#include <QScopedPointer>
#include <QStandardPaths>


AccountSetupCommand::AccountSetupCommand() : out(stdout) {}

int AccountSetupCommand::run(Invocation &invocation)
{
    // This relies on the invocation supplying at least one argument.
    const QString provider = invocation.arguments().first();
    Helper::SERVICE service;
    QString serviceType;
    // Twitter accounts are reported with their "social" service and Facebook accounts with their
    // "IM" service. Any other name is a usage error before anything runs.
    if (provider == QLatin1String("twitter")) {
        service = Helper::TWITTER;
        serviceType = QStringLiteral("social");
    } else if (provider == QLatin1String("facebook")) {
        service = Helper::FACEBOOK;
        serviceType = QStringLiteral("IM");
    } else {
        return invocation.usageError(QStringLiteral("no provider %1; twitter or facebook")
                                         .arg(CliText::quoted(provider)));
    }
    if (invocation.isSet(QStringLiteral("name"))) {
        const QString name = invocation.value(QStringLiteral("name"));
        // Giving --name with an empty value is refused, so ACCOUNT_SETUP_NAME is never set to an
        // empty string.
        if (name.isEmpty())
            return invocation.usageError(QStringLiteral("--name is empty"));
        // The setup program names a new account after this.
        qputenv("ACCOUNT_SETUP_NAME", name.toUtf8());
    }

    const QString program = AccountSetup::ProviderPluginProxy::program();
    // The flow ends at once, unseen, when the program cannot run: say so here. A bare name is run from PATH.
    if (program.contains(QLatin1Char('/')) ? !QFileInfo(program).isExecutable()
                                           : QStandardPaths::findExecutable(program).isEmpty()) {
        return invocation.fail(QStringLiteral("account-setup: no account-setup program at ") + program,
                               ExitCode::Failure);
    }

    Helper().createAccount(service, nullptr);
    return printAccounts(provider, serviceType) ? ExitCode::Ok : ExitCode::NotFound;
}

bool AccountSetupCommand::printAccounts(const QString &provider, const QString &serviceType)
{
    // A manager made now reads what the setup program stored.
    QScopedPointer<Accounts::Manager, AccountStore::ManagerDeleter> manager(AccountStore::createManager());
    bool any = false;
    for (const Accounts::AccountId id : manager->accountList(QString())) {
        Accounts::Account *account = manager->account(id);
        if (!account || account->providerName() != provider)
            continue;
        any = true;
        // With no argument this selects the account-wide settings, so enabled() reports the
        // account itself. The inner selectService() switches to the first service of the type, and
        // the one after it restores the account-wide selection for the next account.
        account->selectService();
        out << provider << " account " << id << " " << CliText::quoted(account->displayName()) << ": "
            << (account->enabled() ? "enabled" : "disabled");
        const Accounts::ServiceList services = account->services(serviceType);
        if (services.isEmpty()) {
            out << ", no " << CliText::quoted(serviceType) << " service";
        } else {
            account->selectService(services.first());
            out << ", " << CliText::quoted(serviceType) << " service " << (account->enabled() ? "enabled" : "disabled");
            account->selectService();
        }
        out << Qt::endl;
    }
    if (!any)
        out << "no " << provider << " account" << Qt::endl;
    return any;
}
