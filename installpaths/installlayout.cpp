#include "installlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

// The install directories the project's binaries live in, relative to the prefix.
const char *const BinaryDirectories[] = {INSTALL_PROGRAMS, INSTALL_PRIVATE_LIBDIR, INSTALL_APPLETS, INSTALL_LIBDIR,
                                         INSTALL_BINDIR};

struct Place {
    const char *installed; // relative to the prefix
    const char *built;     // absolute, in this build
};
// In the order of InstallLayout::Location.
const Place Places[] = {
    {INSTALL_CATALOGUES, BUILD_CATALOGUES},
    {INSTALL_ENTRIES, BUILD_ENTRIES},
    {INSTALL_APPLETS, BUILD_APPLETS},
    {INSTALL_SESSION_SERVICES, BUILD_SESSION_SERVICES},
    {INSTALL_ACCOUNTS_DATA, SOURCE_ACCOUNTS_DATA},
};

// Code of whichever binary this file is linked into, for dladdr to name it.
void anchor() {}

QString prefixOf(const QString &binaryDirectory)
{
    if (binaryDirectory.isEmpty())
        return QString();
    const QString directory = QDir::cleanPath(binaryDirectory);
    for (const char *installDirectory : BinaryDirectories) {
        const QString relative = QDir::cleanPath(QString::fromUtf8(installDirectory));
        // An absolute install directory does not move with the prefix.
        if (QDir::isAbsolutePath(relative)) {
            if (directory == relative)
                return QStringLiteral(CONFIGURED_PREFIX);
            continue;
        }
        if (directory.endsWith(QLatin1Char('/') + relative)) {
            const QString prefix = directory.left(directory.size() - relative.size() - 1);
            return prefix.isEmpty() ? QStringLiteral("/") : prefix;
        }
    }
    return QString();
}

// Whether \a binaryDirectory lies in the build tree this code was built in, as it is now on disk.
bool inBuildTree(const QString &binaryDirectory)
{
    if (binaryDirectory.isEmpty())
        return false;
    // A build tree that is gone is nobody's: a folder made at its path later is not ours to load from.
    const QString tree = QFileInfo(QStringLiteral(BUILD_ROOT)).canonicalFilePath();
    const QString directory = QFileInfo(binaryDirectory).canonicalFilePath();
    if (tree.isEmpty() || directory.isEmpty())
        return false;
    return directory == tree || directory.startsWith(tree + QLatin1Char('/'));
}

}

InstallLayout InstallLayout::ofProgram()
{
    // Before the application object exists, the same answer from the kernel.
    return InstallLayout(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

InstallLayout InstallLayout::ofLibrary()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&anchor), &info) || !info.dli_fname)
        return InstallLayout(QString());
    // The loader's name may go through symbolic links or "..": the real directory holds the library.
    return InstallLayout(QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath());
}

InstallLayout::InstallLayout(const QString &binaryDirectory)
    : root(prefixOf(binaryDirectory)), built(root.isEmpty() && inBuildTree(binaryDirectory))
{
}

bool InstallLayout::isInstalled() const
{
    return !root.isEmpty();
}

bool InstallLayout::isBuilt() const
{
    return built;
}

QString InstallLayout::prefix() const
{
    return root;
}

QString InstallLayout::path(Location location) const
{
    const Place &place = Places[location];
    if (!isInstalled())
        return built ? QString::fromUtf8(place.built) : QString();
    return QDir::cleanPath(QDir(root).filePath(QString::fromUtf8(place.installed)));
}

QString InstallLayout::helperPath(const QString &name, const QString &built) const
{
    if (!isInstalled())
        return this->built ? built : QString();
    return QDir::cleanPath(QDir(root).filePath(QString::fromUtf8(INSTALL_PROGRAMS) + QLatin1Char('/') + name));
}

QStringList InstallLayout::searchPath(const char *variable, const QStringList &defaults)
{
    const QStringList set = qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (!set.isEmpty())
        return set;
    // A location a binary outside any tree does not have is empty, which would mean the current directory.
    QStringList found = defaults;
    found.removeAll(QString());
    return found;
}
