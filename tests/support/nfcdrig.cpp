/*
 * Drives nfcd-double on the sandbox's system bus. RigDaemon starts and stops it, with its call log
 * and stderr file under the sandbox root, and calls() reads that log back. emitSignal and
 * answerWithError reach the running daemon's control object through control(), a blocking call
 * that leaves the reply's error text in error for errorString().
 */
#include "nfcdrig.h"

#include "sandbox.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

// These must match the object path and interface nfcd-double registers for its control object.
const char ControlPath[] = "/control";
const char ControlInterface[] = "com.brask.nfcdouble.Control";

}

const char NfcdRig::BusName[] = "com.brask.nfc";

NfcdRig::NfcdRig(Sandbox *sandbox) : sandbox(sandbox) {}

QString NfcdRig::daemonProgram()
{
    return RigDaemon::program(QStringLiteral(NFCD_DOUBLE), QStringLiteral(NFCD_DOUBLE_INSTALLED));
}

QString NfcdRig::path(const QString &name) const
{
    return sandbox->rootPath() + QLatin1Char('/') + name;
}

QString NfcdRig::callLogPath() const { return path(QStringLiteral("nfcd-calls.log")); }
QString NfcdRig::outputPath() const { return path(QStringLiteral("nfcd-double.err")); }
QString NfcdRig::errorString() const { return error; }
bool NfcdRig::daemonRunning() const { return daemon.running(); }

bool NfcdRig::startDaemon()
{
    if (daemon.start(daemonProgram(), {QStringLiteral("--log"), callLogPath()}, outputPath()))
        return true;
    error = daemon.errorString();
    return false;
}

bool NfcdRig::stopDaemon()
{
    if (daemon.stop())
        return true;
    error = daemon.errorString();
    return false;
}

QList<NfcdRig::Call> NfcdRig::calls() const
{
    return CallLog::read(callLogPath());
}

bool NfcdRig::waitForCalls(int count, int timeoutMs) const
{
    return RigDaemon::waitUntil([this, count] { return calls().size() >= count; }, timeoutMs);
}

bool NfcdRig::emitSignal(const QString &signal, uint transactionId)
{
    // The signal name is prefixed to form the control method, e.g. "ShareSelected" becomes
    // "emitShareSelected", and transactionId travels as a D-Bus uint.
    return control(QStringLiteral("emit") + signal, {transactionId});
}

bool NfcdRig::answerWithError(const QString &method, const QString &errorName)
{
    // An empty errorName is passed through as is; the daemon takes it as the end of the error
    // answers.
    return control(QStringLiteral("answerWithError"), {method, errorName});
}

bool NfcdRig::control(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(BusName), QLatin1String(ControlPath),
                                                          QLatin1String(ControlInterface), method);
    message.setArguments(arguments);
    // With auto-start off, a call made while the daemon is not running fails at once instead of
    // asking the bus to start com.brask.nfc.
    message.setAutoStartService(false);
    // Blocks for up to 5000 ms. A reply means the daemon has handled the request, which is how
    // emitSignal waits until the signal was sent.
    const QDBusMessage reply = QDBusConnection::systemBus().call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // Error replies and timeouts both end here, e.g. "emitShareSelected: " followed by the bus's
    // message.
    error = QStringLiteral("%1: %2").arg(method, reply.errorMessage());
    return false;
}
