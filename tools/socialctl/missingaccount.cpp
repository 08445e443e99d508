/*
 * Reports why an account verb found no account: first whether the account store can be read at
 * all, and only if it can, that the service has none.
 */
#include "missingaccount.h"

#include "accountstore.h"
#include "clitext.h"
#include "exitcode.h"
#include "invocation.h"

bool MissingAccount::storeUnreadable(const Invocation &invocation)
{
    if (AccountStore::isReadable())
        return false;
    invocation.fail(QStringLiteral("the account store %1 cannot be read")
                        .arg(CliText::quoted(AccountStore::databasePath())),
                    ExitCode::Failure);
    return true;
}

int MissingAccount::report(const Invocation &invocation, const QString &service)
{
    // The unreadable store has already been reported here, so only the exit code is returned.
    if (storeUnreadable(invocation))
        return ExitCode::Failure;
    return invocation.fail(QStringLiteral("there is no %1 account in the account store").arg(service),
                           ExitCode::NotFound);
}
