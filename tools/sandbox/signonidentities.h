#ifndef SIGNONIDENTITIES_H
#define SIGNONIDENTITIES_H

#include <QMap>
#include <QString>
#include <QStringList>

/*!
 * Sign-on identities in the sandbox's signond, made and read the way a
 * settings application would, with plain libsignon-qt calls. Each call
 * waits for the daemon's answer in a local event loop (at most 10 s).
 */
class SignOnIdentities
{
public:
    /*!
     * Stores a new identity with \a methods (method -> mechanisms) and
     * returns its id, or 0 with \a errorString set. It is stored with the
     * access-control list {"*"}: with Debian's defaults an identity without
     * one cannot be used afterwards, not even by the process that stored it.
     */
    static quint32 storeIdentity(const QMap<QString, QStringList> &methods,
                                 const QString &userName = QStringLiteral("social-test"),
                                 const QString &secret = QString(), QString *errorString = nullptr);

    /*!
     * The methods of identity \a id as the daemon has them, read through a
     * fresh Identity object; empty with \a errorString set if it cannot be
     * read (an unknown id gives "permission denied").
     */
    static QMap<QString, QStringList> identityMethods(quint32 id, QString *errorString = nullptr);

    //! Removes identity \a id from the daemon; false with \a errorString set on failure.
    static bool removeIdentity(quint32 id, QString *errorString = nullptr);
};

#endif
