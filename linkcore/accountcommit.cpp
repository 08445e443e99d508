#include "accountcommit.h"

#include "accountstore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QSet>
#include <QTimer>

namespace {

// A store that waits for a lock spins inside libaccounts-glib until it gets
// it; a lock reported as an error is tried again this often, backing off.
constexpr int Retries = 8;
constexpr int FirstRetryMs = 200;
constexpr int LongestRetryMs = 3200;

// How long the end of an owner, or of the program, waits for the changes
// still on their way (libaccounts-glib itself waits for a locked store for
// several seconds).
constexpr int FinishBoundMs = 10000;

// Commits with changes on their way. A program may end without deleting the
// adapters (the factories live as long as the process): the application's
// end waits for them instead, while its event loop can still run.
QSet<AccountCommit *> &unsettled()
{
    static QSet<AccountCommit *> commits;
    return commits;
}

void finishUnsettled()
{
    const QSet<AccountCommit *> commits = unsettled();
    for (AccountCommit *commit : commits) {
        if (unsettled().contains(commit))
            commit->finish();
    }
}

bool isLock(const Accounts::Error &error)
{
    if (error.type() == Accounts::Error::DatabaseLocked)
        return true;
    const QString message = error.message();
    return message.contains(QLatin1String("locked"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("busy"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("in progress"), Qt::CaseInsensitive);
}

}

AccountCommit::AccountCommit(QObject *parent) : QObject(parent), retry(new QTimer(this))
{
    retry->setSingleShot(true);
    connect(retry, &QTimer::timeout, this, &AccountCommit::commit);
}

AccountCommit::~AccountCommit()
{
    unsettled().remove(this);
    const QStringList unsure = keysOf(flying + waiting, false);
    if (!unsure.isEmpty()) {
        qWarning().noquote() << QStringLiteral("AccountCommit: %1 may not be stored in %2: the store was busy "
                                               "when the program ended")
                                    .arg(unsure.join(QLatin1String(", ")), AccountStore::databasePath());
    }
}

void AccountCommit::setAccount(Accounts::Account *next)
{
    if (next == account)
        return;
    if (account)
        disconnect(account, nullptr, this, nullptr);
    for (const QPointer<Accounts::Watch> &watch : qAsConst(watches))
        delete watch.data();
    watches.clear();
    waiting.clear();
    flying.clear();
    answers.clear();
    retries = 0;
    retry->stop();

    account = next;
    if (!account)
        return;
    connect(account, &Accounts::Account::synced, this, [this] { onAnswer(Accounts::Error()); });
    connect(account, &Accounts::Account::error, this, &AccountCommit::onAnswer);
    // A commit that gets the store at once reports its changes from inside
    // sync(); one that waits for a lock reports them later.
    connect(account, &Accounts::Account::enabledChanged, this, &AccountCommit::onCommitted);
    connect(account, &Accounts::Account::displayNameChanged, this, &AccountCommit::onCommitted);
    connect(account, &Accounts::Account::removed, this, &AccountCommit::onCommitted);
}

void AccountCommit::write(const QStringList &keys, const Change &change, bool settings)
{
    if (!account)
        return;
    if (settings)
        watchCommit(keys);
    waiting.append({keys, change, settings});
    if (unsettled().isEmpty())
        qAddPostRoutine(finishUnsettled);
    unsettled().insert(this);
    // While a commit is under way (or waits to be tried again) libaccounts
    // would refuse another: this one follows when it has ended.
    if (flying.isEmpty())
        commit();
}

void AccountCommit::watchCommit(const QStringList &keys)
{
    account->selectService();
    for (const QString &key : keys) {
        if (watches.value(key))
            continue;
        Accounts::Watch *watch = account->watchKey(key);
        connect(watch, &Accounts::Watch::notify, this, &AccountCommit::onCommitted);
        watches.insert(key, watch);
    }
}

void AccountCommit::finish()
{
    if (!account || (flying.isEmpty() && waiting.isEmpty()) || !QCoreApplication::instance())
        return;
    QEventLoop loop;
    connect(this, &AccountCommit::settled, &loop, &QEventLoop::quit);
    QTimer::singleShot(FinishBoundMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void AccountCommit::commit()
{
    if (!account)
        return;
    // A commit tried again goes with what has waited since, and before it.
    flying += waiting;
    waiting.clear();
    if (flying.isEmpty()) {
        settle();
        return;
    }
    for (const Batch &batch : qAsConst(flying))
        batch.change(account);
    account->selectService();

    committing = true;
    committedNow = false;
    account->sync();
    committing = false;
    answers.append(!committedNow);
    if (committedNow) {
        flying.clear();
        retries = 0;
        if (waiting.isEmpty())
            settle();
    }
}

void AccountCommit::settle()
{
    unsettled().remove(this);
    Q_EMIT settled();
}

void AccountCommit::commitLater()
{
    // libaccounts-glib still counts its store as under way while it reports
    // the end: a commit from inside the report would be refused.
    QMetaObject::invokeMethod(this, &AccountCommit::commit, Qt::QueuedConnection);
}

void AccountCommit::onCommitted()
{
    // Changes reported while no commit of ours runs are another process's.
    if (committing)
        committedNow = true;
}

void AccountCommit::onAnswer(const Accounts::Error &error)
{
    if (answers.isEmpty() || !answers.takeFirst())
        return;
    if (error.type() != Accounts::Error::NoError) {
        onFailure(error);
        return;
    }
    flying.clear();
    retries = 0;
    commitLater();
}

void AccountCommit::onFailure(const Accounts::Error &error)
{
    if (isLock(error) && retries < Retries) {
        retry->start(qMin(FirstRetryMs << retries, LongestRetryMs));
        ++retries;
        return;
    }
    qWarning().noquote() << QStringLiteral("AccountCommit: the account store %1 did not store %2: %3")
                                .arg(AccountStore::databasePath(), keysOf(flying, false).join(QLatin1String(", ")),
                                     error.message());
    const QStringList settings = keysOf(flying, true);
    flying.clear();
    retries = 0;
    if (!settings.isEmpty())
        Q_EMIT failed(settings);
    // What waited is tried on its own: it may not share the failure's cause.
    commitLater();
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
