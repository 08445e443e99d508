/*
 * Runs bench-entry-caller children for the bus benchmarks. start() launches them and waits for
 * each "ready". Each run() then sends every chosen caller one "SERVICE START END" line with
 * absolute steady-clock deadlines and merges their "done" lines into one Run. Because the callers
 * read the same Timing::Clock, a single pair of deadlines lines up their warm-ups and timed
 * windows. run() indexes callers directly, so its count must not exceed size().
 */
#include "callerpool.h"

#include "bench.h"
#include "childprocess.h"
#include "timing.h"

CallerPool::CallerPool() = default;
CallerPool::~CallerPool() = default;

bool CallerPool::start(int count, const QString &path, const QString &interface, const QString &method,
                       const QStringList &arguments, QString *error)
{
    // The positional arguments the caller expects are path, interface and method, followed by the
    // string arguments.
    const QStringList command = QStringList{path, interface, method} + arguments;
    // Every process is launched before any of them is waited on, so they connect to the bus in
    // parallel.
    for (int i = 0; i < count; ++i) {
        callers.emplace_back(new ChildProcess);
        callers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        callers.back()->start(QStringLiteral(ENTRY_CALLER), command);
    }
    // Each caller is checked in turn. The first one that stays silent for 10 s, or says anything
    // other than "ready", makes the whole pool fail.
    for (const auto &caller : callers) {
        while (!caller->canReadLine()) {
            if (!caller->waitForReadyRead(10000)) {
                *error = QStringLiteral("bench-entry-caller did not get ready: %1").arg(caller->errorString());
                return false;
            }
        }
        if (caller->readLine().trimmed() != "ready") {
            *error = QStringLiteral("bench-entry-caller said something else than \"ready\"");
            return false;
        }
    }
    return true;
}

CallerPool::Run CallerPool::run(const QString &service, int count, double warmupNs, double windowNs)
{
    Run run;
    run.windowNs = windowNs;
    const qint64 now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Timing::Clock::now().time_since_epoch()).count();
    // The deadlines are absolute. For example, with now = 1e9, warmupNs = 0.5e9 and windowNs =
    // 2e9, the line is "SERVICE 1500000000 3500000000".
    const qint64 start = now + qint64(warmupNs), end = start + qint64(windowNs);
    const QByteArray line = service.toLatin1() + ' ' + QByteArray::number(start) + ' ' + QByteArray::number(end) + '\n';
    // QProcess writes only from its event loop or when waited for: each line
    // goes out before the next caller's.
    for (int i = 0; i < count; ++i) {
        callers[i]->write(line);
        // Waiting for the write bounds each hand-off to 1 s. A caller that does not take its line
        // fails the check.
        Bench::check(callers[i]->waitForBytesWritten(1000), QStringLiteral("a caller does not read"));
    }
    for (int i = 0; i < count; ++i) {
        ChildProcess &caller = *callers[i];
        while (!caller.canReadLine())
            Bench::check(caller.waitForReadyRead(int((warmupNs + windowNs) / 1e6) + 10000),
                         QStringLiteral("a caller of %1 did not answer").arg(service));
        const QList<QByteArray> fields = caller.readLine().trimmed().split(' ');
        Bench::check(fields.size() >= 3 && fields[0] == "done",
                     QStringLiteral("a caller of %1 said something else than \"done\"").arg(service));
        // Failures and calls are summed over all callers, and calls include the warm-up ones. Only
        // the fields after the first three are timed latencies, and they are appended caller by
        // caller.
        run.failures += fields[1].toULongLong();
        run.calls += fields[2].toULongLong();
        for (int field = 3; field < fields.size(); ++field)
            run.latencies.push_back(fields[field].toDouble());
    }
    return run;
}
