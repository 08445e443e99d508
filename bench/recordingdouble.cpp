/*
 * Drives a child program that records the calls it receives. start() launches it, waits until it
 * owns its bus name, then opens its log. awaitCounted() keeps reading the growing log until the
 * newline count reaches expected, which the caller raises as it sends calls. checkLog() re-reads
 * the whole log and compares every recorded call with the one sent.
 */
#include "recordingdouble.h"

#include "calllog.h"
#include "childprocess.h"
#include "timing.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

RecordingDouble::RecordingDouble() = default;
RecordingDouble::~RecordingDouble() = default;

bool RecordingDouble::start(const QString &program, const QString &busName, const QString &logPath,
                            QString *error)
{
    const QString name = QFileInfo(program).fileName();
    this->logPath = logPath;
    process.reset(new ChildProcess);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The child is told where to write its log, and that same path is opened for reading at step
    // 141.
    process->start(program, {QStringLiteral("--log"), logPath});
    if (!process->waitForStarted(10000)) {
        *error = QStringLiteral("%1 did not start: %2").arg(name, process->errorString());
        return false;
    }
    pid = process->processId();
    // It claims its name once it serves its object.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const Timing::Clock::time_point start = Timing::Clock::now();
    // Polls the bus every 5 ms. It gives up after 10 s, or at once if the child has exited.
    while (!bus->isServiceRegistered(busName).value()) {
        if (process->state() == QProcess::NotRunning || Timing::nsSince(start) > 10e9) {
            *error = QStringLiteral("%1 does not own %2").arg(name, busName);
            return false;
        }
        QThread::msleep(5);
    }
    // The log is opened only once the name is owned. Each later readAll() continues from where the
    // last one stopped.
    log.setFileName(logPath);
    if (!log.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the log %1 of %2").arg(logPath, name);
        return false;
    }
    return true;
}

bool RecordingDouble::awaitCounted()
{
    const Timing::Clock::time_point start = Timing::Clock::now();
    for (;;) {
        // Only complete lines count, so a call whose newline has not arrived yet is counted on a
        // later pass.
        counted += qulonglong(log.readAll().count('\n'));
        if (counted == expected)
            return true;
        // More lines than calls sent is a failure straight away. Otherwise it gives up after 20 s.
        if (counted > expected || Timing::nsSince(start) > 20e9) {
            std::fprintf(stderr, "%s recorded %llu calls, %llu were sent\n", qPrintable(process->program()),
                         counted, expected);
            return false;
        }
        QThread::usleep(100);
    }
}

QString RecordingDouble::checkLog(const QString &method, const QVariantList &arguments) const
{
    const QList<CallLog::Call> calls = CallLog::read(logPath);
    const CallLog::Call sent{method, arguments};
    for (int i = 0; i < calls.size(); ++i) {
        if (calls[i] != sent)
            return QStringLiteral("%1 recorded something else than %2: call %3").arg(logPath, method).arg(i + 1);
    }
    // The per-call check passes on a short log, so the count is checked separately.
    if (qulonglong(calls.size()) != expected)
        return QStringLiteral("%1 holds %2 calls, %3 were sent").arg(logPath).arg(calls.size()).arg(expected);
    return QString();
}
