#include "accountstore.h"

#include <Accounts/Manager>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QScopedPointer>
#include <QSet>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite's SHARED lock bytes: PENDING_BYTE (0x40000000) + 2, 510 bytes long.
constexpr off_t SharedFirst = 0x40000000 + 2;
constexpr off_t SharedSize = 510;

int lockFd = -1;
QSet<QString> listedTypes;
// Managers that could not open the store, and how the last one made fared.
QSet<Accounts::Manager *> failedManagers;
enum { NoneMade, LastOpened, LastFailed } lastMade = NoneMade;

// A connection of our own that asks for the write lock without waiting. Kept
// open for the life of the process: SQLite shares one file's locks among the
// connections of a process, but a store that moved (another ACCOUNTS) gets a
// connection of its own.
struct LockProbe
{
    QByteArray path;
    sqlite3 *db = nullptr;
};
LockProbe probe;

}

Accounts::Manager *AccountStore::createManager(const QString &serviceType)
{
    auto *manager = serviceType.isEmpty() ? new Accounts::Manager()
                                          : new Accounts::Manager(serviceType);
    if (lockFd < 0)
        protect();
    // A Manager that could not open the store has nothing to list.
    if (manager->lastError().type() != Accounts::Error::NoError) {
        failedManagers.insert(manager);
        lastMade = LastFailed;
        return manager;
    }
    lastMade = LastOpened;

    // Typed account lists join on the Services table, which stays empty in a
    // fresh database until some client has listed the services of that type.
    if (!listedTypes.contains(serviceType)) {
        manager->serviceList();
        listedTypes.insert(serviceType);
    }
    return manager;
}

QString AccountStore::databasePath()
{
    QString dir = qEnvironmentVariable("ACCOUNTS");
    if (dir.isEmpty()) {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        dir = config + QStringLiteral("/libaccounts-glib");
    }
    return dir + QStringLiteral("/accounts.db");
}

bool AccountStore::isReadable()
{
    // libaccounts-glib reports every failure to open the store, a damaged
    // database or a FIFO alike, as DatabaseLocked. A Manager made before
    // has already tried: another would only repeat its warnings.
    if (lastMade == NoneMade) {
        const QScopedPointer<Accounts::Manager, ManagerDeleter> manager(createManager());
        Q_UNUSED(manager);
    }
    return lastMade == LastOpened;
}

void AccountStore::ManagerDeleter::cleanup(Accounts::Manager *manager)
{
    // libaccounts-qt's destructor of a Manager that never opened the store
    // unrefs its null handles, each with a GLib critical: such a Manager is
    // kept for the rest of the process. It holds no connection nor file.
    if (manager && !failedManagers.contains(manager))
        delete manager;
}

bool AccountStore::isProtected()
{
    return lockFd >= 0;
}

bool AccountStore::isWriteLocked()
{
    const QByteArray path = QFile::encodeName(databasePath());
    if (probe.path != path || !probe.db) {
        // Opening a FIFO or a device put at the store's path could block.
        struct stat status = {};
        if (::stat(path.constData(), &status) < 0 || !S_ISREG(status.st_mode))
            return false;
        if (probe.db)
            sqlite3_close_v2(probe.db);
        probe.db = nullptr;
        probe.path = path;
        if (sqlite3_open_v2(path.constData(), &probe.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            sqlite3_close_v2(probe.db);
            probe.db = nullptr;
            return false;
        }
        sqlite3_busy_timeout(probe.db, 0);
    }
    const int result = sqlite3_exec(probe.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK)
        sqlite3_exec(probe.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return result == SQLITE_BUSY || result == SQLITE_LOCKED;
}

void AccountStore::protect()
{
    // The first Manager has created the file by now.
    const QByteArray path = QFile::encodeName(databasePath());
    // Not blocking: opening a FIFO put at the store's path would wait for a
    // writer forever, and with it every program that uses the store.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        qWarning() << "AccountStore: cannot open" << path << "to protect it:" << qt_error_string(errno);
        return;
    }
    struct stat status = {};
    if (::fstat(fd, &status) < 0 || !S_ISREG(status.st_mode)) {
        qWarning() << "AccountStore:" << path << "is not a regular file; working without its protecting lock";
        ::close(fd);
        return;
    }
    struct flock range = {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_start = SharedFirst;
    range.l_len = SharedSize;
    // Not waiting: a peer may hold the range exclusively for a moment while it
    // closes; the next Manager of this process tries again.
    if (::fcntl(fd, F_OFD_SETLK, &range) < 0) {
        qWarning() << "AccountStore: cannot lock" << path << ":" << qt_error_string(errno);
        ::close(fd);
        return;
    }
    lockFd = fd;
}
