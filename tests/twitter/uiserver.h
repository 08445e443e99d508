#ifndef UISERVER_H
#define UISERVER_H

#include "childprocess.h"

#include <QString>
#include <QStringList>
#include <QVector>

/*!
 * The seven entry services the Twitter UI adapter claims, in its order:
 * well-known name (also the interface), object path and bus method.
 */
struct EntryService {
    QString name;
    QString path;
    QString method;
};
const QVector<EntryService> &entryServices();
//! Arguments that entry \a row takes, in dbus-send's notation ("string:ann").
QStringList sampleArgs(int row);
//! The line "socialctl twitter serve" prints for a call of entry \a row with sampleArgs().
QString sampleSignal(int row);

//! What dbus-send made of one call: its exit code, output and error output.
struct BusCall {
    int code = -1;
    QString out;
    QString err;
};

/*!
 * Calls \a method of \a service at \a destination (its well-known name if
 * empty) from a dbus-send process, with arguments in dbus-send's notation
 * ("string:ann", "int32:4"), and waits for the reply.
 */
BusCall busCall(const EntryService &service, const QStringList &args, const QString &destination = QString());

/*!
 * "socialctl twitter serve": a UI adapter in a process of its own that prints
 * one line per UI signal, e.g. `showMessage "ann" "m-5"`. Verbose, its debug
 * output (the adapter's log) is merged into the same stream, in order.
 */
class UiServer
{
public:
    explicit UiServer(bool verbose = true);
    ~UiServer();

    //! Starts it and reads its output up to the "serving ..." line; false if it never came.
    bool start();
    //! What it printed before the "serving" line, and that line.
    QStringList startupLines;
    QString servingLine;

    /*!
     * Calls entry \a entry with \a args and returns the lines the server
     * printed for it: a marker call to entry \a marker (a free row that prints
     * without a log line) follows, and everything before the marker's line
     * is the call's. \a reply receives what the caller got.
     */
    QStringList linesFor(int entry, const QStringList &args, BusCall *reply = nullptr, int marker = 5);

    //! Reads one line (without its newline); null after \a timeout ms without one.
    QString readLine(int timeout = 10000);
    //! How often \a line occurs in startupLines.
    int startupCount(const QString &line) const;

    qint64 pid() const;
    ChildProcess process;

private:
    bool verbose;
};

//! The resident set size of process \a pid in kB, or -1.
qint64 residentKilobytes(qint64 pid);

#endif
