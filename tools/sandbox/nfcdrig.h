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
    //! Has the daemon hold back its answers to later calls of \a method (or stop holding them).
    bool holdAnswers(const QString &method, bool hold);
    //! Has the daemon send the answers it held back.
    bool releaseAnswers();
};

#endif
