#ifndef SETTINGSWRITE_H
#define SETTINGSWRITE_H

#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <functional>

class Invocation;

/*!
 * socialctl's "set" for either service. The adapter's setSettings() returns
 * before a busy store has taken the change, so the verb waits until the
 * adapter has reported every key with settingsChanged(): the store's report
 * of the write, or the stored value again when the store refused it. Only
 * values then read back as written are printed; anything else is a failure.
 */
class SettingsWrite : public QObject
{
    Q_OBJECT

public:
    //! The adapter and its settings operations (the two adapters share no base class).
    struct Adapter
    {
        QObject *object; //!< emits settingsChanged(QString,bool)
        std::function<void(const QStringList &)> listen;
        std::function<void(const QMap<QString, bool> &)> write;
        std::function<QMap<QString, bool>(const QStringList &)> read;
    };

    //! The operations of \a account, which has setSettingsListener(), setSettings() and getSettings().
    template <typename Account>
    static Adapter adapterOf(Account *account)
    {
        return {
            account,
            [account](const QStringList &keys) { account->setSettingsListener(keys); },
            [account](const QMap<QString, bool> &values) { account->setSettings(values); },
            [account](const QStringList &keys) { return account->getSettings(keys); },
        };
    }

    SettingsWrite();

    //! Writes \a settings through \a adapter and prints them once stored; returns the exit code.
    int run(const Invocation &invocation, const Adapter &adapter, const QMap<QString, bool> &settings);

Q_SIGNALS:
    //! Every key written has been reported.
    void answered();

private Q_SLOTS:
    void onSettingsChanged(const QString &key, bool value);

private:
    QSet<QString> unanswered;
    QTextStream out;
};

#endif
