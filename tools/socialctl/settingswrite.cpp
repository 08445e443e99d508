/*
 * Commits boolean account settings through an Adapter and reports the result. Success or failure
 * is judged only from the adapter's waitForStored. run writes, waits, and then either prints the
 * requested values or reads back what the store kept and fails. answer does only the waiting for
 * changes made elsewhere. Both classify a negative answer by how long it took.
 */
#include "settingswrite.h"

#include "accountstore.h"
#include "clitext.h"
#include "exitcode.h"
#include "invocation.h"

#include <QElapsedTimer>

// Output goes to standard output; the explicit flush in run makes the lines appear before the
// process exits.
SettingsWrite::SettingsWrite() : out(stdout) {}

int SettingsWrite::run(const Invocation &invocation, const Adapter &adapter, const QMap<QString, bool> &settings)
{
    // The keys are captured before writing, so the same keys drive both the read-back after a
    // failure and the printout after success.
    const QStringList keys = settings.keys();
    adapter.write(settings);
    const QString why = failure(adapter.waitForStored);
    if (!why.isEmpty()) {
        // The store's actual values are read back so the failure line shows what is still in
        // effect, not what was requested.
        const QMap<QString, bool> stored = adapter.read(keys);
        QStringList kept;
        for (const QString &key : keys)
            kept << key + QLatin1Char('=') + CliText::trueFalse(stored.value(key));
        return invocation.fail(QStringLiteral("the change was not stored: %1, and keeps %2")
                                   .arg(why, kept.join(QLatin1Char(' '))),
                               ExitCode::Failure);
    }
    // On success the requested values are echoed, since the store confirmed them.
    for (const QString &key : keys)
        out << key << "=" << CliText::trueFalse(settings.value(key)) << "\n";
    out.flush();
    return ExitCode::Ok;
}

int SettingsWrite::answer(const Invocation &invocation, const std::function<bool(int)> &waitForStored,
                          const QString &what)
{
    const QString why = failure(waitForStored);
    if (why.isEmpty())
        return ExitCode::Ok;
    // For example, with what "the service change", the line reads "the service change was not
    // stored: ..." with exit status 3.
    return invocation.fail(QStringLiteral("%1 was not stored: %2").arg(what, why), ExitCode::Failure);
}

QString SettingsWrite::failure(const std::function<bool(int)> &waitForStored)
{
    QElapsedTimer waited;
    waited.start();
    // The adapter waits at most AnswerTimeoutMs (30000 ms) for the store's answer to its own
    // commit.
    if (waitForStored(AnswerTimeoutMs))
        return QString();
    // The database path is included so the user knows which store file to look at.
    const QString store = CliText::quoted(AccountStore::databasePath());
    // The adapter answers before its bound only when the store refused.
    if (waited.elapsed() < AnswerTimeoutMs)
        return QStringLiteral("the account store %1 refused it").arg(store);
    // AnswerTimeoutMs / 1000 gives "30 s" in the message.
    return QStringLiteral("another process held the account store %1 locked for %2 s (the change was withdrawn)")
        .arg(store)
        .arg(AnswerTimeoutMs / 1000);
}
