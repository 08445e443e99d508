#ifndef ACCOUNTSETUPCOMMAND_H
#define ACCOUNTSETUPCOMMAND_H

#include <QStringList>
#include <QTextStream>

class Invocation;

/*!
 * socialctl's "account-setup" command: the platform's account-setup flow,
 * run through libsocialkit's Helper::createAccount, and the provider's
 * accounts it leaves.
 */
class AccountSetupCommand
{
public:
    AccountSetupCommand();

    int run(Invocation &invocation);

private:
    //! Prints the accounts of \a provider in the store; false if it has none.
    bool printAccounts(const QString &provider, const QString &serviceType);

    QTextStream out;
};

#endif
