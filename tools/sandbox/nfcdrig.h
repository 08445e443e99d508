#ifndef NFCDRIG_H
#define NFCDRIG_H

#include "standinrig.h"

class Sandbox;

/*!
 * The far end of the NFC sharing conversation, inside a running Sandbox:
 * nfcd-double, owning com.brask.nfc on the sandbox's system bus. It records
 * the calls under the sandbox root, where the rig reads them back; it sends
 * the daemon's signals and answers a method with an error when the rig asks.
 * On the device the daemon runs from boot; here it runs from startDaemon()
 * until stopDaemon(), and may be started again.
 */
class NfcdRig : public StandInRig
{
public:
    static const char BusName[];

    explicit NfcdRig(Sandbox *sandbox);

    /*!
     * Has the running daemon send \a signal ("PrepareToShare", "SelectItemsToShare",
     * "ShareSelected" or "SharingCancelled") with \a transactionId, and waits until it has.
     */
    bool emitSignal(const QString &signal, uint transactionId);
    //! Has the daemon answer every later call of \a method with \a errorName; an empty name ends that.
    bool answerWithError(const QString &method, const QString &errorName);
};

#endif
