#include "accountsetupcommand.h"

#include "accountstore.h"
#include "cli.h"
#include "helper.h"

#include <Accounts/Account>
#include <Accounts/Manager>
#include <providerpluginproxy.h>

#include <QFileInfo>
#include <QScopedPointer>
#include <QStandardPaths>

#include <cstdio>

AccountSetupCommand::AccountSetupCommand() : out(stdout) {}

QString AccountSetupCommand::usage()
{
    return QStringLiteral(
        "Usage: socialctl account-setup twitter|facebook [--name NAME]\n"
        "\n"
        "Runs the platform's account-setup flow through libsocialkit's Helper::createAccount:\n"
        "the first account of the provider that is disabled, or whose \"social\" (Twitter) or\n"
        "\"IM\" (Facebook) service is disabled or missing, is set up again; without one a new\n"
        "account is created, named NAME. Then prints the provider's accounts.\n"
        "The setup program is $ACCOUNT_SETUP_PROGRAM, else the account-setup installed with\n"
        "the libraries (from a build tree, the one built there).\n"
        "\n"
        "Exit status: 0 done, 1 the provider has no account afterwards, 2 bad arguments,\n"
        "3 no account-setup program.\n");
}

int AccountSetupCommand::run(const QStringList &args)
{
    if (args.isEmpty() || Cli::wantsHelp(args)) {
        out << usage();
        return args.isEmpty() ? Cli::Usage : Cli::Ok;
    }
    const QString provider = args.first();
    Helper::SERVICE service;
    QString serviceType;
    if (provider == QLatin1String("twitter")) {
        service = Helper::TWITTER;
        serviceType = QStringLiteral("social");
    } else if (provider == QLatin1String("facebook")) {
        service = Helper::FACEBOOK;
        serviceType = QStringLiteral("IM");
    } else {
        return Cli::usageError(QStringLiteral("account-setup: no provider \"%1\"\n\n%2").arg(provider, usage()));
    }
    const QStringList options = args.mid(1);
    if (!options.isEmpty()) {
        if (options.size() != 2 || options.first() != QLatin1String("--name") || options.at(1).isEmpty())
            return Cli::usageError(QStringLiteral("account-setup: takes only --name NAME\n\n") + usage());
        // The setup program names a new account after this.
        qputenv("ACCOUNT_SETUP_NAME", options.at(1).toUtf8());
    }

    const QString program = AccountSetup::ProviderPluginProxy::program();
    // The flow ends at once, unseen, when the program cannot run: say so here. A bare name is run from PATH.
    if (program.contains(QLatin1Char('/')) ? !QFileInfo(program).isExecutable()
                                           : QStandardPaths::findExecutable(program).isEmpty()) {
        std::fprintf(stderr, "socialctl: account-setup: no account-setup program at %s\n", qPrintable(program));
        return Cli::Failure;
    }

    Helper().createAccount(service, nullptr);
    return printAccounts(provider, serviceType) ? Cli::Ok : Cli::NoAccount;
}

bool AccountSetupCommand::printAccounts(const QString &provider, const QString &serviceType)
{
    // A manager made now reads what the setup program stored.
    QScopedPointer<Accounts::Manager> manager(AccountStore::createManager());
    bool any = false;
    for (const Accounts::AccountId id : manager->accountList(QString())) {
        Accounts::Account *account = manager->account(id);
        if (!account || account->providerName() != provider)
            continue;
        any = true;
        account->selectService();
        out << provider << " account " << id << " " << Cli::quoted(account->displayName()) << ": "
            << (account->enabled() ? "enabled" : "disabled");
        const Accounts::ServiceList services = account->services(serviceType);
        if (services.isEmpty()) {
            out << ", no " << Cli::quoted(serviceType) << " service";
        } else {
            account->selectService(services.first());
            out << ", " << Cli::quoted(serviceType) << " service " << (account->enabled() ? "enabled" : "disabled");
            account->selectService();
        }
        out << Qt::endl;
    }
    if (!any)
        out << "no " << provider << " account" << Qt::endl;
    return any;
}
