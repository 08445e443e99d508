#ifndef PRIVATEDIRECTORY_H
#define PRIVATEDIRECTORY_H

#include <QString>

#include <sys/stat.h>

/*!
 * A folder where processes of one user meet (sockets, schedules) and no other
 * user may act: one made here is owner-only (0700); one found is refused when
 * it is a symbolic link, not a folder, another user's, or writable by others,
 * since whoever can write to it can remove what is ours and put theirs in its
 * place. Only the folder's own entry is looked at, never through a link.
 */
class PrivateDirectory
{
public:
    //! Makes \a path (0700, and its missing parents) if it is not there; then as check().
    static bool ensure(const QString &path, QString *error, struct stat *info = nullptr);
    //! True if \a path is fit; else false and \a error says why. \a info gets what lstat() said.
    static bool check(const QString &path, QString *error, struct stat *info = nullptr);
};

#endif
