#include "standinrig.h"

#include "sandbox.h"

#include <QDBusMessage>

StandInRig::StandInRig(Sandbox *sandbox, const StandIn &standIn)
    : sandbox(sandbox), standIn(standIn), daemon(QLatin1String(standIn.busName), standIn.busType)
{
}

QString StandInRig::path(const QString &name) const
{
    return sandbox->rootPath() + QLatin1Char('/') + name;
}

QString StandInRig::callLogPath() const { return path(QLatin1String(standIn.name) + QLatin1String("-calls.log")); }
QString StandInRig::outputPath() const { return path(QLatin1String(standIn.name) + QLatin1String("-double.err")); }
QString StandInRig::errorString() const { return error; }

bool StandInRig::makeActivatable()
{
    // Both paths are quoted so that a program or log path containing spaces stays one argument
    // when the bus runs the command.
    const QString command = QStringLiteral("\"%1\" --log \"%2\"").arg(standIn.program, callLogPath());
    if (!sandbox->addSessionService(QLatin1String(standIn.busName), command)) {
        error = QStringLiteral("cannot make %1 activatable").arg(QLatin1String(standIn.busName));
        return false;
    }
    return true;
}

bool StandInRig::daemonRunning() const
{
    return daemon.running();
}

bool StandInRig::startDaemon()
{
    if (daemon.start(standIn.program, {QStringLiteral("--log"), callLogPath()}, outputPath()))
        return true;
    error = daemon.errorString();
    return false;
}

bool StandInRig::freezeDaemon()
{
    if (daemon.freeze(true))
        return true;
    error = daemon.errorString();
    return false;
}

void StandInRig::thawDaemon()
{
    daemon.freeze(false);
}

bool StandInRig::stopDaemon()
{
    if (daemon.stop())
        return true;
    error = daemon.errorString();
    return false;
}

QList<StandInRig::Call> StandInRig::calls() const
{
    return CallLog::read(callLogPath());
}

bool StandInRig::waitForCalls(int count, int timeoutMs) const
{
    // The predicate rereads and parses the whole log on each check. For example, with count 2 it
    // turns true once the log holds two or more calls, or waitUntil gives up after timeoutMs.
    return RigDaemon::waitUntil([this, count] { return calls().size() >= count; }, timeoutMs);
}

bool StandInRig::control(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(standIn.busName), QStringLiteral("/control"),
                                                          QLatin1String(standIn.controlInterface), method);
    message.setArguments(arguments);
    // A signal from an application that nobody started would be one the device never sends.
    message.setAutoStartService(false);
    const QDBusConnection bus = standIn.busType == QDBusConnection::SystemBus ? QDBusConnection::systemBus()
                                                                              : QDBusConnection::sessionBus();
    // This blocks for up to 5000 ms. A frozen daemon never answers, so the call ends in an error
    // reply and that message is stored under the method's name.
    const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    error = QStringLiteral("%1: %2").arg(method, reply.errorMessage());
    return false;
}
