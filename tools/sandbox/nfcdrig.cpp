/*
 * Forwards each request to the running double through StandInRig's control(), naming a slot of the
 * double's control interface and passing its arguments in order. Each method returns control()'s
 * result.
 */
#include "nfcdrig.h"

const char NfcdRig::BusName[] = "com.brask.nfc";

NfcdRig::NfcdRig(Sandbox *sandbox)
    : StandInRig(sandbox, {BusName, "nfcd",
                           RigDaemon::program(QStringLiteral(NFCD_DOUBLE)),
                           "com.brask.nfcdouble.Control", QDBusConnection::SystemBus})
{
}

bool NfcdRig::emitSignal(const QString &signal, uint transactionId)
{
    // The prefix gives the control slot's name: for example, "ShareSelected" becomes
    // "emitShareSelected".
    return control(QStringLiteral("emit") + signal, {transactionId});
}

bool NfcdRig::answerWithError(const QString &method, const QString &errorName)
{
    return control(QStringLiteral("answerWithError"), {method, errorName});
}

bool NfcdRig::holdAnswers(const QString &method, bool hold)
{
    return control(QStringLiteral("holdAnswers"), {method, hold});
}

bool NfcdRig::releaseAnswers()
{
    return control(QStringLiteral("releaseAnswers"), {});
}
