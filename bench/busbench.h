#pragma once

// What the bus benchmarks share: their command line and opening lines, the
// busbench-server processes they start, the servers' probes, and the entry
// call round trip, timed against a bare server alternately.

#include <QDBusMessage>
#include <QFile>
#include <QString>
#include <QVariantList>

#include <memory>

class ChildProcess;

// The command line of a bus benchmark:
//   (none)              full run
//   --quick             fewer calls and batches (a smoke run; noisier)
//   --rounds=N          entry calls per side (default 4000, --quick 800)
//   --requests=N        requests per batch (default 500)
//   --batches=N         batches per side (default 10, --quick 3)
//   --script=PATH       only where parse() is told the benchmark takes one
struct BusBenchOptions
{
    bool quick = false;
    int rounds = 0, requests = 500, batches = 0;
    QString script;

    // False, with the usage printed, for a command line it does not know.
    bool parse(int argc, char **argv, bool takesScript = false);
};

// The opening lines of a bus benchmark's output: \a title, the sandbox under
// \a root, and that Qt's log messages are dropped, though \a stillBuilt.
void printBusHeader(const char *title, const QString &root, const char *stillBuilt);

// A busbench-server child, reached by a well-known name it owns.
struct BusServer
{
    std::unique_ptr<ChildProcess> process;
    QString name;
    // Its session connection, where the probe is: the entry names of ours may
    // be owned by a connection the library opened for itself.
    QString probeName;
    qint64 pid = 0;

    BusServer();
    ~BusServer();

    // Starts the server in \a mode (its one argument) and waits for its "ready".
    bool start(const QString &mode, const QString &name, QString *error);

    // What its probe says; ~0 if it does not answer.
    qulonglong received() const;
    qulonglong droppedLogMessages() const;

    // CPU time (ns) the server has used so far, all its threads: QtDBus reads
    // and writes the bus in a thread of its own.
    double cpuNs() const;
};

// A far-end double (chirpdesk-double, walldesk-double) that records each call
// it gets as one line of its log, written and flushed as the call arrives: a
// call is complete once its line is there.
struct RecordingDouble
{
    std::unique_ptr<ChildProcess> process;
    qint64 pid = 0;
    QString logPath;
    QFile log;
    qulonglong counted = 0; // lines of the log read so far
    qulonglong expected = 0; // calls sent to it so far

    RecordingDouble();
    ~RecordingDouble();

    // Starts \a program with its log at \a logPath and waits until it owns \a busName.
    bool start(const QString &program, const QString &busName, const QString &logPath, QString *error);

    // Waits until the double has recorded every call sent to it, reading its
    // log as it grows.
    bool awaitCounted();

    // The log holds the calls sent, each one of \a method with \a arguments.
    bool checkLog(const QString &method, const QVariantList &arguments) const;
};

// One entry method and its arguments, called on either side's name.
struct EntryCall
{
    QString path, interface, method;
    QVariantList arguments;

    QDBusMessage message(const QString &service) const;
};

// Prints what step \a step (e.g. "1.") measures: \a call to \a ours, served by
// \a servedBy with a receiver on \a signal, and to \a bare.
void printEntryCall(const QString &step, const EntryCall &call, const BusServer &ours, const char *servedBy,
                    const char *signal, const BusServer &bare);

// One call on the session bus, until its reply; the same for both sides.
bool callAndWait(const QDBusMessage &call);

// The round trip of \a call to \a ours against \a bare: a warm-up, a check
// that both answer and that one call reaches our receiver once and makes our
// server build (and drop) one log line, then \a rounds calls to each side in
// alternation, timed, and their medians, ratios and server CPU printed with
// the verdict against \a target. False, with the reason on stderr, if a call
// went wrong; \a ratio, if given, gets the ratio of the medians.
bool measureEntryCall(const BusServer &ours, const BusServer &bare, const EntryCall &call, int rounds,
                      double target, double *ratio = nullptr);
