#ifndef SETTINGSWRITE_H
#define SETTINGSWRITE_H

#include <QMap>
#include <QStringList>
#include <QTextStream>

#include <functional>

class Invocation;

/*!
 * socialctl's writes to the account store, for either service: "set", and
 * the store's answer for "services" and "logout". A change is committed at
 * once or, while another process holds the store's lock, once it is free;
 * the verb waits for the store's answer to its own commit, for AnswerTimeoutMs
 * at most. Exit 0 and the values printed only when the store has them; a
 * change not stored by then is withdrawn (never stored later) and named in
 * one line, with exit status 3.
 */
class SettingsWrite
{
public:
    //! How long a verb waits for a store that another process keeps locked.
    static constexpr int AnswerTimeoutMs = 30000;

    //! The adapter's settings operations (the two adapters share no base class).
    struct Adapter
    {
        std::function<void(const QMap<QString, bool> &)> write;
        std::function<QMap<QString, bool>(const QStringList &)> read;
        std::function<bool(int)> waitForStored;
    };

    //! The operations of \a account, which has setSettings(), getSettings() and waitForStored().
    template <typename Account>
    static Adapter adapterOf(Account *account)
    {
        return {
            [account](const QMap<QString, bool> &values) { account->setSettings(values); },
            [account](const QStringList &keys) { return account->getSettings(keys); },
            [account](int msecs) { return account->waitForStored(msecs); },
        };
    }

    SettingsWrite();

    //! Writes \a settings through \a adapter and prints them once stored; returns the exit code.
    int run(const Invocation &invocation, const Adapter &adapter, const QMap<QString, bool> &settings);

    /*!
     * Waits for the store's answer to the change \a what that \a waitForStored
     * covers: ExitCode::Ok when stored, else the failure, reported in one line.
     */
    static int answer(const Invocation &invocation, const std::function<bool(int)> &waitForStored,
                      const QString &what);
    //! The same for the changes made through \a account, which has waitForStored().
    template <typename Account>
    static int answer(const Invocation &invocation, Account *account, const QString &what)
    {
        return answer(invocation, [account](int msecs) { return account->waitForStored(msecs); }, what);
    }

private:
    //! Empty when the change was stored, else why not.
    static QString failure(const std::function<bool(int)> &waitForStored);

    QTextStream out;
};

#endif
