#include "settingswrite.h"

#include "accountstore.h"
#include "clitext.h"
#include "exitcode.h"
#include "invocation.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// A store locked by another process is waited for; one that stays locked this
// long is given up on.
constexpr int AnswerTimeoutMs = 30000;

}

SettingsWrite::SettingsWrite() : out(stdout) {}

int SettingsWrite::run(const Invocation &invocation, const Adapter &adapter, const QMap<QString, bool> &settings)
{
    const QStringList keys = settings.keys();
    unanswered = QSet<QString>(keys.cbegin(), keys.cend());
    adapter.listen(keys);
    connect(adapter.object, SIGNAL(settingsChanged(QString,bool)), this, SLOT(onSettingsChanged(QString,bool)));

    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &SettingsWrite::answered, &loop, &QEventLoop::quit);
    adapter.write(settings);
    if (!unanswered.isEmpty()) {
        guard.start(AnswerTimeoutMs);
        loop.exec();
    }
    disconnect(adapter.object, nullptr, this, nullptr);

    const QString store = CliText::quoted(AccountStore::databasePath());
    if (!unanswered.isEmpty()) {
        return invocation.fail(QStringLiteral("the change was not stored: the account store %1 did not take it "
                                              "within %2 s")
                                   .arg(store)
                                   .arg(AnswerTimeoutMs / 1000),
                               ExitCode::Failure);
    }
    const QMap<QString, bool> stored = adapter.read(keys);
    QStringList kept;
    for (const QString &key : keys) {
        if (stored.value(key) != settings.value(key))
            kept << key + QLatin1Char('=') + CliText::trueFalse(stored.value(key));
    }
    if (!kept.isEmpty()) {
        return invocation.fail(QStringLiteral("the change was not stored: the account store %1 refused it and "
                                              "keeps %2")
                                   .arg(store, kept.join(QLatin1Char(' '))),
                               ExitCode::Failure);
    }
    for (const QString &key : keys)
        out << key << "=" << CliText::trueFalse(settings.value(key)) << "\n";
    out.flush();
    return ExitCode::Ok;
}

void SettingsWrite::onSettingsChanged(const QString &key, bool value)
{
    Q_UNUSED(value);
    unanswered.remove(key);
    if (unanswered.isEmpty())
        Q_EMIT answered();
}
