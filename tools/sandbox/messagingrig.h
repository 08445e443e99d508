#ifndef MESSAGINGRIG_H
#define MESSAGINGRIG_H

#include "standinrig.h"

class Sandbox;

/*!
 * The far end of Helper::openChatApplication inside a running Sandbox:
 * messaging-double, owning com.brask.messaging on the session bus. It records
 * the showInbox calls under the sandbox root, where the rig reads them back.
 * Either the rig starts it, or makeActivatable() lets the bus start it on the
 * first call, as on the device.
 */
class MessagingRig : public StandInRig
{
public:
    static const char BusName[];

    explicit MessagingRig(Sandbox *sandbox);

    using StandInRig::makeActivatable;

    //! showInbox(\a number, \a raise) as calls() reads it back (numbers come back from JSON as such).
    static Call showInbox(int number, bool raise);
};

#endif
