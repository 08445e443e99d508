#include "scheduledirectory.h"

#include <privatedirectory.h>

#include <QAtomicInt>
#include <QDebug>
#include <QFile>
#include <QSet>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QtMobility {

namespace {

QAtomicInt lastSerial;

// Further than this is not a window but garbage (twice the most int seconds give).
const qint64 MaxUs = qint64(INT32_MAX) * 2 * 1000000;
const int MaxDigits = 16;
// Bounds on what is read, so that a directory filled by something else
// cannot stall a timer nor grow its process: every window read is sorted at
// each wake-up, so the windows are bounded, not only the files.
const int MaxEntries = 4096;
// What one file publishes; a thread with more timers lets the rest wake alone.
const int MaxWindows = 128;
// The largest file a thread writes: its windows and the change counts, each
// line at its longest. A larger one is not read at all.
const qint64 MaxFileSize = (MaxWindows + 2) * (2 * MaxDigits + 2);
// The peers' windows taken in all: far more than the timers of a phone's
// processes, few enough to sort at every wake-up. Peers past it wake alone.
const int MaxPeerWindows = 4096;
// A peer's file written, created or removed.
const uint32_t ChangeEvents = IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

bool processAlive(qint64 pid)
{
    if (pid <= 0 || pid > INT32_MAX)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// "<pid>.<n>", as a thread names its file; \a pid is set to its process.
bool isEntryName(const QByteArray &name, qint64 *pid)
{
    const int dot = name.indexOf('.');
    if (dot < 1 || dot > 10 || name.size() - dot - 1 < 1 || name.size() - dot - 1 > 10 || name.at(0) == '0')
        return false;
    for (int i = 0; i < name.size(); ++i) {
        if (i != dot && (name.at(i) < '0' || name.at(i) > '9'))
            return false;
    }
    *pid = name.left(dot).toLongLong();
    return true;
}

bool parseNumber(const char **p, const char *end, qint64 *value)
{
    const char *start = *p;
    *value = 0;
    for (; *p < end && **p >= '0' && **p <= '9'; ++*p) {
        if (*p - start == MaxDigits)
            return false;
        *value = *value * 10 + (**p - '0');
    }
    return *p > start;
}

bool parseLine(const char **p, const char *end, qint64 *first, qint64 *second)
{
    if (!parseNumber(p, end, first) || *p == end)
        return false;
    if (second && (*(*p)++ != ' ' || !parseNumber(p, end, second) || *p == end))
        return false;
    return *(*p)++ == '\n';
}

// The windows of a whole file, or false: not one, or caught half written.
bool parseFile(const QByteArray &text, ScheduleDirectory::Windows *windows)
{
    const char *p = text.constData();
    const char *end = p + text.size();
    qint64 opening = 0;
    if (!parseLine(&p, end, &opening, nullptr))
        return false;
    while (p < end) {
        const char *line = p;
        AlignedWindow window;
        if (parseLine(&p, end, &window.earliest, &window.latest)) {
            if (window.earliest > window.latest || window.latest > MaxUs || windows->size() == MaxWindows)
                return false;
            windows->append(window);
            continue;
        }
        qint64 closing = 0;
        p = line;
        return parseLine(&p, end, &closing, nullptr) && closing == opening && p == end;
    }
    return false;
}

// A regular file of at most MaxFileSize bytes; never follows a link and
// never waits on a pipe or a device.
bool readFile(const QByteArray &file, QByteArray *content)
{
    const int fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info = {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MaxFileSize;
    if (ok) {
        content->resize(int(info.st_size));
        qint64 got = 0;
        ssize_t size = 0;
        while (got < content->size() && (size = ::read(fd, content->data() + got, size_t(content->size() - got))) > 0)
            got += size;
        ok = size >= 0;
        content->resize(int(got));
    }
    ::close(fd);
    return ok;
}

// Reads an inotify queue to its end; \a handle gets each event.
template<typename Handle>
void drain(int fd, Handle handle)
{
    alignas(struct inotify_event) char buffer[4096];
    ssize_t size;
    while (fd >= 0 && (size = ::read(fd, buffer, sizeof buffer)) > 0) {
        for (char *p = buffer; p < buffer + size;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(p);
            handle(*event, event->len ? QByteArray(event->name) : QByteArray());
            p += sizeof(struct inotify_event) + event->len;
        }
    }
}

}

ScheduleDirectory::ScheduleDirectory()
    : dir(QFile::encodeName(path())),
      ownName(QByteArray::number(::getpid()) + '.' + QByteArray::number(lastSerial.fetchAndAddRelaxed(1) + 1)),
      changes(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      bell(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (bell >= 0) {
        bellNotifier = new QSocketNotifier(bell, QSocketNotifier::Read, this);
        connect(bellNotifier, &QSocketNotifier::activated, this, &ScheduleDirectory::onBell);
    }
    ensureDirectory();
}

ScheduleDirectory::~ScheduleDirectory()
{
    withdraw();
    if (changes >= 0)
        ::close(changes);
    delete bellNotifier;
    if (bell >= 0)
        ::close(bell);
}

QString ScheduleDirectory::path()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/alignedtimer");
}

bool ScheduleDirectory::ensureDirectory()
{
    struct stat info = {};
    QString error;
    if (!PrivateDirectory::ensure(QFile::decodeName(dir), &error, &info)) {
        if (!warned) {
            warned = true;
            qWarning() << "QSystemAlignedTimer: no usable schedule directory" << QFile::decodeName(dir)
                       << "- timers of this thread wake up without aligning with others:" << error;
        }
        watchedInode = -1;
        return false;
    }
    if (qint64(info.st_dev) != watchedDevice || qint64(info.st_ino) != watchedInode) {
        // A directory of its own (the first, or one made again after
        // someone removed the last): watch it, read it whole, publish anew.
        watchedDevice = qint64(info.st_dev);
        watchedInode = qint64(info.st_ino);
        if (changes >= 0) {
            if (changesWatch >= 0)
                ::inotify_rm_watch(changes, changesWatch);
            changesWatch = ::inotify_add_watch(changes, dir.constData(), ChangeEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
        }
        if (ownFile >= 0) {
            ::inotify_rm_watch(bell, bellWatch);
            ::close(ownFile);
        }
        ownFile = -1;
        bellWatch = -1;
        published.clear();
        rescanNeeded = true;
    }
    return true;
}

bool ScheduleDirectory::openOwnFile()
{
    const QByteArray file = dir + '/' + ownName;
    ownFile = ::open(file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info = {};
    if (ownFile >= 0 && (::fstat(ownFile, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(ownFile);
        ownFile = -1;
        errno = EEXIST;
    }
    if (ownFile < 0) {
        qWarning("QSystemAlignedTimer: cannot publish a window in %s: %s", dir.constData(), std::strerror(errno));
        return false;
    }
    ownFileSize = info.st_size;
    if (bell >= 0)
        bellWatch = ::inotify_add_watch(bell, file.constData(), IN_ATTRIB | IN_DONT_FOLLOW);
    return true;
}

void ScheduleDirectory::publish(const Windows &windows)
{
    if (windows == published || !ensureDirectory())
        return;
    if (windows.isEmpty())
        return withdraw();
    if (ownFile < 0 && !openOwnFile())
        return;
    const QByteArray change = QByteArray::number(++changeCount) + '\n';
    QByteArray content = change;
    for (int i = 0; i < windows.size() && i < MaxWindows; ++i)
        content += QByteArray::number(windows.at(i).earliest) + ' ' + QByteArray::number(windows.at(i).latest) + '\n';
    content += change;
    if (::pwrite(ownFile, content.constData(), size_t(content.size()), 0) != content.size()
        || (content.size() < ownFileSize && ::ftruncate(ownFile, content.size()) != 0)) {
        qWarning("QSystemAlignedTimer: cannot publish a window in %s: %s", dir.constData(), std::strerror(errno));
        return;
    }
    ownFileSize = content.size();
    published = windows;
}

void ScheduleDirectory::withdraw()
{
    if (ownFile < 0)
        return;
    ::inotify_rm_watch(bell, bellWatch);
    bellWatch = -1;
    ::unlink((dir + '/' + ownName).constData());
    ::close(ownFile);
    ownFile = -1;
    published.clear();
}

void ScheduleDirectory::refresh(qint64 oldest)
{
    QSet<QByteArray> changed;
    drain(changes, [&](const struct inotify_event &event, const QByteArray &name) {
        qint64 pid = 0;
        if (event.mask & IN_Q_OVERFLOW)
            rescanNeeded = true;
        else if (name != ownName && isEntryName(name, &pid))
            changed.insert(name);
    });
    if (!ensureDirectory()) {
        peerWindows.clear();
        return;
    }
    // Without a watch (no inotify), every refresh reads the directory whole.
    if (rescanNeeded || changesWatch < 0) {
        rescan();
    } else {
        int taken = 0;
        for (const Windows &windows : qAsConst(peerWindows))
            taken += windows.size();
        for (const QByteArray &name : qAsConst(changed)) {
            taken -= windowsOf(name);
            readPeer(name, MaxPeerWindows - taken);
            taken += windowsOf(name);
        }
    }
    // Windows long past belong to timers that are stuck or gone: they hold
    // nobody back, and a file left by a process that is gone is removed.
    for (auto it = peerWindows.begin(); it != peerWindows.end();) {
        Windows &windows = it.value();
        windows.erase(std::remove_if(windows.begin(), windows.end(),
                                     [oldest](const AlignedWindow &window) { return window.latest < oldest; }),
                      windows.end());
        if (!windows.isEmpty()) {
            ++it;
            continue;
        }
        qint64 pid = 0;
        if (isEntryName(it.key(), &pid) && !processAlive(pid))
            ::unlink((dir + '/' + it.key()).constData());
        it = peerWindows.erase(it);
    }
}

void ScheduleDirectory::rescan()
{
    rescanNeeded = false;
    peerWindows.clear();
    DIR *listing = ::opendir(dir.constData());
    if (!listing)
        return;
    int entries = 0;
    int taken = 0;
    while (const struct dirent *entry = ::readdir(listing)) {
        if (++entries > MaxEntries)
            break;
        const QByteArray name(entry->d_name);
        qint64 pid = 0;
        if (name != ownName && isEntryName(name, &pid)) {
            readPeer(name, MaxPeerWindows - taken);
            taken += windowsOf(name);
        }
    }
    ::closedir(listing);
}

int ScheduleDirectory::windowsOf(const QByteArray &name) const
{
    const auto it = peerWindows.constFind(name);
    return it == peerWindows.constEnd() ? 0 : int(it->size());
}

void ScheduleDirectory::readPeer(const QByteArray &name, int room)
{
    const QByteArray file = dir + '/' + name;
    qint64 pid = 0;
    isEntryName(name, &pid);
    if (!processAlive(pid)) {
        ::unlink(file.constData());
        peerWindows.remove(name);
        return;
    }
    // Without room for its windows, the peer is not read at all: it wakes alone.
    QByteArray content;
    Windows windows;
    if (room <= 0 || !readFile(file, &content))
        peerWindows.remove(name);
    else if (!parseFile(content, &windows))
        return;  // not (or not yet) a whole file: what we had stands
    else if (windows.size() > room)
        peerWindows.remove(name);
    else
        peerWindows.insert(name, windows);
}

void ScheduleDirectory::ring(const QByteArray &peer)
{
    ::utimensat(AT_FDCWD, (dir + '/' + peer).constData(), nullptr, AT_SYMLINK_NOFOLLOW);
}

void ScheduleDirectory::onBell()
{
    bool rang = false;
    drain(bell, [&](const struct inotify_event &event, const QByteArray &) { rang = rang || event.wd == bellWatch; });
    if (!rang)
        return;
    // Removing our file also changes its times (its link count): it is made again.
    struct stat info = {};
    if (ownFile >= 0 && ::fstat(ownFile, &info) == 0 && info.st_nlink == 0) {
        ::inotify_rm_watch(bell, bellWatch);
        bellWatch = -1;
        ::close(ownFile);
        ownFile = -1;
        published.clear();
    }
    emit rung();
}

}
