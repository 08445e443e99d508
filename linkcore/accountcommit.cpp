#include "accountcommit.h"

#include "accountstore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <QTimer>

namespace {

// While a peer holds the store's lock the writer asks again this often,
// backing off: a lock usually lasts a commit's moment, sometimes seconds.
constexpr int FirstRetryMs = 10;
constexpr int LongestRetryMs = 250;

// Every commit of the process, for QCoreApplication's end: a program that
// neither ran its event loop to its end nor flushed still gets its changes
// tried, quietly (its receivers may be gone by then).
QSet<AccountCommit *> &liveCommits()
{
    static QSet<AccountCommit *> commits;
    return commits;
}

void flushLiveCommits()
{
    const QSet<AccountCommit *> commits = liveCommits();
    for (AccountCommit *commit : commits)
        commit->flush(AccountCommit::FinishBoundMs, false);
}

int nextBackoff(int backoffMs)
{
    return qMin(qMax(backoffMs * 2, FirstRetryMs), LongestRetryMs);
}

}

AccountCommit::AccountCommit(QObject *parent) : QObject(parent), retry(new QTimer(this))
{
    retry->setSingleShot(true);
    connect(retry, &QTimer::timeout, this, &AccountCommit::tryCommit);
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // The event loop has ended but the program still runs: receivers
        // can still be told what was not stored.
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { flush(FinishBoundMs); });
    }
    if (liveCommits().isEmpty())
        qAddPostRoutine(flushLiveCommits);
    liveCommits().insert(this);
}

AccountCommit::~AccountCommit()
{
    liveCommits().remove(this);
    if (liveCommits().isEmpty())
        qRemovePostRoutine(flushLiveCommits);
    flush(FinishBoundMs, false);
}

void AccountCommit::setAccount(Accounts::Account *next)
{
    if (next == account)
        return;
    if (!waiting.isEmpty())
        drop(QStringLiteral("the account was replaced before the store was free"));
    account = next;
}

void AccountCommit::write(const QStringList &keys, const Change &change, bool settings)
{
    if (!account)
        return;
    waiting.append({keys, change, settings});
    // Changes made while others wait for the lock follow them.
    if (!retry->isActive())
        tryCommit();
}

bool AccountCommit::isPending() const
{
    return !waiting.isEmpty();
}

void AccountCommit::tryCommit()
{
    if (waiting.isEmpty())
        return;
    if (account && AccountStore::isWriteLocked()) {
        backoffMs = nextBackoff(backoffMs);
        retry->start(backoffMs);
        return;
    }
    backoffMs = 0;
    commitWaiting();
}

bool AccountCommit::flush(int msecs, bool tell)
{
    const QSignalBlocker quiet(tell ? nullptr : this);
    flushing = true;
    retry->stop();
    const QDeadlineTimer deadline(msecs);
    int backoff = 0;
    while (!waiting.isEmpty()) {
        if (!account || !AccountStore::isWriteLocked()) {
            commitWaiting();
            break;
        }
        if (deadline.hasExpired()) {
            drop(QStringLiteral("the store stayed locked by another process for %1 s").arg(msecs / 1000.0));
            break;
        }
        // No event loop here: the caller is ending, or asked to wait.
        backoff = nextBackoff(backoff);
        QThread::msleep(qMin<qint64>(backoff, qMax<qint64>(deadline.remainingTime(), 1)));
    }
    flushing = false;
    // Whoever waited hears of every change that was not stored before the wait ends.
    tellUnreported();
    const bool stored = !lost;
    lost = false;
    return stored;
}

void AccountCommit::commitWaiting()
{
    if (!account) {
        drop(QStringLiteral("the account is gone"));
        return;
    }
    const QList<Batch> batches = waiting;
    waiting.clear();
    for (const Batch &batch : batches)
        batch.change(account);
    account->selectService();
    // Blocking: its result is this commit's own answer. It sleeps, not
    // spins, should a peer take the lock in the moment since it was asked.
    if (account->syncAndBlock())
        return;
    lost = true;
    qWarning().noquote() << QStringLiteral("AccountCommit: the account store %1 refused %2")
                                .arg(AccountStore::databasePath(), keysOf(batches, false).join(QLatin1String(", ")));
    report(keysOf(batches, true));
}

void AccountCommit::drop(const QString &why)
{
    const QList<Batch> batches = waiting;
    waiting.clear();
    retry->stop();
    if (batches.isEmpty())
        return;
    lost = true;
    qWarning().noquote() << QStringLiteral("AccountCommit: %1 not stored in %2: %3")
                                .arg(keysOf(batches, false).join(QLatin1String(", ")), AccountStore::databasePath(),
                                     why);
    report(keysOf(batches, true));
}

void AccountCommit::report(const QStringList &settings)
{
    if (settings.isEmpty())
        return;
    unreported += settings;
    // Inside a call of the owner's caller (a write), the news comes from the
    // event loop, after the call, as the store's news of any change does.
    if (!flushing)
        QMetaObject::invokeMethod(this, &AccountCommit::tellUnreported, Qt::QueuedConnection);
}

void AccountCommit::tellUnreported()
{
    if (unreported.isEmpty())
        return;
    QStringList keys;
    for (const QString &key : qAsConst(unreported)) {
        if (!keys.contains(key))
            keys << key;
    }
    unreported.clear();
    Q_EMIT failed(keys);
}

QStringList AccountCommit::keysOf(const QList<Batch> &batches, bool settingsOnly) const
{
    QStringList keys;
    for (const Batch &batch : batches) {
        if (settingsOnly && !batch.settings)
            continue;
        for (const QString &key : batch.keys) {
            if (!keys.contains(key))
                keys.append(key);
        }
    }
    return keys;
}
