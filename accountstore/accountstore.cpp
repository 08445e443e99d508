#include "accountstore.h"

#include <Accounts/Manager>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace {

// SQLite's SHARED lock bytes: PENDING_BYTE (0x40000000) + 2, 510 bytes long.
constexpr off_t SharedFirst = 0x40000000 + 2;
constexpr off_t SharedSize = 510;

int lockFd = -1;
QSet<QString> listedTypes;

}

Accounts::Manager *AccountStore::createManager(const QString &serviceType)
{
    auto *manager = serviceType.isEmpty() ? new Accounts::Manager()
                                          : new Accounts::Manager(serviceType);
    if (lockFd < 0)
        protect();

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

bool AccountStore::isProtected()
{
    return lockFd >= 0;
}

void AccountStore::protect()
{
    // The first Manager has created the file by now.
    const QByteArray path = QFile::encodeName(databasePath());
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        qWarning() << "AccountStore: cannot open" << path << "to protect it:" << qt_error_string(errno);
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
