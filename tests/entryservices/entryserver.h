#ifndef ENTRYSERVER_H
#define ENTRYSERVER_H

#include "childprocess.h"
#include "programrun.h"

#include <QString>
#include <QStringList>

struct EntryRow;

/*!
 * "socialctl <library> serve" in a process of its own: the UI adapter of the
 * library under test, printing one line per UI signal, e.g.
 * `showMessage "ann" "m-5"`. Verbose, the libraries' debug output is merged
 * into the same stream, in order, and so is standard error. The stream goes
 * to a file under the sandbox root: a pipe would hold the server up on a long
 * line while this process waits for a reply from it.
 */
class EntryServer
{
public:
    //! \a options follow "serve" on its command line ("--wait").
    explicit EntryServer(bool verbose = true, const QStringList &options = {});
    ~EntryServer();

    //! Starts it and reads its output up to the "serving ..." line; false if it never came.
    bool start() { return launch() && waitForServing(); }
    //! Starts it without reading anything.
    bool launch();
    //! Reads its output up to the "serving ..." line; false if it never came.
    bool waitForServing();
    //! What it printed before the "serving" line, and that line.
    QStringList startupLines;
    QString servingLine;

    //! Reads one line (without its newline); null after \a timeout ms without one, or once it has ended.
    QString readLine(int timeout = 10000);
    //! Skips the complete lines printed since the last read and returns how many they were.
    int skipLines();

    /*!
     * The lines printed since the last read, up to a marker: a gdbus call to
     * row \a marker (one with arguments) that must reach this server. The
     * server answers each call after printing its lines and handles calls in
     * order, so what it printed for the calls answered before the marker's
     * comes first. The marker's own lines are left out.
     */
    QStringList linesUntilMarker(int marker);

    //! What a quiet server (not verbose) wrote to its standard error, its last \a size characters at most.
    QString errorOutput(int size = 4000) const;

    //! Ends it with SIGTERM; true if it exits normally with 0.
    bool stop();

    qint64 pid() const;
    ChildProcess process;

private:
    bool verbose;
    QStringList options;
    int markers = 0;
    QString outputPath;
    qint64 readPosition = 0;
};

//! Calls \a row's method with gdbus, \a args in its notation, at \a destination (default the row's name).
ProgramRun gdbusCall(const EntryRow &row, const QStringList &args, const QString &destination = QString());
/*!
 * Calls \a member (default the row's method) of \a row's interface at
 * \a path (default the row's) with dbus-send, which sends whatever it is
 * given: \a args in its notation ("string:a", "int32:4").
 */
ProgramRun dbusSend(const EntryRow &row, const QStringList &args, const QString &member = QString(),
                    const QString &path = QString());

//! The unique names of process \a pid's connections to the session bus.
QStringList uniqueNamesOf(qint64 pid);

#endif
