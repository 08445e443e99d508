#ifndef SIGNINBOUND_H
#define SIGNINBOUND_H

#include <QString>

/*!
 * What "login" tells a person while it waits: a sign-in may wait for the
 * sign-on daemon and for the user, up to the library's deadline.
 */
class SignInBound
{
public:
    //! The deadline the library applies: \a variable in milliseconds when set to a positive number, else 5 minutes.
    static int milliseconds(const char *variable);
    //! "signing in to SERVICE as NAME ...; at most T (VARIABLE)".
    static QString waitingLine(const QString &service, const QString &account, const char *variable);
};

#endif
