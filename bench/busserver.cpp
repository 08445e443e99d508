/*
 * Starts a busbench-server child, learns from its "ready" line which connection holds its probe,
 * and then reads the server's counters by calling that probe over the session bus and its CPU time
 * by adding up the per-thread schedstat files under /proc. start() is the only place that sets
 * name, probeName and pid, so received(), droppedLogMessages() and cpuNs() are meaningful only
 * after it has succeeded.
 */
#include "busserver.h"

#include "childprocess.h"
#include "serverprobe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>

namespace {

// Asks \a server's probe; false if it does not answer.
bool probe(const QString &server, const char *method, qulonglong *value)
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        server, QLatin1String(ServerProbe::Path), QLatin1String(ServerProbe::Interface), QLatin1String(method)));
    // An error reply, or a reply without exactly one argument, counts as no answer, and *value is
    // left as it was.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    *value = reply.arguments().first().toULongLong();
    return true;
}

} // namespace

BusServer::BusServer() = default;
BusServer::~BusServer() = default;

bool BusServer::start(const QString &mode, const QString &name, QString *error)
{
    this->name = name;
    process.reset(new ChildProcess);
    // The server's stderr goes straight to ours, so only its stdout is read here, and that is
    // where "ready" arrives.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(BUSBENCH_SERVER), {mode});
    // A single wake-up may deliver only part of a line, so the loop keeps waiting. It gives up
    // only when 10 s pass with no new data at all.
    while (!process->canReadLine()) {
        if (!process->waitForReadyRead(10000)) {
            *error = QStringLiteral("busbench-server %1 did not get ready: %2").arg(mode, process->errorString());
            return false;
        }
    }
    const QByteArray line = process->readLine().trimmed();
    if (!line.startsWith("ready ")) {
        *error = QStringLiteral("busbench-server %1 said something else than \"ready\"").arg(mode);
        return false;
    }
    // "ready " is six bytes, so the rest is the probe's connection name: "ready :1.42" gives
    // ":1.42".
    probeName = QString::fromLatin1(line.mid(6));
    pid = process->processId();
    return true;
}

qulonglong BusServer::received() const
{
    qulonglong value = 0;
    // ~0ull is the sentinel for a probe that does not answer. The 0 is only a starting value.
    return probe(probeName, "received", &value) ? value : ~0ull;
}

qulonglong BusServer::droppedLogMessages() const
{
    qulonglong value = 0;
    return probe(probeName, "droppedLogMessages", &value) ? value : ~0ull;
}

double BusServer::cpuNs() const
{
    double total = 0;
    // Each thread has its own directory under /proc/PID/task. The first field of its schedstat is
    // the time it has spent on a CPU, in ns. A thread whose file cannot be opened adds nothing.
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList tasks = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile file(taskDir + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            total += QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0).toDouble();
    }
    return total;
}
