/*
 * Drives messaging-double for tests inside a Sandbox, keeping every file it uses under the sandbox
 * root through path(). The daemon either runs as a child through RigDaemon (startDaemon and
 * stopDaemon) or, after makeActivatable(), is started by the bus with the same --log file. Either
 * way calls() reads the same log back. A failing step leaves its text in error for errorString().
 */
#include "messagingrig.h"

#include "sandbox.h"

#include <QJsonArray>

const char MessagingRig::BusName[] = "com.brask.messaging";

MessagingRig::MessagingRig(Sandbox *sandbox) : sandbox(sandbox) {}

QString MessagingRig::daemonProgram()
{
    // The built and installed locations come from MESSAGING_DOUBLE and MESSAGING_DOUBLE_INSTALLED,
    // defined outside the code; RigDaemon::program chooses between them.
    return RigDaemon::program(QStringLiteral(MESSAGING_DOUBLE), QStringLiteral(MESSAGING_DOUBLE_INSTALLED));
}

QString MessagingRig::path(const QString &name) const
{
    return sandbox->rootPath() + QLatin1Char('/') + name;
}

QString MessagingRig::callLogPath() const { return path(QStringLiteral("messaging-calls.log")); }
QString MessagingRig::outputPath() const { return path(QStringLiteral("messaging-double.err")); }
QString MessagingRig::errorString() const { return error; }

bool MessagingRig::makeActivatable()
{
    // Both paths are quoted so a root containing spaces stays one argument each. The --log file
    // matches the one startDaemon() passes, so an activated daemon and a started one write the
    // same call log.
    const QString command = QStringLiteral("\"%1\" --log \"%2\"").arg(daemonProgram(), callLogPath());
    if (!sandbox->addSessionService(QLatin1String(BusName), command)) {
        error = QStringLiteral("cannot make %1 activatable").arg(QLatin1String(BusName));
        return false;
    }
    return true;
}

bool MessagingRig::daemonRunning() const
{
    return daemon.running();
}

bool MessagingRig::startDaemon()
{
    if (daemon.start(daemonProgram(), {QStringLiteral("--log"), callLogPath()}, outputPath()))
        return true;
    error = daemon.errorString();
    return false;
}

bool MessagingRig::stopDaemon()
{
    if (daemon.stop())
        return true;
    error = daemon.errorString();
    return false;
}

QList<MessagingRig::Call> MessagingRig::calls() const
{
    return CallLog::read(callLogPath());
}

bool MessagingRig::waitForCalls(int count, int timeoutMs) const
{
    // Each poll rereads and parses the whole log, so the count covers calls from every daemon that
    // wrote to it.
    return RigDaemon::waitUntil([this, count] { return calls().size() >= count; }, timeoutMs);
}

MessagingRig::Call MessagingRig::showInbox(int number, bool raise)
{
    // The arguments go through QJsonArray so their QVariant types are what JSON parsing produces,
    // and a comparison with calls() matches in type as well as in value.
    return {QStringLiteral("showInbox"), QJsonArray::fromVariantList({number, raise}).toVariantList()};
}
