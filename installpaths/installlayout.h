#ifndef INSTALLLAYOUT_H
#define INSTALLLAYOUT_H

#include <QString>
#include <QStringList>

/*!
 * Where this project's files are, as seen from one of its binaries. A binary
 * that sits in one of the project's install directories (bin, libexec/sociallink,
 * lib, lib/sociallink, lib/controlpanel/applets, as configured) is installed:
 * its prefix is its own directory less that install directory, wherever the
 * tree was installed or moved to, and its files are under that prefix. A
 * binary in the build tree it was built in finds the files this build stages.
 * Any other binary (a copy put elsewhere) has none of the project's files but
 * those the environment names: it never reaches into a build tree, whose
 * folders may be gone or be someone else's by then.
 *
 * Environment variables the user sets replace a default list rather than add
 * to it (searchPath), so that two trees are never mixed.
 */
class InstallLayout
{
public:
    enum Location {
        Catalogues,      //!< translation catalogues (.qm)
        AppletEntries,   //!< the control panel's registration entries
        Applets,         //!< the control panel's plug-ins
        SessionServices, //!< activation files of the services this project provides
        AccountsData,    //!< the account store's provider, service and service-type files
    };

    //! As seen from the running program.
    static InstallLayout ofProgram();
    /*!
     * As seen from the shared library this code is linked into: its own file,
     * not the program that loaded it. In a program, use ofProgram().
     */
    static InstallLayout ofLibrary();
    //! As seen from a binary in \a binaryDirectory.
    explicit InstallLayout(const QString &binaryDirectory);

    bool isInstalled() const;
    //! Whether the binary is in the build tree it was built in.
    bool isBuilt() const;
    //! The prefix the binary is installed in; empty in a build tree.
    QString prefix() const;
    //! Where \a location is for the binary; empty for a binary neither installed nor in its build tree.
    QString path(Location location) const;
    /*!
     * The helper program (or folder) \a name: installed in libexec/sociallink, or, in the build tree,
     * \a built; empty for a binary neither installed nor in its build tree.
     */
    QString helperPath(const QString &name, const QString &built) const;

    //! The directories in \a variable (colon-separated) when it is set and not empty, else \a defaults less empty ones.
    static QStringList searchPath(const char *variable, const QStringList &defaults);

private:
    QString root;
    bool built;
};

#endif
