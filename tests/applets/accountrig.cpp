/*
 * Drives one account from other processes through AgTool and uses the adapter's signals to learn
 * when each change has reached this process. create(), store() and setEnabled() each end in
 * settle(), which writes a fence key and waits for the adapter to report it; changes arrive in
 * order, so every earlier write has arrived too. remove() waits for accountRemoved() instead.
 */
#include "accountrig.h"

#include "agtool.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString FenceKey = QStringLiteral("test-fence");

}

AccountRig::AccountRig(QObject *adapter, const QString &provider,
                       const std::function<void(const QStringList &)> &listen)
    : adapter(adapter), provider(provider), listen(listen)
{
}

quint32 AccountRig::create(bool enabled, const QMap<QString, bool> &values)
{
    // The spy exists before the account is created, so an accountAdded() sent at once is not
    // missed.
    QSignalSpy added(adapter, SIGNAL(accountAdded()));
    account = AgTool::createAccount(provider, QStringLiteral("%1-user").arg(provider), enabled);
    if (!account || !added.wait(5000)) {
        qWarning() << "the new" << provider << "account" << account << "did not reach the adapter";
        return 0;
    }
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        AgTool::setValue(account, QStringLiteral("bool:") + it.key(), it.value() ? "1" : "0");
    return settle() ? account : 0;
}

bool AccountRig::settle()
{
    if (!account)
        return false;
    // A watch is made on the account held: a new account needs it again.
    listen({FenceKey});
    QSignalSpy changed(adapter, SIGNAL(settingsChanged(QString,bool)));
    // Each settle writes the opposite of the last fence, so an old report cannot pass: the first
    // waits for true ("1"), the next for false ("0").
    fence = !fence;
    AgTool::setValue(account, QStringLiteral("bool:") + FenceKey, fence ? "1" : "0");
    const bool arrived = QTest::qWaitFor(
        [&] {
            for (const QList<QVariant> &arguments : qAsConst(changed)) {
                if (arguments.value(0).toString() == FenceKey && arguments.value(1).toBool() == fence)
                    return true;
            }
            return false;
        },
        5000);
    if (!arrived)
        qWarning() << "the fence on" << provider << "account" << account << "did not arrive";
    return arrived;
}

bool AccountRig::store(const QString &key, bool value)
{
    AgTool::setValue(account, QStringLiteral("bool:") + key, value ? "1" : "0");
    return settle();
}

bool AccountRig::setEnabled(bool enabled)
{
    AgTool::setEnabled(account, enabled);
    return settle();
}

bool AccountRig::remove()
{
    if (!account)
        return true;
    QSignalSpy removed(adapter, SIGNAL(accountRemoved()));
    AgTool::deleteAccount(account);
    // The id is dropped before the wait, so later calls see no account even when accountRemoved()
    // never comes.
    account = 0;
    return removed.wait(5000);
}

QStringList AccountRig::settings() const
{
    if (!account)
        return {};
    QStringList lines = AgTool::run({QStringLiteral("list-settings"), QString::number(account)})
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The fence is left out, so only the keys the tests stored remain.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString &line) { return line.contains(FenceKey); }),
                lines.end());
    lines.sort();
    return lines;
}

QString AccountRig::value(const QString &key) const
{
    return AgTool::value(account, QStringLiteral("bool:") + key);
}
