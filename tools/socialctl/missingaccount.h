#ifndef MISSINGACCOUNT_H
#define MISSINGACCOUNT_H

#include <QString>

class Invocation;

/*!
 * Why an account verb found no account: the store may hold none, or may not
 * be readable at all (a damaged database, something else than a file at its
 * path), which the libraries cannot tell apart from an empty store.
 */
class MissingAccount
{
public:
    //! Says why \a service ("Twitter", "Facebook") has no account; returns the exit code.
    static int report(const Invocation &invocation, const QString &service);
    /*!
     * True, after saying so, when the store cannot be read; the verb then
     * ends with ExitCode::Failure. For verbs that go on without an account.
     */
    static bool storeUnreadable(const Invocation &invocation);
};

#endif
