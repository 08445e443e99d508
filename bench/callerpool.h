#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ChildProcess;

// Concurrent callers of one entry method: bench-entry-caller processes, each
// with a session connection of its own, calling back to back and timing each
// round trip. The same processes call either side in turn, so that both meet
// the same callers.
class CallerPool
{
public:
    // What the callers of one run measured.
    struct Run
    {
        std::vector<double> latencies; // ns, the calls started inside the window, all callers
        qulonglong calls = 0;          // calls made, the warm-up's among them
        qulonglong failures = 0;       // calls not answered by a reply
        double windowNs = 0;
    };

    CallerPool();
    ~CallerPool();

    // Starts \a count callers of \a method(\a arguments) at \a path, \a interface,
    // and waits until each is connected; false, with \a error set, if one is not.
    bool start(int count, const QString &path, const QString &interface, const QString &method,
               const QStringList &arguments, QString *error);
    int size() const { return int(callers.size()); }

    // The first \a count callers call \a service at once and go on for
    // \a warmupNs, untimed, and then for \a windowNs, timed.
    Run run(const QString &service, int count, double warmupNs, double windowNs);

private:
    std::vector<std::unique_ptr<ChildProcess>> callers;
};
