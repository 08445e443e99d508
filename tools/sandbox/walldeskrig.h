#ifndef WALLDESKRIG_H
#define WALLDESKRIG_H

#include "standinrig.h"

class Sandbox;

/*!
 * The far end of the Facebook library's requests to the Facebook client
 * application, inside a running Sandbox: walldesk-double, owning
 * com.brask.walldesk on the session bus. It records the calls under the
 * sandbox root, where the rig reads them back, and sends the application's
 * signals when the rig asks, as the application does when a sync ends or its
 * cache is cleared. The library starts nothing before it calls: on the device
 * the bus starts the application, and makeActivatable() makes it so here
 * (the bus holds the first call and hands it over once the daemon owns the
 * name, if the caller is still connected then).
 */
class WalldeskRig : public StandInRig
{
public:
    static const char BusName[];
    static const char ObjectPath[];

    explicit WalldeskRig(Sandbox *sandbox);

    using StandInRig::makeActivatable;

    /*!
     * Has the running daemon send syncDone(\a err) on com.brask.walldesk at /walldesk, and
     * waits until it has. Neither starts the daemon: false and errorString() if it does not run.
     */
    bool emitSyncDone(const QString &err);
    //! Has the running daemon send cacheCleared(), as emitSyncDone() does.
    bool emitCacheCleared();
};

#endif
