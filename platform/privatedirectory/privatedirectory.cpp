/*
 * Makes and vets a folder for one user's processes using lstat(), so the folder's own entry is
 * judged and a symbolic link is never followed. ensure() creates the folder only when lstat()
 * reports ENOENT, and in every case then hands over to check(). check() refuses, in order: an
 * empty path, a failed lstat(), a link, a non-folder, another owner, and write access for group or
 * others. Each refusal returns false and stores a message when error is non-null.
 */
#include "privatedirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

bool failed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Reads errno, so it must be called right after the failing system call, before anything else can
// change it.
QString reason(const QString &path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

}

bool PrivateDirectory::ensure(const QString &path, QString *error, struct stat *info)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat found = {};
    // Any other lstat() result, including errors other than ENOENT, skips creation and leaves the
    // verdict to check(). An empty path also reaches check(), which reports it.
    if (!path.isEmpty() && ::lstat(name.constData(), &found) != 0 && errno == ENOENT) {
        // Parents are made as any folder of ours; only the one that is shared must be private.
        const QString parent = QFileInfo(path).path();
        if (!QFileInfo::exists(parent))
            QDir().mkpath(parent);
        // Someone may make it meanwhile: check() then judges theirs.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return failed(error, reason(path));
    }
    return check(path, error, info);
}

bool PrivateDirectory::check(const QString &path, QString *error, struct stat *info)
{
    struct stat found = {};
    if (path.isEmpty())
        return failed(error, QStringLiteral("no folder given"));
    if (::lstat(QFile::encodeName(path).constData(), &found) != 0)
        return failed(error, reason(path));
    // info is filled before the checks below, so a caller sees what lstat() found even when the
    // folder is refused.
    if (info)
        *info = found;
    if (S_ISLNK(found.st_mode))
        return failed(error, path + QStringLiteral(" is a symbolic link"));
    if (!S_ISDIR(found.st_mode))
        return failed(error, path + QStringLiteral(" is not a folder"));
    if (found.st_uid != ::getuid())
        return failed(error, QStringLiteral("%1 belongs to another user (uid %2)").arg(path).arg(found.st_uid));
    if (found.st_mode & (S_IWGRP | S_IWOTH))
        return failed(error, QStringLiteral("%1 can be written by other users (mode %2)")
                                 .arg(path)
                                 .arg(found.st_mode & 07777, 4, 8, QLatin1Char('0')));
    return true;
}
