#include "alignedschedule.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QtMobility {

namespace {

thread_local AlignedSchedule *threadSchedule = nullptr;
thread_local int threadUsers = 0;

// A window whose latest moment passed this long ago belongs to a timer that
// is stuck or gone; it no longer holds anyone back.
const qint64 StaleMs = 2000;
// Bounds on what is read, so that a directory filled by something else
// cannot stall a timer.
const int MaxEntries = 4096;
const int MaxEntrySize = 64;
// Further than this is not a window but garbage (about 68 years, the most int seconds give).
const qint64 MaxMs = qint64(INT32_MAX) * 1000 * 2;

bool processAlive(qint64 pid)
{
    if (pid <= 0 || pid > INT32_MAX)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString entryName(int id)
{
    return QStringLiteral("%1.%2").arg(::getpid()).arg(id);
}

// The window in \a text ("<earliest> <latest>"), or false if it is not one.
bool parseWindow(const QByteArray &text, AlignedSchedule::Window *window)
{
    const QList<QByteArray> fields = text.trimmed().split(' ');
    if (fields.size() != 2)
        return false;
    bool earliestOk = false;
    bool latestOk = false;
    window->earliest = fields[0].toLongLong(&earliestOk);
    window->latest = fields[1].toLongLong(&latestOk);
    return earliestOk && latestOk && window->earliest >= 0 && window->earliest <= window->latest
           && window->latest <= MaxMs;
}

// At most MaxEntrySize bytes of a regular file; never follows a link and
// never waits on a pipe or a device.
bool readEntry(const QString &file, QByteArray *content)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info = {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MaxEntrySize;
    if (ok) {
        char buffer[MaxEntrySize];
        const ssize_t size = ::read(fd, buffer, sizeof buffer);
        ok = size >= 0;
        if (ok)
            *content = QByteArray(buffer, int(size));
    }
    ::close(fd);
    return ok;
}

}

AlignedSchedule *AlignedSchedule::acquire()
{
    if (!threadSchedule)
        threadSchedule = new AlignedSchedule;
    ++threadUsers;
    return threadSchedule;
}

void AlignedSchedule::release()
{
    if (threadUsers > 0 && --threadUsers == 0) {
        delete threadSchedule;
        threadSchedule = nullptr;
    }
}

AlignedSchedule::AlignedSchedule() : path(directory())
{
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &AlignedSchedule::changed);
    ensureDirectory();
}

qint64 AlignedSchedule::now()
{
    struct timespec ts = {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QString AlignedSchedule::directory()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/alignedtimer");
}

bool AlignedSchedule::ensureDirectory()
{
    bool ok = false;
    if (!path.isEmpty()) {
        const QByteArray native = QFile::encodeName(path);
        ::mkdir(native.constData(), 0700);
        struct stat info = {};
        ok = ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
    }
    if (ok && watcher.directories().isEmpty())
        watcher.addPath(path);
    if (!ok && !warned) {
        warned = true;
        qWarning() << "QSystemAlignedTimer: no usable schedule directory" << path
                   << "- timers of this thread wake up without aligning with others";
    }
    return ok;
}

void AlignedSchedule::publish(int id, const Window &window)
{
    if (!ensureDirectory())
        return;
    QSaveFile file(path + QLatin1Char('/') + entryName(id));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QByteArray::number(window.earliest) + ' ' + QByteArray::number(window.latest) + '\n') < 0
        || !file.commit())
        qWarning() << "QSystemAlignedTimer: cannot publish a window:" << file.errorString();
}

void AlignedSchedule::withdraw(int id)
{
    if (!path.isEmpty())
        QFile::remove(path + QLatin1Char('/') + entryName(id));
}

QVector<AlignedSchedule::Window> AlignedSchedule::othersWindows(int ownId)
{
    QVector<Window> windows;
    if (path.isEmpty())
        return windows;
    static const QRegularExpression name(QStringLiteral("^([1-9][0-9]{0,9})\\.([0-9]{1,10})$"));
    const QString own = entryName(ownId);
    const qint64 oldest = now() - StaleMs;
    const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                     | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (int i = 0; i < entries.size() && i < MaxEntries; ++i) {
        const QString &entry = entries.at(i);
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch() || entry == own)
            continue;
        const QString file = path + QLatin1Char('/') + entry;
        if (!processAlive(match.captured(1).toLongLong())) {
            QFile::remove(file);
            continue;
        }
        QByteArray content;
        Window window;
        if (readEntry(file, &content) && parseWindow(content, &window) && window.latest >= oldest)
            windows.append(window);
    }
    return windows;
}

qint64 AlignedSchedule::wakeUpFor(int id, const Window &window)
{
    QVector<Window> windows = othersWindows(id);
    windows.append(window);
    std::sort(windows.begin(), windows.end(),
              [](const Window &a, const Window &b) { return a.latest < b.latest; });
    // Each group wakes at the latest moment of the first window left; every
    // window open by then joins it. Ours ends a group at the latest.
    qint64 groupWakeUp = -1;
    for (const Window &candidate : qAsConst(windows)) {
        if (candidate.earliest <= groupWakeUp)
            continue;  // in an earlier group
        groupWakeUp = candidate.latest;
        if (window.earliest <= groupWakeUp)
            return groupWakeUp;
    }
    return window.latest;
}

}
