#include "childprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMultiHash>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace {

// The parent and state of process \a pid from /proc, false when it is not there.
bool readStat(const QString &pid, qint64 *parent, char *state)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QByteArray line = file.readAll();
    const int nameEnd = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    if (nameEnd < 0 || fields.size() < 2 || fields.at(0).isEmpty())
        return false;
    *state = fields.at(0).at(0);
    *parent = fields.at(1).toLongLong();
    return true;
}

// Every process below \a root, its children first found.
QList<pid_t> descendantsOf(pid_t root)
{
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        qint64 parent = 0;
        char state = 0;
        if (number && readStat(entry, &parent, &state))
            children.insert(parent, pid);
    }
    QList<pid_t> found;
    QList<qint64> next{root};
    while (!next.isEmpty()) {
        const QList<qint64> those = children.values(next.takeFirst());
        for (const qint64 child : those) {
            found << pid_t(child);
            next << child;
        }
    }
    return found;
}

// Whether \a pid has ended (gone, or a zombie nobody has reaped yet).
bool hasEnded(pid_t pid)
{
    qint64 parent = 0;
    char state = 0;
    return !readStat(QString::number(pid), &parent, &state) || state == 'Z' || state == 'X';
}

}

ChildProcess::ChildProcess(QObject *parent) : QProcess(parent) {}

ChildProcess::~ChildProcess()
{
    stop();
}

void ChildProcess::stop()
{
    if (state() == QProcess::NotRunning)
        return;
    // What the child started ends with it: a bus's activated services would
    // otherwise run on as orphans, serving a bus that is gone.
    const QList<pid_t> started = descendantsOf(pid_t(processId()));
    for (const pid_t pid : started)
        ::kill(pid, SIGTERM);
    terminate();
    if (!waitForFinished(1000)) {
        kill();
        waitForFinished(1000);
    }
    QElapsedTimer waited;
    waited.start();
    for (const pid_t pid : started) {
        while (!hasEnded(pid) && waited.elapsed() < 2000)
            QThread::msleep(10);
        if (!hasEnded(pid))
            ::kill(pid, SIGKILL);
    }
}

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
void ChildProcess::setupChildProcess()
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}
QT_WARNING_POP
