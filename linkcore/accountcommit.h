#ifndef ACCOUNTCOMMIT_H
#define ACCOUNTCOMMIT_H

#include <Accounts/Account>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QTimer;

/*!
 * The changes of one account on their way into the store, with the store's
 * own answer to each.
 *
 * A change is committed at once when no other process holds the store's
 * write lock, with a blocking commit whose result is this commit's answer
 * and no one else's. While a peer holds the lock the changes wait, and
 * the writer sleeps: it asks again from the event loop, backing off, and
 * all that waited go together, in the order they were made, once the lock
 * is free. libaccounts-glib would otherwise spin on a core for as long as
 * the lock is held.
 *
 * Every change ends in one of two ways: stored, or reported as not stored
 * (a warning naming the store and what was lost; failed() for the global
 * settings among it). A change not yet tried is never half-made: the
 * account is changed only just before its commit, so withdrawing one that
 * waits means it is never stored later.
 *
 * The changes still waiting are committed, for a bounded time, where the
 * program still runs: flush() for a program that asks, the application's
 * aboutToQuit(), the owner's end; a program that did none of these gets a
 * quiet last try when QCoreApplication goes, which emits nothing. No event
 * loop runs in any of them.
 */
class AccountCommit : public QObject
{
    Q_OBJECT

public:
    //! One change of the account, made on it just before its commit.
    using Change = std::function<void(Accounts::Account *)>;

    //! How long the end of an owner, or of the program, waits for a locked store.
    static constexpr int FinishBoundMs = 10000;

    explicit AccountCommit(QObject *parent = nullptr);
    //! Commits what still waits, for FinishBoundMs at most, and names what could not be.
    ~AccountCommit() override;

    //! Commits to \a account from now on; what waited for another account is reported as not stored.
    void setAccount(Accounts::Account *account);
    /*!
     * Makes \a change and commits it, now or once the store's lock is free.
     * \a keys name what it changes, for the log; with \a settings they are
     * global boolean settings, reported by failed() if not stored.
     */
    void write(const QStringList &keys, const Change &change, bool settings);
    /*!
     * Commits what waits, sleeping while a peer holds the lock, for \a msecs
     * at most; what still waits then is withdrawn and reported as not stored.
     * True when no change made since the last flush() was refused or
     * withdrawn; failed() has told of every setting not stored before it
     * returns. With \a tell false nothing is emitted (the owner or the
     * program is going); the log still names what was lost.
     */
    bool flush(int msecs, bool tell = true);
    //! Whether changes wait for the store.
    bool isPending() const;

Q_SIGNALS:
    /*!
     * The global settings \a keys were not stored and will not be. From the
     * event loop, or before flush() returns.
     */
    void failed(const QStringList &keys);

private:
    struct Batch
    {
        QStringList keys;
        Change change;
        bool settings;
    };

    void tryCommit();
    void commitWaiting();
    void drop(const QString &why);
    void report(const QStringList &settings);
    void tellUnreported();
    QStringList keysOf(const QList<Batch> &batches, bool settingsOnly) const;

    QPointer<Accounts::Account> account;
    QList<Batch> waiting;
    QTimer *retry;
    int backoffMs = 0;
    // A change made since the last flush() was refused or withdrawn.
    bool lost = false;
    bool flushing = false;
    // Settings not stored whose news is still to be told.
    QStringList unreported;
};

#endif
