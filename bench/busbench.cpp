/*
 * The client side of the bus benchmarks: it starts busbench-server processes and recording
 * doubles, asks them what they counted, and times entry calls against an "ours" server and a
 * "bare" one. BusServer::start launches a server in one mode and waits for its "ready" line, which
 * carries the unique name its probe is reached at. received() and droppedLogMessages() ask that
 * probe over the session bus, and cpuNs() adds up the CPU time of all the server's threads from
 * /proc. measureEntryCall warms both servers up, checks with sameEntryWork that one call does the
 * expected work, then times alternating rounds with entryRounds and prints them through
 * printEntrySamples. RecordingDouble counts the lines in the log of a double against the number of
 * calls sent.
 */
#include "busbench.h"

#include "calllog.h"
#include "childprocess.h"
#include "serverprobe.h"
#include "timing.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Asks \a server's probe; false if it does not answer.
bool probe(const QString &server, const char *method, qulonglong *value)
{
    // A blocking call on this process's session bus. An error reply, a timeout or a reply without
    // exactly one argument returns false and leaves *value untouched.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        server, QLatin1String(ServerProbe::Path), QLatin1String(ServerProbe::Interface), QLatin1String(method)));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    *value = reply.arguments().first().toULongLong();
    return true;
}

struct EntrySamples
{
    // The vectors gain one entry per round, so ratios[i] is ours[i] / bare[i] of the same round.
    std::vector<double> ours, bare, ratios; // ns, ns, ours/bare of the same round
    // Deltas of BusServer::cpuNs() taken around the whole loop of rounds, not per call.
    double oursServerCpu = 0, bareServerCpu = 0; // ns, whole timed part
    int failures = 0;
};

} // namespace

bool BusBenchOptions::parse(int argc, char **argv, bool takesScript)
{
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else if (!std::strncmp(argv[i], "--rounds=", 9))
            rounds = std::atoi(argv[i] + 9);
        else if (!std::strncmp(argv[i], "--requests=", 11))
            requests = std::atoi(argv[i] + 11);
        else if (!std::strncmp(argv[i], "--batches=", 10))
            batches = std::atoi(argv[i] + 10);
        else if (takesScript && !std::strncmp(argv[i], "--script=", 9))
            script = QString::fromLocal8Bit(argv[i] + 9);
        else
            usage = true;
    }
    // Unknown arguments, negative rounds or batches, or requests of zero or below print the usage
    // and fail. A requests value that atoi cannot read becomes 0 and is rejected too.
    if (usage || rounds < 0 || requests <= 0 || batches < 0) {
        std::fprintf(stderr, "usage: %s [--quick] [--rounds=N] [--requests=N] [--batches=N]%s\n", argv[0],
                     takesScript ? " [--script=PATH]" : "");
        return false;
    }
    // Zero means the default, and that includes what atoi returns for text that is not a number:
    // "--rounds=x" gives 4000 rounds, or 800 with --quick.
    if (rounds == 0)
        rounds = quick ? 800 : 4000;
    if (batches == 0)
        batches = quick ? 3 : 10;
    return true;
}

void printBusHeader(const char *title, const QString &root, const char *stillBuilt)
{
    std::printf("%s\n", title);
    std::printf("sandbox %s, %d CPUs, load average %s; one private session bus for everything,\n"
                "allowing 50000 pending replies per connection as the phone's session bus does\n",
                qPrintable(root), QThread::idealThreadCount(), qPrintable(Timing::loadAverage()));
    std::printf("Qt debug/info/warning messages are dropped by a message handler in this process and in\n"
                "the servers (%s).\n\n",
                stillBuilt);
}

BusServer::BusServer() = default;
BusServer::~BusServer() = default;

bool BusServer::start(const QString &mode, const QString &name, QString *error)
{
    this->name = name;
    process.reset(new ChildProcess);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(BUSBENCH_SERVER), {mode});
    // The loop runs until a whole line has arrived, because output can come in pieces. Each wait
    // allows 10 s, so a server that stays silent or exits fails here.
    while (!process->canReadLine()) {
        if (!process->waitForReadyRead(10000)) {
            *error = QStringLiteral("busbench-server %1 did not get ready: %2").arg(mode, process->errorString());
            return false;
        }
    }
    const QByteArray line = process->readLine().trimmed();
    if (!line.startsWith("ready ")) {
        *error = QStringLiteral("busbench-server %1 said something else than \"ready\"").arg(mode);
        return false;
    }
    // The line reads "ready <unique name>", and mid(6) skips "ready ". Probes are addressed to
    // this unique connection name, not to the names the server owns.
    probeName = QString::fromLatin1(line.mid(6));
    pid = process->processId();
    return true;
}

qulonglong BusServer::received() const
{
    qulonglong value = 0;
    // ~0ull stands for an unanswered probe. sameEntryWork adds 1 to the value before the call,
    // which wraps ~0ull to 0, so an unanswered probe fails that check and does not pass it by
    // accident.
    return probe(probeName, "received", &value) ? value : ~0ull;
}

qulonglong BusServer::droppedLogMessages() const
{
    qulonglong value = 0;
    return probe(probeName, "droppedLogMessages", &value) ? value : ~0ull;
}

double BusServer::cpuNs() const
{
    double total = 0;
    // The first field of each thread's schedstat is its time on the CPU in nanoseconds. Adding it
    // up over every entry in task/ covers all threads that are alive at the moment of reading.
    // Files that do not open count as zero.
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList tasks = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile file(taskDir + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            total += QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0).toDouble();
    }
    return total;
}

RecordingDouble::RecordingDouble() = default;
RecordingDouble::~RecordingDouble() = default;

bool RecordingDouble::start(const QString &program, const QString &busName, const QString &logPath,
                            QString *error)
{
    const QString name = QFileInfo(program).fileName();
    this->logPath = logPath;
    process.reset(new ChildProcess);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, {QStringLiteral("--log"), logPath});
    if (!process->waitForStarted(10000)) {
        *error = QStringLiteral("%1 did not start: %2").arg(name, process->errorString());
        return false;
    }
    pid = process->processId();
    // It claims its name once it serves its object.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const Timing::Clock::time_point start = Timing::Clock::now();
    // Polls every 5 ms for up to 10 s and gives up early if the program has exited, because the
    // double claims its name only once its object is served.
    while (!bus->isServiceRegistered(busName).value()) {
        if (process->state() == QProcess::NotRunning || Timing::nsSince(start) > 10e9) {
            *error = QStringLiteral("%1 does not own %2").arg(name, busName);
            return false;
        }
        QThread::msleep(5);
    }
    // The log is opened only after the name is owned, and reading starts at its beginning.
    // awaitCounted then reads from that same open file.
    log.setFileName(logPath);
    if (!log.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the log %1 of %2").arg(logPath, name);
        return false;
    }
    return true;
}

bool RecordingDouble::awaitCounted()
{
    const Timing::Clock::time_point start = Timing::Clock::now();
    for (;;) {
        // readAll returns only what was written since the previous read, so counted adds up across
        // calls. Each newline is one recorded call. Counting more than expected, or waiting longer
        // than 20 s, fails.
        counted += qulonglong(log.readAll().count('\n'));
        if (counted == expected)
            return true;
        if (counted > expected || Timing::nsSince(start) > 20e9) {
            std::fprintf(stderr, "%s recorded %llu calls, %llu were sent\n", qPrintable(process->program()),
                         counted, expected);
            return false;
        }
        QThread::usleep(100);
    }
}

bool RecordingDouble::checkLog(const QString &method, const QVariantList &arguments) const
{
    // Every recorded call must equal the sent method with its arguments, and the number of records
    // must equal expected. An empty log fails only on the count.
    const QList<CallLog::Call> calls = CallLog::read(logPath);
    const CallLog::Call sent{method, arguments};
    for (int i = 0; i < calls.size(); ++i) {
        if (calls[i] != sent) {
            std::fprintf(stderr, "%s recorded something else than %s: call %d\n", qPrintable(logPath),
                         qPrintable(method), i + 1);
            return false;
        }
    }
    if (qulonglong(calls.size()) != expected) {
        std::fprintf(stderr, "%s holds %d calls, %llu were sent\n", qPrintable(logPath), int(calls.size()),
                     expected);
        return false;
    }
    return true;
}

QDBusMessage EntryCall::message(const QString &service) const
{
    // A new message is built on every call, so the timing includes building it, as a real caller's
    // would.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return call;
}

void printEntryCall(const QString &step, const EntryCall &call, const BusServer &ours, const char *servedBy,
                    const char *signal, const BusServer &bare)
{
    QStringList arguments;
    for (const QVariant &argument : call.arguments)
        arguments << QLatin1Char('"') + argument.toString() + QLatin1Char('"');
    std::printf("%s Entry call round trip: %s(%s) on %s, waiting for the reply\n", qPrintable(step),
                qPrintable(call.method), qPrintable(arguments.join(QStringLiteral(", "))), qPrintable(call.path));
    std::printf("   ours: %s, served by %s in process %lld; a receiver on %s\n", qPrintable(ours.name), servedBy,
                ours.pid, signal);
    std::printf("   bare: %s, the adaptor generated from the same interface description,\n"
                "         its parent's %s() returning at once, in process %lld\n",
                qPrintable(bare.name), qPrintable(call.method), bare.pid);
}

Q_NEVER_INLINE bool callAndWait(const QDBusMessage &call)
{
    // Kept out of line so that it remains a separate function. The call blocks, and only a
    // method-return reply counts as answered; error replies and timeouts give false.
    return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

namespace {

bool sameEntryWork(const BusServer &ours, const BusServer &bare, const EntryCall &call)
{
    // Probe values are read before and after one call to each server. Our server must show exactly
    // one more received signal and exactly one more dropped log message.
    const qulonglong receivedBefore = ours.received(), droppedBefore = ours.droppedLogMessages();
    if (!callAndWait(call.message(ours.name)) || !callAndWait(call.message(bare.name))) {
        std::fprintf(stderr, "%s was not answered\n", qPrintable(call.method));
        return false;
    }
    const qulonglong receivedAfter = ours.received(), droppedAfter = ours.droppedLogMessages();
    if (receivedAfter != receivedBefore + 1 || droppedAfter != droppedBefore + 1) {
        std::fprintf(stderr, "our server: %llu signals and %llu log messages for one %s, not 1 and 1\n",
                     receivedAfter - receivedBefore, droppedAfter - droppedBefore, qPrintable(call.method));
        return false;
    }
    return true;
}

EntrySamples entryRounds(const BusServer &ours, const BusServer &bare, const EntryCall &call, int rounds)
{
    EntrySamples s;
    // Each call builds its message, as a caller does.
    auto timed = [&s, &call](const QString &service, std::vector<double> &samples) {
        const Timing::Clock::time_point start = Timing::Clock::now();
        const bool answered = callAndWait(call.message(service));
        samples.push_back(Timing::nsSince(start));
        s.failures += !answered;
    };
    const double oursCpu = ours.cpuNs(), bareCpu = bare.cpuNs();
    for (int round = 0; round < rounds; ++round) {
        // The order flips every round, so neither side always runs first and takes the warmer
        // cache or the quieter moment.
        if (round % 2 == 0) {
            timed(ours.name, s.ours);
            timed(bare.name, s.bare);
        } else {
            timed(bare.name, s.bare);
            timed(ours.name, s.ours);
        }
        // The per-round pair: ours 120 us against bare 100 us in one round stores 1.2. Its median
        // is the paired ratio.
        s.ratios.push_back(s.ours.back() / s.bare.back());
    }
    s.oursServerCpu = ours.cpuNs() - oursCpu;
    s.bareServerCpu = bare.cpuNs() - bareCpu;
    return s;
}

double printEntrySamples(const EntrySamples &e, int rounds, double target)
{
    const double oursUs = Timing::median(e.ours) / 1e3, bareUs = Timing::median(e.bare) / 1e3;
    // The ratio of the two medians can differ from the median of the paired ratios when the load
    // changes during the run.
    const double ratio = oursUs / bareUs, pairedRatio = Timing::median(e.ratios);
    std::printf("   %16s %10s %10s %10s %9s\n", "", "ours (us)", "bare (us)", "ours/bare", "(paired)");
    std::printf("   %16s %10.1f %10.1f %9.3fx %8.3fx\n", "round trip", oursUs, bareUs, ratio, pairedRatio);
    std::printf("   %16s %4.0f-%-5.0f %4.0f-%-5.0f   (25th-75th percentile)\n", "spread",
                Timing::quantile(e.ours, 0.25) / 1e3, Timing::quantile(e.ours, 0.75) / 1e3,
                Timing::quantile(e.bare, 0.25) / 1e3, Timing::quantile(e.bare, 0.75) / 1e3);
    // Mean CPU time per call: for example, 40 ms of server CPU over 4000 rounds is 10 us per call.
    // This includes anything else the server did meanwhile.
    const double oursCpuUs = e.oursServerCpu / rounds / 1e3, bareCpuUs = e.bareServerCpu / rounds / 1e3;
    std::printf("   %16s %10.1f %10.1f %9.3fx   (mean, all threads of the server)\n", "server CPU/call", oursCpuUs,
                bareCpuUs, oursCpuUs / bareCpuUs);
    std::printf("   Target ours/bare <= %.2f: %.3fx %s\n", target, ratio, ratio <= target ? "ok" : "OVER");
    // For example, a median ratio of 1.10 against a paired ratio of 1.00 gives 0.10, which is
    // above 0.05 and prints the warning.
    if (std::abs(ratio / pairedRatio - 1) > 0.05)
        std::printf("   The ratio of the medians and the paired ratio differ by more than 5%%: the\n"
                    "   machine was busy during the run; run it again on a quiet one.\n");
    return ratio;
}

} // namespace

bool measureEntryCall(const BusServer &ours, const BusServer &bare, const EntryCall &call, int rounds,
                      double target, double *ratio)
{
    // 200 untimed calls to each side come first. The first unanswered one ends the measurement.
    const int warmup = 200;
    for (int i = 0; i < warmup; ++i) {
        if (!callAndWait(call.message(ours.name)) || !callAndWait(call.message(bare.name))) {
            std::fprintf(stderr, "warm-up %s not answered\n", qPrintable(call.method));
            return false;
        }
    }
    if (!sameEntryWork(ours, bare, call))
        return false;
    std::printf("   checked: both answer; one call makes our receiver get its signal once and our\n"
                "   server build (and drop) one log line\n");
    std::fflush(stdout);

    // Over the timed rounds, our receiver must get exactly one signal per round, so that the timed
    // calls did the checked work.
    const qulonglong receivedBefore = ours.received();
    const EntrySamples e = entryRounds(ours, bare, call, rounds);
    const qulonglong receivedAfter = ours.received();
    if (e.failures || receivedAfter - receivedBefore != qulonglong(rounds)) {
        std::fprintf(stderr, "%d %s calls failed; our receiver got %llu of %d\n", e.failures,
                     qPrintable(call.method), receivedAfter - receivedBefore, rounds);
        return false;
    }
    std::printf("\n   %d calls per side, alternating, after %d warm-up calls each\n", rounds, warmup);
    const double medianRatio = printEntrySamples(e, rounds, target);
    // ratio may be null when the caller wants only the printout.
    if (ratio)
        *ratio = medianRatio;
    std::fflush(stdout);
    return true;
}
