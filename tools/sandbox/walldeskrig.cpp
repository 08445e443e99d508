/*
 * Configures a StandInRig for walldesk-double, whose records are named walldesk-*, and maps each
 * emit method to the control slot of the same name.
 */
#include "walldeskrig.h"

const char WalldeskRig::BusName[] = "com.brask.walldesk";
const char WalldeskRig::ObjectPath[] = "/walldesk";

WalldeskRig::WalldeskRig(Sandbox *sandbox)
    : StandInRig(sandbox, {BusName, "walldesk",
                           RigDaemon::program(QStringLiteral(WALLDESK_DOUBLE)),
                           "com.brask.walldeskdouble.Control"})
{
}

bool WalldeskRig::emitSyncDone(const QString &err)
{
    return control(QStringLiteral("emitSyncDone"), {err});
}

bool WalldeskRig::emitCacheCleared()
{
    return control(QStringLiteral("emitCacheCleared"), {});
}
