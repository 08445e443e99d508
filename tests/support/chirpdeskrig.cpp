/*
 * Prepares the chirpdesk double for a sandboxed test, in one of two ways chosen in start(). With
 * the script launch, the start script and the log paths are handed over in environment variables.
 * With any other launch, the double is also registered as a session service that the bus can
 * activate. startDaemon and stopDaemon instead run it directly through a RigDaemon that uses the
 * same call log. Two logs under the sandbox root are read back: the daemon's call log, and the
 * starts log, where each complete line counts as one script run.
 */
#include "chirpdeskrig.h"

#include "sandbox.h"

#include <QFile>
#include <QFileInfo>

const char ChirpdeskRig::BusName[] = "com.brask.chirpdesk";

ChirpdeskRig::ChirpdeskRig(Sandbox *sandbox) : sandbox(sandbox) {}

QString ChirpdeskRig::daemonProgram()
{
    return RigDaemon::program(QStringLiteral(CHIRPDESK_DOUBLE), QStringLiteral(CHIRPDESK_DOUBLE_INSTALLED));
}

QString ChirpdeskRig::scriptPath()
{
    return RigDaemon::program(QStringLiteral(CHIRPDESK_START_SCRIPT), QStringLiteral(CHIRPDESK_START_SCRIPT_INSTALLED));
}

QString ChirpdeskRig::path(const QString &name) const
{
    return sandbox->rootPath() + QLatin1Char('/') + name;
}

QString ChirpdeskRig::callLogPath() const { return path(QStringLiteral("chirpdesk-calls.log")); }
QString ChirpdeskRig::startsLogPath() const { return path(QStringLiteral("chirpdesk-starts.log")); }
QString ChirpdeskRig::outputPath() const { return path(QStringLiteral("chirpdesk-double.err")); }
QString ChirpdeskRig::errorString() const { return error; }

bool ChirpdeskRig::start(Launch launch)
{
    // Both programs are checked up front. The message names both because it does not tell which
    // one is missing.
    if (!QFileInfo(scriptPath()).isExecutable() || !QFileInfo(daemonProgram()).isExecutable()) {
        error = QStringLiteral("%1 or %2 is missing").arg(scriptPath(), daemonProgram());
        return false;
    }
    const QList<QPair<const char *, QString>> environment = {
        {"TWLINK_DAEMON_START_SCRIPT", scriptPath()},
        {"CHIRPDESK_DOUBLE_STARTS", startsLogPath()},
        {"CHIRPDESK_DOUBLE_LOG", callLogPath()},
        {"CHIRPDESK_DOUBLE_OUTPUT", outputPath()},
    };
    // These go into this process's environment, so only child processes started after this call
    // inherit them.
    for (const auto &variable : environment)
        qputenv(variable.first, QFile::encodeName(variable.second));
    // Launch::Script stops here without registering a bus service. Any other launch also registers
    // one, and a failure there becomes start()'s failure, with the error already set.
    return launch == Launch::Script || makeActivatable();
}

bool ChirpdeskRig::makeActivatable()
{
    const QString command = QStringLiteral("\"%1\" --log \"%2\"").arg(daemonProgram(), callLogPath());
    if (!sandbox->addSessionService(QLatin1String(BusName), command)) {
        error = QStringLiteral("cannot make %1 activatable").arg(QLatin1String(BusName));
        return false;
    }
    return true;
}

bool ChirpdeskRig::daemonRunning() const
{
    return daemon.running();
}

bool ChirpdeskRig::startDaemon()
{
    if (daemon.start(daemonProgram(), {QStringLiteral("--log"), callLogPath()}, outputPath()))
        return true;
    error = daemon.errorString();
    return false;
}

bool ChirpdeskRig::stopDaemon()
{
    if (daemon.stop())
        return true;
    error = daemon.errorString();
    return false;
}

QList<ChirpdeskRig::Call> ChirpdeskRig::calls() const
{
    return CallLog::read(callLogPath());
}

bool ChirpdeskRig::waitForCalls(int count, int timeoutMs) const
{
    // Polls by re-reading the call log on each check, and accepts any number of calls at or above
    // count.
    return RigDaemon::waitUntil([this, count] { return calls().size() >= count; }, timeoutMs);
}

QStringList ChirpdeskRig::scriptRuns() const
{
    QStringList result;
    // Each complete line of the starts log is one run, decoded from UTF-8.
    for (const QByteArray &line : CallLog::completeLines(startsLogPath()))
        result.append(QString::fromUtf8(line));
    return result;
}

int ChirpdeskRig::scriptStarts() const
{
    return scriptRuns().size();
}

bool ChirpdeskRig::waitForScriptStarts(int count, int timeoutMs) const
{
    // Each check re-reads the starts log through scriptRuns().
    return RigDaemon::waitUntil([this, count] { return scriptStarts() >= count; }, timeoutMs);
}
