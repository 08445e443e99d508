/*
 * Reads a process's resident set size, the VmRSS line of its /proc status file, in kB, giving -1
 * when the file cannot be opened or has no such line.
 */
#include "residentmemory.h"

#include <QFile>
#include <QRegularExpression>

qint64 ResidentMemory::kilobytes(qint64 pid)
{
    // A pid of 0 reads this process's own status through /proc/self.
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // MultilineOption makes ^ and $ match at each line, so only a whole "VmRSS:  1234 kB" line
    // matches, giving 1234.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^VmRSS:\\s+(\\d+) kB$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}
