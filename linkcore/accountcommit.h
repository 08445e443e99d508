#ifndef ACCOUNTCOMMIT_H
#define ACCOUNTCOMMIT_H

#include <Accounts/Account>

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QTimer;

namespace Accounts {
class Watch;
}

/*!
 * The changes of one account on their way into the store, one commit at a
 * time.
 *
 * libaccounts-glib refuses a store while the previous one of the account
 * waits for a database another process has locked ("called again before
 * completion"), and the refused change is never written. Here a change made
 * while a commit is under way waits, and all that waited are committed
 * together, in the order they were made, once it has ended. A commit that
 * failed for a lock is tried again; one that cannot succeed (a read-only,
 * damaged or full store) is logged with the store's path and its keys and
 * reported with failed().
 */
class AccountCommit : public QObject
{
    Q_OBJECT

public:
    //! One change of the account, made on it just before a commit.
    using Change = std::function<void(Accounts::Account *)>;

    explicit AccountCommit(QObject *parent = nullptr);
    //! Logs the changes still on their way, which end with the program.
    ~AccountCommit() override;

    //! Commits to \a account from now on; what waited for another account is dropped.
    void setAccount(Accounts::Account *account);
    /*!
     * Makes \a change and commits it, now or after the commit under way.
     * \a keys name what it changes, for the log; with \a settings they are
     * global boolean settings, reported by failed() if not stored.
     */
    void write(const QStringList &keys, const Change &change, bool settings);
    /*!
     * Waits, running the event loop, until every change has had its answer,
     * for ten seconds at most: a program that ends right after a change (a
     * click, a command) would otherwise drop it while a peer holds the
     * store's lock. Called by the owner's end, and by the application's end
     * for commits whose owner lives on.
     */
    void finish();

Q_SIGNALS:
    //! The global settings \a keys were not stored and will not be.
    void failed(const QStringList &keys);
    //! Nothing is on its way any more.
    void settled();

private:
    struct Batch
    {
        QStringList keys;
        Change change;
        bool settings;
    };

    void commit();
    void settle();
    void commitLater();
    void watchCommit(const QStringList &keys);
    void onCommitted();
    void onAnswer(const Accounts::Error &error);
    void onFailure(const Accounts::Error &error);
    QStringList keysOf(const QList<Batch> &batches, bool settingsOnly) const;

    QPointer<Accounts::Account> account;
    QList<Batch> waiting;
    QList<Batch> flying;
    // What each answer (synced() or error()) still to come says: true when
    // it ends the commit under way, false when that commit ended at once.
    QList<bool> answers;
    bool committing = false;
    bool committedNow = false;
    int retries = 0;
    QTimer *retry;
    QMap<QString, QPointer<Accounts::Watch>> watches;
};

#endif
