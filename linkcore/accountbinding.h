#ifndef ACCOUNTBINDING_H
#define ACCOUNTBINDING_H

#include "accountcommit.h"

#include <Accounts/Account>

#include <QMap>
#include <QMetaMethod>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace Accounts {
class Manager;
class Watch;
}

/*!
 * A service's account in the platform account store, as both integration
 * libraries hold it: one account of the provider chosen from the store, its
 * boolean settings read, written and watched in global scope, its services'
 * enabled flags, and the store's events passed on to the adapter that owns the
 * binding.
 *
 * The store's events and the changes of listened keys reach the owner's slots
 * (named in a Receiver) from the event loop only. libaccounts reports a
 * process's own write from inside sync(), which would run the owner's
 * receivers in the middle of the write's caller; queued, they arrive after the
 * caller's operation has returned, like every change made by another process.
 *
 * Keys the owner listens to are watched on whichever account is held: when the
 * held account goes or another replaces it, the watches move to the new one,
 * and a change of an account no longer held reports nothing.
 *
 * Whether a key is stored is remembered: keys found absent until they may
 * have come (a watch of the key reports it, the account is updated, held
 * anew or written here), keys found stored until the account is updated or
 * held anew. libaccounts-glib keeps some memory for every read of an absent
 * key and for every listing of the keys, which the adapters' readers would
 * otherwise grow without end.
 *
 * Every change is committed through an AccountCommit: a write made while a
 * peer holds the store's lock waits for it, and a setting that was not
 * stored is reported with notStored(), its stored value then read as before.
 */
class AccountBinding : public QObject
{
    Q_OBJECT

public:
    //! Which account of the provider is taken when the store holds several.
    enum Choice { FirstAccount, LastAccount };

    /*!
     * The owner's slots, as normalised signatures without SLOT()'s prefix
     * ("onAccountRemoved(Accounts::AccountId)"); null where the owner has none.
     * The setting slot takes the key as "const char*", the others the id.
     */
    struct Receiver
    {
        const char *created;
        const char *removed;
        const char *enabled;
        const char *updated;
        const char *setting;
    };

    /*!
     * Opens the store for \a serviceType, holds the \a choice account of
     * \a provider, and connects the store's events to \a owner's slots.
     */
    AccountBinding(const QString &provider, const QString &serviceType, Choice choice, QObject *owner,
                   const Receiver &receiver);
    ~AccountBinding() override;

    //! The held account, or null.
    Accounts::Account *account() const;
    //! Whether \a id names the held account.
    bool holds(Accounts::AccountId id) const;
    //! The account \a id if it loads and belongs to the provider, else null. Not taken.
    Accounts::Account *load(Accounts::AccountId id) const;
    //! Holds \a account (null: none) and moves the listened keys' watches to it.
    void take(Accounts::Account *account);

    //! \a key of the held account in global scope; \a defaultValue when absent or without an account.
    bool value(const QString &key, bool defaultValue) const;
    //! Whether the held account stores \a key in global scope.
    bool contains(const QString &key) const;
    //! \a keys of the held account, absent ones true; empty without an account.
    QMap<QString, bool> values(const QStringList &keys) const;
    //! Writes \a settings in global scope and commits them once; false without an account.
    bool write(const QMap<QString, bool> &settings);
    //! Watches \a keys from now on, on the held account and on any account held later.
    void listen(const QStringList &keys);
    //! AccountCommit::flush(): true when every change since the last wait was stored.
    bool waitForStored(int msecs);

    /*!
     * The enabled flag of \a account's first service of \a serviceType, read
     * without leaving the service selected. \a found, if given, tells whether
     * the account has such a service at all.
     */
    static bool serviceEnabled(Accounts::Account *account, const QString &serviceType, bool *found = nullptr);
    //! Sets the enabled flag of the held account's first service of \a serviceType; false without one.
    bool setServiceEnabled(const QString &serviceType, bool enabled);
    //! Deletes the held account from the store; the store's event follows. False without an account.
    bool remove();
    /*!
     * Records a sign-in on the held account: the display name, unless null,
     * and "social-uid" in every service of the binding's type, committed once.
     */
    bool recordSignIn(const QString &displayName, const QString &socialUid);

Q_SIGNALS:
    //! The global setting \a key was not stored: the held account keeps its stored value.
    void notStored(const QString &key);

private:
    void watch(const QString &key);
    void onNotify(Accounts::AccountId id, const QString &key);
    //! Whether the held account stores \a key in global scope, absent keys remembered.
    bool stores(const QString &key) const;
    //! The same, \a keys holding the account's keys once listed (empty before), for several reads in a row.
    bool stores(const QString &key, QSet<QString> *keys) const;
    void forgetAbsent();

    QString provider;
    QString serviceType;
    QObject *owner;
    QMetaMethod settingSlot;
    Accounts::Manager *manager;
    Accounts::Account *held = nullptr;
    QSet<QString> listened;
    QMap<QString, Accounts::Watch *> watches;
    mutable QSet<QString> present;
    mutable QSet<QString> absent;
    mutable QMap<QString, Accounts::Watch *> absenceWatches;
    AccountCommit commits;
};

#endif
