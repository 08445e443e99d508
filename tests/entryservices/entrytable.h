#ifndef ENTRYTABLE_H
#define ENTRYTABLE_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class QObject;

/*!
 * One entry service of the library under test (LIBRARY_TWITTER or
 * LIBRARY_FACEBOOK), as a peer on the bus, "socialctl <library> serve" and
 * a direct user of its message object see it. Its name and path come from
 * the library's generated table; the rest is what the tests expect of it.
 */
struct EntryRow
{
    QString name;            // also the interface's name
    QString path;
    QString method;          // the bus method
    QStringList params;      // the method's arguments, all strings, as the interface names them
    QString signal;          // the UI signal a call becomes
    QString log;             // the debug line of a call, "%1" and "%2" its arguments; empty if none
    QString registeredAlready;  // the adapter's debug line when another connection owns the name

    QObject *(*create)();    // a message object of the row, without parent
    QByteArray slot;         // its public slot
    QByteArray messageSignal;  // its signal, as SIGNAL() gives it

    //! The line socialctl prints for the UI signal of a call with \a args (no character needing escapes).
    QString relayLine(const QStringList &args) const;
    //! The debug lines of a call with \a args: the log line, if the row has one.
    QStringList logLines(const QStringList &args) const;
    //! The lines a verbose server prints for a call with \a args: the log line, if any, and the relay line.
    QStringList callLines(const QStringList &args) const;
    //! True if \a line is a relay line of this row's signal.
    bool isRelayLine(const QString &line) const;
    //! Strings for each parameter: "t-1", "m-5".
    QStringList sampleArgs() const;
};

//! The library under test: how socialctl and its UI adapter name it, and its entry services in their order.
struct EntryLibrary
{
    QString command;   // socialctl's word for it
    QString adapter;   // the UI adapter's log name
    QString names;     // how socialctl's "serving" line calls its entry names
    QVector<EntryRow> rows;

    //! The indexes of all rows.
    QList<int> allRows() const;
    //! A row with arguments and not in \a taken, for EntryServer::linesUntilMarker().
    int markerRow(const QList<int> &taken = {}) const;
    //! True if \a line is the relay line of any row.
    bool isRelayLine(const QString &line) const;
    //! socialctl's "serving" line when the rows \a taken are owned by another process.
    QString servingLine(const QList<int> &taken) const;
    //! The adapter's debug lines for the rows \a taken, in its order.
    QStringList registeredAlreadyLines(const QList<int> &taken) const;
};

const EntryLibrary &entryLibrary();

#endif
