#ifndef ENTRYNAMES_H
#define ENTRYNAMES_H

#include <QString>
#include <QStringList>

class Invocation;
class QTextStream;

/*!
 * A library's entry names as "serve" sees them: which another process owns,
 * waiting for one of them to come free, and what this process serves. A
 * library may serve its names on a connection of its own: what counts is the
 * process, not the connection.
 */
class EntryNames
{
public:
    explicit EntryNames(const QStringList &names);

    /*!
     * Whether "serve" may go on: when another process owns every name, it
     * fails, saying so, unless the verb has --wait: then it says that it
     * waits, and returns once one of the names is free.
     */
    bool readyToServe(const Invocation &invocation, QTextStream &out, const QString &what) const;
    //! Prints "serving N of M <what>" and the names another process owns; returns N.
    int printServed(QTextStream &out, const QString &what) const;

private:
    //! The names another process owns, and with \a countUnowned those nobody owns.
    QStringList notServedHere(bool countUnowned) const;

    QStringList names;
};

#endif
