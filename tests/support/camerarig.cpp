/*
 * Drives camera-double for a sandboxed test. It is either started directly through a RigDaemon or
 * registered as a session-bus service that the bus starts on demand, and both ways pass the same
 * --log path under the sandbox root. calls() and waitForCalls() read that log back, so the calls
 * of every daemon instance end up in one list. The emit and refuse methods reach the running
 * daemon through its control interface, and every failure is stored in error for errorString().
 */
#include "camerarig.h"

#include "sandbox.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

const char ControlPath[] = "/control";
const char ControlInterface[] = "com.brask.cameradouble.Control";

}

const char CameraRig::BusName[] = "com.brask.camera";

CameraRig::CameraRig(Sandbox *sandbox) : sandbox(sandbox) {}

QString CameraRig::daemonProgram()
{
    return RigDaemon::program(QStringLiteral(CAMERA_DOUBLE), QStringLiteral(CAMERA_DOUBLE_INSTALLED));
}

QString CameraRig::path(const QString &name) const
{
    return sandbox->rootPath() + QLatin1Char('/') + name;
}

QString CameraRig::callLogPath() const { return path(QStringLiteral("camera-calls.log")); }
QString CameraRig::outputPath() const { return path(QStringLiteral("camera-double.err")); }
QString CameraRig::errorString() const { return error; }

bool CameraRig::makeActivatable()
{
    // The quotes keep both paths intact in the command line even if the sandbox root contains
    // spaces.
    const QString command = QStringLiteral("\"%1\" --log \"%2\"").arg(daemonProgram(), callLogPath());
    if (!sandbox->addSessionService(QLatin1String(BusName), command)) {
        error = QStringLiteral("cannot make %1 activatable").arg(QLatin1String(BusName));
        return false;
    }
    return true;
}

bool CameraRig::daemonRunning() const
{
    return daemon.running();
}

bool CameraRig::startDaemon()
{
    // The daemon's output goes to outputPath(). On failure the RigDaemon's own error message is
    // kept.
    if (daemon.start(daemonProgram(), {QStringLiteral("--log"), callLogPath()}, outputPath()))
        return true;
    error = daemon.errorString();
    return false;
}

bool CameraRig::stopDaemon()
{
    if (daemon.stop())
        return true;
    error = daemon.errorString();
    return false;
}

QList<CameraRig::Call> CameraRig::calls() const
{
    return CallLog::read(callLogPath());
}

bool CameraRig::waitForCalls(int count, int timeoutMs) const
{
    // Polls by re-reading the whole log on each check, and accepts any number of calls at or above
    // count.
    return RigDaemon::waitUntil([this, count] { return calls().size() >= count; }, timeoutMs);
}

bool CameraRig::emitCaptureCompleted(const QString &mode, const QString &fileName)
{
    return control(QStringLiteral("emitCaptureCompleted"), {mode, fileName});
}

bool CameraRig::emitCameraClosed()
{
    return control(QStringLiteral("emitCameraClosed"), {});
}

bool CameraRig::refuseShowCamera(const QString &errorName)
{
    return control(QStringLiteral("refuseShowCamera"), {errorName});
}

bool CameraRig::control(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(BusName), QLatin1String(ControlPath),
                                                          QLatin1String(ControlInterface), method);
    message.setArguments(arguments);
    // A signal from a camera that nobody opened would be one the device never sends.
    message.setAutoStartService(false);
    // Waits up to 5000 ms. An error reply or a timeout becomes false, with an error such as
    // "emitCameraClosed: <bus message>".
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    error = QStringLiteral("%1: %2").arg(method, reply.errorMessage());
    return false;
}
