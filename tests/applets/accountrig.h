#ifndef ACCOUNTRIG_H
#define ACCOUNTRIG_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

/*!
 * One account of a provider, made, changed and deleted by other processes
 * (ag-tool), and the waits that tell when such a change has reached this
 * process: the account adapter of the process, the one the plug-ins use,
 * reports it.
 *
 * Changes made by other processes arrive in the order they were made, so
 * settle() writes a fence key from another process and waits for the adapter
 * to report it: everything before it has arrived too.
 */
class AccountRig
{
public:
    /*!
     * \a adapter is the process's account adapter of \a provider, and
     * \a listen its setSettingsListener(), for the fence key.
     */
    AccountRig(QObject *adapter, const QString &provider,
               const std::function<void(const QStringList &)> &listen);

    /*!
     * Creates the account, enabled or not, stores \a values (key to value, as
     * booleans) and waits until the adapter holds the account and every change
     * has arrived. 0 on failure.
     */
    quint32 create(bool enabled, const QMap<QString, bool> &values = {});
    quint32 id() const { return account; }

    //! Waits until every change made so far by other processes has reached this process.
    bool settle();
    //! Stores \a key from another process and waits until it has arrived.
    bool store(const QString &key, bool value);
    //! Enables or disables the account from another process; waits until it has arrived.
    bool setEnabled(bool enabled);
    //! Deletes the account from another process and waits for the adapter's accountRemoved().
    bool remove();

    /*!
     * The account's settings as another process reads them, "key = value"
     * lines, without the fence; empty without an account.
     */
    QStringList settings() const;
    //! The stored boolean \a key as another process reads it: "1", "0", or empty when absent.
    QString value(const QString &key) const;

private:
    QObject *adapter;
    QString provider;
    std::function<void(const QStringList &)> listen;
    quint32 account = 0;
    bool fence = false;
};

#endif
