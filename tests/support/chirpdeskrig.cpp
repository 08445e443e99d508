#include "chirpdeskrig.h"

#include "childprocess.h"
#include "sandbox.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <csignal>
#include <functional>

namespace {

QString program(const QString &built, const QString &installed)
{
    return QFileInfo::exists(built) ? built : installed;
}

// The rig is used from tests and from socialctl alike: no QTest here.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

QList<QByteArray> lines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> result = file.readAll().split('\n');
    // A record is complete once its newline is written.
    result.removeLast();
    return result;
}

QDBusConnectionInterface *bus()
{
    return QDBusConnection::sessionBus().interface();
}

}

const char ChirpdeskRig::BusName[] = "com.brask.chirpdesk";

bool ChirpdeskRig::Call::operator==(const Call &other) const
{
    if (method != other.method || args.size() != other.args.size())
        return false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i).userType() != other.args.at(i).userType() || args.at(i) != other.args.at(i))
            return false;
    }
    return true;
}

char *toString(const ChirpdeskRig::Call &call)
{
    QJsonObject object{{QStringLiteral("method"), call.method},
                       {QStringLiteral("args"), QJsonArray::fromVariantList(call.args)}};
    return qstrdup(QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
}

ChirpdeskRig::ChirpdeskRig(Sandbox *sandbox) : sandbox(sandbox) {}

ChirpdeskRig::~ChirpdeskRig()
{
    delete daemon;
}

QString ChirpdeskRig::daemonProgram()
{
    return program(QStringLiteral(CHIRPDESK_DOUBLE), QStringLiteral(CHIRPDESK_DOUBLE_INSTALLED));
}

QString ChirpdeskRig::scriptPath()
{
    return program(QStringLiteral(CHIRPDESK_START_SCRIPT), QStringLiteral(CHIRPDESK_START_SCRIPT_INSTALLED));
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
    return bus()->isServiceRegistered(QLatin1String(BusName)).value();
}

bool ChirpdeskRig::startDaemon()
{
    if (daemonRunning())
        return true;
    delete daemon;
    daemon = new ChildProcess;
    daemon->setProcessChannelMode(QProcess::MergedChannels);
    daemon->setStandardOutputFile(outputPath(), QIODevice::Append);
    daemon->start(daemonProgram(), {QStringLiteral("--log"), callLogPath()});
    if (!waitUntil([this] { return daemonRunning() || daemon->state() == QProcess::NotRunning; }, 10000)
        || !daemonRunning()) {
        error = QStringLiteral("the daemon did not start; see ") + outputPath();
        return false;
    }
    return true;
}

bool ChirpdeskRig::stopDaemon()
{
    if (daemon && daemon->state() != QProcess::NotRunning) {
        daemon->stop();
    } else {
        // Started by the script or the bus: not our child.
        const QDBusReply<uint> pid = bus()->servicePid(QLatin1String(BusName));
        if (pid.isValid())
            ::kill(pid.value(), SIGTERM);
    }
    if (!waitUntil([this] { return !daemonRunning(); }, 5000)) {
        error = QStringLiteral("the daemon did not end");
        return false;
    }
    return true;
}

QList<ChirpdeskRig::Call> ChirpdeskRig::calls() const
{
    QList<Call> result;
    for (const QByteArray &line : lines(callLogPath())) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        result.append({entry.value(QStringLiteral("method")).toString(),
                       entry.value(QStringLiteral("args")).toArray().toVariantList()});
    }
    return result;
}

bool ChirpdeskRig::waitForCalls(int count, int timeoutMs) const
{
    return waitUntil([this, count] { return calls().size() >= count; }, timeoutMs);
}

QStringList ChirpdeskRig::scriptRuns() const
{
    QStringList result;
    for (const QByteArray &line : lines(startsLogPath()))
        result.append(QString::fromUtf8(line));
    return result;
}

int ChirpdeskRig::scriptStarts() const
{
    return scriptRuns().size();
}

bool ChirpdeskRig::waitForScriptStarts(int count, int timeoutMs) const
{
    return waitUntil([this, count] { return scriptStarts() >= count; }, timeoutMs);
}
