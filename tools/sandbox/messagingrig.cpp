/*
 * Points StandInRig at messaging-double and builds the expected showInbox Calls.
 */
#include "messagingrig.h"

#include <QJsonArray>

const char MessagingRig::BusName[] = "com.brask.messaging";

MessagingRig::MessagingRig(Sandbox *sandbox)
    : StandInRig(sandbox, {BusName, "messaging",
                           RigDaemon::program(QStringLiteral(MESSAGING_DOUBLE))})
{
}

MessagingRig::Call MessagingRig::showInbox(int number, bool raise)
{
    // Round-tripping through QJsonArray gives the types read() produces: showInbox(3, true)
    // becomes {3.0 as a double, true}.
    return {QStringLiteral("showInbox"), QJsonArray::fromVariantList({number, raise}).toVariantList()};
}
