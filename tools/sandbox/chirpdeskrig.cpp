#include "chirpdeskrig.h"

#include <QFile>
#include <QFileInfo>

const char ChirpdeskRig::BusName[] = "com.brask.chirpdesk";

ChirpdeskRig::ChirpdeskRig(Sandbox *sandbox) : StandInRig(sandbox, {BusName, "chirpdesk", daemonProgram()}) {}

QString ChirpdeskRig::daemonProgram()
{
    return RigDaemon::program(QStringLiteral(CHIRPDESK_DOUBLE));
}

QString ChirpdeskRig::scriptPath()
{
    return RigDaemon::program(QStringLiteral(CHIRPDESK_START_SCRIPT));
}

QString ChirpdeskRig::startsLogPath() const { return path(QStringLiteral("chirpdesk-starts.log")); }

bool ChirpdeskRig::start(Launch launch)
{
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
    for (const auto &variable : environment)
        qputenv(variable.first, QFile::encodeName(variable.second));
    // With Launch::Script nothing more is needed; with Launch::Bus the result is
    // makeActivatable()'s.
    return launch == Launch::Script || makeActivatable();
}

QStringList ChirpdeskRig::scriptRuns() const
{
    QStringList result;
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
    // Polls until the record holds at least count complete lines.
    return RigDaemon::waitUntil([this, count] { return scriptStarts() >= count; }, timeoutMs);
}
