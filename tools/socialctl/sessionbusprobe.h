#ifndef SESSIONBUSPROBE_H
#define SESSIONBUSPROBE_H

#include <QString>

/*!
 * Whether the session bus can be reached, asked the way the account store
 * reaches it: through GDBus's shared connection. The store's manager then
 * takes the same connection, so the check costs no connection of its own,
 * and no store is opened only to warn about a missing bus.
 */
class SessionBusProbe
{
public:
    //! Why the session bus cannot be reached, or an empty string.
    static QString problem();
};

#endif
