/*
 * Tracks a daemon by the name it owns on the session or system bus. start() launches it as a
 * ChildProcess unless the name is already owned, then polls until the name appears. freeze() sends
 * SIGSTOP to the name owner's pid and remembers that pid, so that stop() and the destructor can
 * resume it first. stop() ends our own child through ChildProcess, or otherwise sends SIGTERM to
 * the name owner, then polls until the name is free. Failures leave their text for errorString().
 */
#include "rigdaemon.h"

#include "childprocess.h"

#include <installlayout.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>

RigDaemon::RigDaemon(const QString &busName, QDBusConnection::BusType busType)
    : busName(busName), busType(busType)
{
}

QDBusConnectionInterface *RigDaemon::bus() const
{
    return busType == QDBusConnection::SystemBus ? QDBusConnection::systemBus().interface()
                                                 : QDBusConnection::sessionBus().interface();
}

RigDaemon::~RigDaemon()
{
    // Else a daemon the bus started would stay stopped for good.
    freeze(false);
    delete process;
}

QString RigDaemon::errorString() const { return error; }

bool RigDaemon::running() const
{
    return bus()->isServiceRegistered(busName).value();
}

bool RigDaemon::start(const QString &program, const QStringList &arguments, const QString &outputPath)
{
    if (running())
        return true;
    // Any earlier child is deleted, so each start() that launches gets a fresh process.
    delete process;
    process = new ChildProcess;
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(outputPath, QIODevice::Append);
    process->start(program, arguments);
    // The wait also ends if the program exits without taking the name, so a crashing daemon fails
    // early; running() is checked again because either condition ends the wait.
    if (!waitUntil([this] { return running() || process->state() == QProcess::NotRunning; }, 10000)
        || !running()) {
        error = QStringLiteral("the daemon did not start; see ") + outputPath;
        return false;
    }
    return true;
}

bool RigDaemon::freeze(bool frozen)
{
    if (!frozen) {
        // Only a pid this object stopped is resumed; with none, freeze(false) does nothing and
        // succeeds.
        if (frozenPid > 0)
            ::kill(pid_t(frozenPid), SIGCONT);
        frozenPid = 0;
        return true;
    }
    const QDBusReply<uint> pid = bus()->servicePid(busName);
    if (!pid.isValid() || ::kill(pid_t(pid.value()), SIGSTOP) != 0) {
        // errno is read only when the pid reply was valid, that is, when kill() itself failed.
        error = QStringLiteral("cannot stop the daemon: ") + (pid.isValid() ? QString::fromLocal8Bit(std::strerror(errno))
                                                                             : pid.error().message());
        return false;
    }
    frozenPid = pid.value();
    return true;
}

bool RigDaemon::stop()
{
    // A stopped process takes SIGTERM only once it runs again.
    freeze(false);
    if (process && process->state() != QProcess::NotRunning) {
        process->stop();
    } else {
        // Started by a script or the bus: not our child.
        const QDBusReply<uint> pid = bus()->servicePid(busName);
        if (pid.isValid())
            ::kill(pid.value(), SIGTERM);
    }
    if (!waitUntil([this] { return !running(); }, 5000)) {
        error = QStringLiteral("the daemon did not end");
        return false;
    }
    return true;
}

bool RigDaemon::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Events are processed between 20 ms sleeps so that bus replies and process state changes
        // arrive while polling.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

QString RigDaemon::program(const QString &built)
{
    // Stand-ins are installed under the names they are built with. An installed sandbox uses its own
    // even where a build tree is there too.
    return InstallLayout::ofProgram().helperPath(QFileInfo(built).fileName(), built);
}
