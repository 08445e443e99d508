// Helper's message handler against two baselines writing the same lines to
// the same two sinks, standard output (the time stamp and the text) and
// syslog (the text): the least Qt message handler that does it, installed
// with qInstallMessageHandler, and bare printf + syslog without Qt. Our
// handler and the minimal one get the same qWarning() calls, so their ratio
// is what our handler adds; the bare ratio adds Qt's message machinery. All
// three run in one process, in rounds whose order turns every other round.
//
// Standard output goes to /dev/null while a round runs. Syslog goes to a
// private /dev/log when the benchmark runs as root: it enters a mount
// namespace of its own, lays an overlay over /dev and binds a datagram socket
// of its own at /dev/log, which a thread drains as a syslog daemon would. Else
// it goes to the machine's /dev/log if there is one (the daemon's speed then
// counts), or nowhere (the C library finds no socket). The run says which.

#include "bench.h"
#include "timing.h"

#include <helper.h>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace {

const char About[] =
    "Helper's message handler vs a minimal Qt handler and vs bare printf + syslog of the same lines\n"
    "Warning lines to standard output (/dev/null while timed) and syslog; the minimal handler is the\n"
    "baseline of the goal, the bare C calls show what Qt's message machinery costs besides.";

const char ProgramName[] = "bench_messagehandler";

// The private syslog daemon: a socket at /dev/log in this process's own mount namespace.
class PrivateSyslog
{
public:
    ~PrivateSyslog()
    {
        stop = true;
        if (reader.joinable())
            reader.join();
        if (fd >= 0)
            ::close(fd);
    }

    //! Empty when in place, else why not.
    std::string setUp()
    {
        if (::geteuid() != 0)
            return "not root";
        if (!dir.isValid())
            return "no temporary directory";
        const QByteArray root = QFile::encodeName(dir.path());
        const QByteArray socketPath = root + "/log";
        fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof(address.sun_path) - 1);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
            return "cannot bind a datagram socket";
        timeval timeout{0, 100000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("unshare: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making / private: ") + std::strerror(errno);
        ::mkdir(root + "/up", 0700);
        ::mkdir(root + "/work", 0700);
        const QByteArray options = "lowerdir=/dev,upperdir=" + root + "/up,workdir=" + root + "/work";
        if (::mount("overlay", "/dev", "overlay", 0, options.constData()) != 0)
            return std::string("overlay on /dev: ") + std::strerror(errno);
        const int target = ::open("/dev/log", O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (target >= 0)
            ::close(target);
        if (::mount(socketPath.constData(), "/dev/log", nullptr, MS_BIND, nullptr) != 0)
            return std::string("binding /dev/log: ") + std::strerror(errno);
        reader = std::thread([this] {
            char buffer[4096];
            while (!stop) {
                const ssize_t size = ::recv(fd, buffer, sizeof(buffer), 0);
                if (size > 0) {
                    ++received;
                    std::lock_guard<std::mutex> guard(lastLock);
                    last = QByteArray(buffer, int(size));
                }
            }
        });
        return std::string();
    }

    // The last datagram, once \a count of them arrived; empty after a second without.
    QByteArray lastAfter(long count)
    {
        for (int i = 0; i < 100 && received < count; ++i)
            QThread::msleep(10);
        std::lock_guard<std::mutex> guard(lastLock);
        return received >= count ? last : QByteArray();
    }

    std::atomic<long> received{0};

private:
    QTemporaryDir dir;
    int fd = -1;
    std::atomic<bool> stop{false};
    std::thread reader;
    std::mutex lastLock;
    QByteArray last;
};

// Standard output to /dev/null (or \a file) while a round runs; the results
// go to the real one.
class Silence
{
public:
    explicit Silence(const char *file = "/dev/null")
    {
        std::fflush(stdout);
        saved = ::dup(STDOUT_FILENO);
        const int target = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(target, STDOUT_FILENO);
        ::close(target);
    }
    ~Silence()
    {
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }

private:
    int saved;
};

// The local time with milliseconds, as a C programmer writes it.
void formatStamp(char *stamp, size_t size)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    const size_t length = std::strftime(stamp, size, "%d/%m/%Y-%H:%M:%S", &local);
    std::snprintf(stamp + length, size - length, ":%03ld", now.tv_nsec / 1000000);
}

// The least a Qt message handler does for the same lines: the level's prefix,
// the time stamp and the text to standard output, the text to syslog.
void minimalHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // By QtMsgType: debug, warning, critical, fatal, info.
    static const char *const prefixes[] = {"", "WARNING-", "CRITICAL-", "FATAL-", "Common-"};
    static const int priorities[] = {LOG_DEBUG, LOG_WARNING, LOG_CRIT, LOG_ALERT, LOG_INFO};
    const QByteArray text = message.toUtf8();
    char stamp[32];
    formatStamp(stamp, sizeof(stamp));
    std::printf("%s %s%s\n", stamp, prefixes[type], text.constData());
    syslog(priorities[type], "%s%s", prefixes[type], text.constData());
}

// \a lines warnings through the handler installed now, in ns per line.
double qtRound(QtMessageHandler handler, int lines, const char *output = "/dev/null")
{
    qInstallMessageHandler(handler);
    Silence silence(output);
    const auto start = Timing::Clock::now();
    for (int i = 0; i < lines; ++i)
        qWarning("bench line %d", i);
    std::fflush(stdout);
    return Timing::nsSince(start) / lines;
}

// What a C programmer writes for the same lines, in ns per line.
double bareRound(int lines, const char *output = "/dev/null")
{
    Silence silence(output);
    const auto start = Timing::Clock::now();
    char text[64];
    char stamp[32];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(text, sizeof(text), "WARNING-bench line %d", i);
        formatStamp(stamp, sizeof(stamp));
        std::printf("%s %s\n", stamp, text);
        syslog(LOG_WARNING, "%s", text);
    }
    std::fflush(stdout);
    return Timing::nsSince(start) / lines;
}

// One line of a side, as it reaches standard output and syslog, its time
// stamps replaced by STAMP; syslog's header (priority, time, program, pid)
// dropped. Syslog only when this benchmark reads it.
QString oneLine(const std::function<void(const char *)> &write, PrivateSyslog *privateSyslog, const QString &dir)
{
    const QByteArray file = QFile::encodeName(dir + QStringLiteral("/line"));
    const long before = privateSyslog ? privateSyslog->received.load() : 0;
    write(file.constData());
    QFile written(QFile::decodeName(file));
    written.open(QIODevice::ReadOnly);
    QString line = QString::fromUtf8(written.readAll()).trimmed();
    line.replace(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}-\\d\\d:\\d\\d:\\d\\d:\\d{3} ")),
                 QStringLiteral("STAMP "));
    if (privateSyslog) {
        const QByteArray datagram = privateSyslog->lastAfter(before + 1);
        line += QStringLiteral(" | syslog: ") + QString::fromUtf8(datagram.mid(datagram.indexOf("]: ") + 3));
    }
    return line;
}

void run(Bench &bench)
{
    const int rounds = bench.rounds(11, 5);
    const int lines = bench.quick() ? 5000 : 20000;

    PrivateSyslog privateSyslog;
    const std::string why = privateSyslog.setUp();
    std::string sink;
    if (why.empty())
        sink = "a private /dev/log (a socket of this benchmark, drained by a thread)";
    else if (::access("/dev/log", W_OK) == 0)
        sink = "the machine's /dev/log (private one not possible: " + why + ")";
    else
        sink = "nowhere: no /dev/log (private one not possible: " + why + ")";

    // All sides share the syslog connection our handler opens on its first line.
    const QtMessageHandler quiet = qInstallMessageHandler(nullptr);
    Helper::setDebugCallback(ProgramName, false);
    const QtMessageHandler ours = qInstallMessageHandler(nullptr);
    qtRound(ours, 1);

    QTemporaryDir dir;
    PrivateSyslog *reader = why.empty() ? &privateSyslog : nullptr;
    const QString oursLine = oneLine([&](const char *file) { qtRound(ours, 1, file); }, reader, dir.path());
    Bench::checkSame(QStringLiteral("the line written, against the minimal Qt handler's"), oursLine,
                     oneLine([](const char *file) { qtRound(minimalHandler, 1, file); }, reader, dir.path()));
    Bench::checkSame(QStringLiteral("the line written, against the bare C calls'"), oursLine,
                     oneLine([](const char *file) { bareRound(1, file); }, reader, dir.path()));
    std::printf("syslog goes to %s\n", sink.c_str());
    std::printf("checked: all three write \"%s\"%s\n", qPrintable(oursLine),
                why.empty() ? "" : " (syslog not read: no private /dev/log)");
    std::printf("stdout goes to /dev/null; %d rounds of %d warning lines each side, after a warm-up round\n\n",
                rounds, lines);
    std::fflush(stdout);

    PairedSamples againstQt, againstC;
    PairedSamples::measureAgainst(1, rounds, [&] { return qtRound(ours, lines); },
                                  {{&againstQt, [&] { return qtRound(minimalHandler, lines); }},
                                   {&againstC, [&] { return bareRound(lines); }}});
    qInstallMessageHandler(quiet);
    if (bench.profiling())
        return;

    std::printf("%-34s %12s %10s %20s\n", "side", "lines/s", "ns/line", "ours/side (paired)");
    std::printf("%-34s %12.0f %10.0f\n", "ours: qWarning, Helper's handler", 1e9 / againstQt.oursMedian(),
                againstQt.oursMedian());
    std::printf("%-34s %12.0f %10.0f %20s\n", "qWarning, a minimal Qt handler", 1e9 / againstQt.bareMedian(),
                againstQt.bareMedian(), qPrintable(againstQt.pairedText()));
    std::printf("%-34s %12.0f %10.0f %20s\n", "printf + syslog, no Qt", 1e9 / againstC.bareMedian(),
                againstC.bareMedian(), qPrintable(againstC.pairedText()));
    if (why.empty())
        std::printf("\n%ld datagrams reached the private /dev/log\n", privateSyslog.received.load());
    std::printf("\n");
    bench.report(QStringLiteral("warning line, vs a minimal Qt handler"), Goal::atMost(1.10), againstQt);
    std::printf("ours/bare printf + syslog: %s (no goal: Qt's message machinery is not ours)\n",
                qPrintable(againstC.pairedText()));
}

} // namespace

BENCH_MAIN(About, Bench::Plain, nullptr, run)
