#ifndef FBUISERVER_H
#define FBUISERVER_H

#include "childprocess.h"

#include <QString>
#include <QStringList>
#include <QVector>

/*!
 * The four entry services the Facebook UI adapter claims, in its order:
 * well-known name (also the interface), object path, bus method, and the UI
 * signal the method arrives as.
 */
struct FbEntry {
    QString name;
    QString path;
    QString method;
    QString signal;
};
const QVector<FbEntry> &fbEntries();
//! Arguments for a call of entry \a row ("i", or "v" and "i" for openView).
QStringList sampleArgs(int row);
//! The line "socialctl facebook serve" prints for a call of entry \a row with sampleArgs().
QString sampleLine(int row);

//! What a bus client process made of one call: its exit code and output.
struct PeerReply {
    int code = -1;
    QString out;
    QString err;
};

//! Runs \a program with \a args to its end.
PeerReply runPeer(const QString &program, const QStringList &args);
//! Calls entry \a entry with gdbus, \a args in gdbus's notation, at \a destination (default its name).
PeerReply gdbusCall(const FbEntry &entry, const QStringList &args, const QString &destination = QString());
/*!
 * Calls \a member (default the entry's method) on \a entry's object with dbus-send, which sends
 * whatever it is given: \a args in its notation ("string:a", "int32:4").
 */
PeerReply dbusSend(const FbEntry &entry, const QStringList &args, const QString &member = QString());

/*!
 * "socialctl facebook serve" in a process of its own, printing one line per
 * UI signal and feeds report, e.g. `showMessageCompose "c-1"`. Verbose, the
 * libraries' debug output is merged into the same stream, in order. The
 * stream goes to a file under the sandbox root: a pipe would hold the server
 * up on a long line while this process waits for a reply from it.
 */
class FbUiServer
{
public:
    explicit FbUiServer(bool verbose = true);
    //! Where the server's output goes.
    QString output() const;
    ~FbUiServer();

    //! Starts it and reads its output up to the "serving ..." line; false if it never came.
    bool start();
    //! What it printed before the "serving" line, and that line.
    QStringList startupLines;
    QString servingLine;

    //! Reads one line (without its newline); null after \a timeout ms without one.
    QString readLine(int timeout = 10000);

    /*!
     * The relay lines (UI signals, feeds reports) the server printed since
     * the last call of this, up to a marker: a gdbus call to entry \a marker
     * that must reach this server. The server answers each call after
     * printing its line and handles calls in order, so everything it printed
     * for calls answered before the marker's comes before the marker's line.
     */
    QStringList relayLines(int marker = 0);

    //! Ends it with SIGTERM; true if it exits normally with 0.
    bool stop();

    qint64 pid() const;
    ChildProcess process;

private:
    bool verbose;
    int markers = 0;
    QString outputPath;
    qint64 readPosition = 0;
};

//! True for the lines "socialctl facebook serve" prints for signals.
bool isRelayLine(const QString &line);

#endif
