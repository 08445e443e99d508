#ifndef SESSIONSERVICE_H
#define SESSIONSERVICE_H

#include <QString>

namespace SessionService {

/*!
 * Whether a call to \a name on the session bus can be answered: a process owns
 * the name now, or the bus can start one that will.
 */
bool isReachable(const QString &name);

}

#endif
