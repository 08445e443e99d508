#ifndef APPLETREGISTRY_H
#define APPLETREGISTRY_H

#include "appletentry.h"

#include <QList>
#include <QStringList>

/*!
 * The applets the control panel knows: the registration entries ("*.desktop")
 * of a list of directories. An entry that cannot be used is left out and
 * reported in errors(); so is a second entry with a name already taken, the
 * earlier directory winning (the environment's directories come before the
 * installed one).
 */
class AppletRegistry
{
public:
    //! The directories of DCP_ENTRY_PATH (colon-separated), then the installed entry directory.
    static QStringList defaultDirectories();

    AppletRegistry();
    //! Reads the entries of \a directories, in that order.
    explicit AppletRegistry(const QStringList &directories);

    //! The usable entries, ordered by name.
    QList<AppletEntry> entries() const;
    //! The entry named \a name, or an invalid one.
    AppletEntry entry(const QString &name) const;
    //! The entries listed in \a category, in their order (by name where it is equal).
    QList<AppletEntry> category(const QString &category) const;
    //! The categories the entries are listed in, ordered by id.
    QStringList categories() const;
    //! The catalogues that translate the entries' titles.
    QStringList catalogues() const;
    //! One line per entry that was left out, naming the file and the reason.
    QStringList errors() const;
    QStringList directories() const;

private:
    void read(const QString &directory);

    QStringList searched;
    QList<AppletEntry> known;
    QStringList problems;
};

#endif
