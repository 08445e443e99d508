#ifndef ACCOUNTSTORE_H
#define ACCOUNTSTORE_H

#include <QString>

namespace Accounts {
class Manager;
}

/*!
 * The one way this project creates account-store clients.
 *
 * libaccounts-glib opens and closes accounts.db in every Manager constructor
 * to test it for writing. close() drops every POSIX record lock the process
 * holds on the file, including the shared lock of a Manager that is already
 * open. Another process that then closes the store thinks it is the last user
 * and deletes the write-ahead log under our feet: our later writes report
 * success and are lost. Processes here hold several Managers (the control
 * panel loads the Twitter and Facebook applets together; the helper library
 * makes its own), so the first Manager of a process also takes an open-file
 * read lock on SQLite's shared range. Such a lock survives close() of other
 * descriptors and keeps other processes from deleting the log.
 *
 * Linked statically into each library, hidden: each copy holds its own lock,
 * which is harmless, since read locks do not conflict.
 */
class AccountStore
{
public:
    //! A new Manager for \a serviceType (all types when empty), owned by the caller.
    static Accounts::Manager *createManager(const QString &serviceType = QString());

    //! Ends a Manager made by createManager(); for QScopedPointer and owners alike.
    struct ManagerDeleter
    {
        static void cleanup(Accounts::Manager *manager);
    };

    //! Where libaccounts-glib keeps the database for this environment.
    static QString databasePath();

    /*!
     * Whether a Manager can open the store here (as the last one made
     * could, if any). False for a damaged database or something else than a
     * file at its path; also without a session bus, which the store needs
     * as well.
     */
    static bool isReadable();

    //! True once this process holds the protecting lock.
    static bool isProtected();

    /*!
     * Whether another connection holds the store's write lock right now.
     * libaccounts-glib waits for a locked store by spinning on the CPU (an
     * asynchronous commit) or by sleeping on the caller's thread (a blocking
     * one); asked first, a writer can wait in its event loop instead. Asked
     * without waiting; false when the store cannot be asked at all (the
     * commit then says why).
     */
    static bool isWriteLocked();

private:
    static void protect();
};

#endif
