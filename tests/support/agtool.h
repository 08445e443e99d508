#ifndef AGTOOL_H
#define AGTOOL_H

#include <QString>
#include <QStringList>

/*!
 * Changes to the account store made from another process, as a peer on the
 * device would make them: each call runs libaccounts-glib's ag-tool once and
 * waits for it to exit. ag-tool always exits 0, so the calls that read
 * something parse what it prints.
 */
class AgTool
{
public:
    //! Runs ag-tool with \a args; returns its standard output, or a null string on failure to run.
    static QString run(const QStringList &args);

    //! Creates an account; returns its id, or 0 on failure.
    static quint32 createAccount(const QString &provider, const QString &displayName, bool enabled = true);
    //! Stores a global setting, e.g. setValue(1, "bool:events", "1") (booleans as 1 or 0).
    static void setValue(quint32 id, const QString &typedKey, const QString &value);
    //! Reads a global setting as ag-tool prints it ("1", "0", text), or a null string if unset.
    static QString value(quint32 id, const QString &typedKey);
    static void setEnabled(quint32 id, bool enabled);
    static void setServiceEnabled(quint32 id, const QString &service, bool enabled);
    static void deleteAccount(quint32 id);
    //! Ids and providers of all accounts, as "id provider" lines.
    static QStringList accounts();
};

#endif
