/*
 * Stops the child when the object is destroyed, and through the parent-death signal set in the
 * child before exec, when the parent dies.
 */
#include "childprocess.h"

#include <csignal>
#include <sys/prctl.h>

ChildProcess::ChildProcess(QObject *parent) : QProcess(parent) {}

ChildProcess::~ChildProcess()
{
    stop();
}

void ChildProcess::stop()
{
    if (state() == QProcess::NotRunning)
        return;
    terminate();
    // The wait lasts up to two seconds in all.
    if (!waitForFinished(1000)) {
        kill();
        waitForFinished(1000);
    }
}

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
void ChildProcess::setupChildProcess()
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}
QT_WARNING_POP
