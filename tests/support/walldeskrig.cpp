/*
 * Implements WalldeskRig: paths under the sandbox root for the double's call log and its output, a
 * RigDaemon keyed to the com.brask.walldesk name that starts and stops walldesk-double, and the
 * sandbox's session-service registration for bus activation. Calls are read back by parsing the
 * shared log file with CallLog. Signals are triggered by blocking D-Bus calls to the double's
 * control object, and these calls never auto-start it. A failing step stores its reason in error,
 * and errorString() returns it until the next failure overwrites it.
 */
#include "walldeskrig.h"

#include "sandbox.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

// Where control() sends its method calls: the double's control object and interface, beside the
// service object at ObjectPath.
const char ControlPath[] = "/control";
const char ControlInterface[] = "com.brask.walldeskdouble.Control";

}

const char WalldeskRig::BusName[] = "com.brask.walldesk";
const char WalldeskRig::ObjectPath[] = "/walldesk";

WalldeskRig::WalldeskRig(Sandbox *sandbox) : sandbox(sandbox) {}

QString WalldeskRig::daemonProgram()
{
    // RigDaemon::program picks between the two program paths fixed at build time.
    return RigDaemon::program(QStringLiteral(WALLDESK_DOUBLE), QStringLiteral(WALLDESK_DOUBLE_INSTALLED));
}

QString WalldeskRig::path(const QString &name) const
{
    // Files sit directly in the sandbox root, so each sandbox has its own call log and output.
    return sandbox->rootPath() + QLatin1Char('/') + name;
}

QString WalldeskRig::callLogPath() const { return path(QStringLiteral("walldesk-calls.log")); }
QString WalldeskRig::outputPath() const { return path(QStringLiteral("walldesk-double.err")); }
QString WalldeskRig::errorString() const { return error; }

bool WalldeskRig::makeActivatable()
{
    // Both paths are quoted for paths with spaces. The activated daemon logs to the same file as
    // one started by startDaemon(), so calls() sees the calls of either.
    const QString command = QStringLiteral("\"%1\" --log \"%2\"").arg(daemonProgram(), callLogPath());
    if (!sandbox->addSessionService(QLatin1String(BusName), command)) {
        error = QStringLiteral("cannot make %1 activatable").arg(QLatin1String(BusName));
        return false;
    }
    return true;
}

bool WalldeskRig::daemonRunning() const
{
    return daemon.running();
}

bool WalldeskRig::startDaemon()
{
    if (daemon.start(daemonProgram(), {QStringLiteral("--log"), callLogPath()}, outputPath()))
        return true;
    error = daemon.errorString();
    return false;
}

bool WalldeskRig::stopDaemon()
{
    if (daemon.stop())
        return true;
    error = daemon.errorString();
    return false;
}

QList<WalldeskRig::Call> WalldeskRig::calls() const
{
    return CallLog::read(callLogPath());
}

bool WalldeskRig::waitForCalls(int count, int timeoutMs) const
{
    // Re-reads the whole log on each poll. The count is the total across every daemon of the rig,
    // so it must include calls already made earlier in the test.
    return RigDaemon::waitUntil([this, count] { return calls().size() >= count; }, timeoutMs);
}

bool WalldeskRig::emitSyncDone(const QString &err)
{
    return control(QStringLiteral("emitSyncDone"), {err});
}

bool WalldeskRig::emitCacheCleared()
{
    return control(QStringLiteral("emitCacheCleared"), {});
}

bool WalldeskRig::control(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(BusName), QLatin1String(ControlPath),
                                                          QLatin1String(ControlInterface), method);
    message.setArguments(arguments);
    // A signal from an application that nobody started would be one the device never sends.
    message.setAutoStartService(false);
    // Blocks for up to 5000 ms. A timeout or an unowned name gives an error reply, whose message
    // is stored after the method name, e.g. "emitSyncDone: <message>".
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    error = QStringLiteral("%1: %2").arg(method, reply.errorMessage());
    return false;
}
