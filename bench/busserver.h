#pragma once

#include <QString>

#include <memory>

class ChildProcess;

// A busbench-server child, reached by a well-known name it owns.
class BusServer
{
public:
    BusServer();
    ~BusServer();

    // Starts the server in \a mode (its one argument) and waits for its
    // "ready"; false, with \a error set, if it does not get there.
    bool start(const QString &mode, const QString &name, QString *error);

    // What its probe says; ~0 if it does not answer.
    qulonglong received() const;
    qulonglong droppedLogMessages() const;

    // CPU time (ns) the server has used so far, all its threads: QtDBus reads
    // and writes the bus in a thread of its own.
    double cpuNs() const;

    QString name;
    qint64 pid = 0;

private:
    std::unique_ptr<ChildProcess> process;
    // Its session connection, where the probe is: the entry names of ours may
    // be owned by a connection the library opened for itself.
    QString probeName;
};
