// Throughput of Helper's message handler against the bare C calls that write
// the same lines: printf of the time stamp and the text, and syslog of the
// text. Both sides run in one process, in alternating rounds, and the ratio of
// their rates is printed.
//
//   bench_messagehandler [--quick]
//
// Standard output goes to /dev/null while a round runs. Syslog goes to a
// private /dev/log when the benchmark runs as root: it enters a mount
// namespace of its own, lays an overlay over /dev and binds a datagram socket
// of its own at /dev/log, which a thread drains as a syslog daemon would. Else
// it goes to the machine's /dev/log if there is one (the daemon's speed then
// counts), or nowhere (the C library finds no socket). The run says which.

#include "timing.h"

#include <helper.h>

#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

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
                if (::recv(fd, buffer, sizeof(buffer), 0) > 0)
                    ++received;
            }
        });
        return std::string();
    }

    std::atomic<long> received{0};

private:
    QTemporaryDir dir;
    int fd = -1;
    std::atomic<bool> stop{false};
    std::thread reader;
};

// Standard output to /dev/null while a round runs; the results go to the real one.
class Silence
{
public:
    Silence()
    {
        std::fflush(stdout);
        saved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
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

double oursRound(int lines)
{
    Silence silence;
    const auto start = Timing::Clock::now();
    for (int i = 0; i < lines; ++i)
        qWarning("bench line %d", i);
    std::fflush(stdout);
    return Timing::nsSince(start);
}

// What a C programmer writes for the same lines: the local time with milliseconds, printf, syslog.
double bareRound(int lines)
{
    Silence silence;
    const auto start = Timing::Clock::now();
    char text[64];
    char stamp[32];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(text, sizeof(text), "WARNING-bench line %d", i);
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        tm local;
        localtime_r(&now.tv_sec, &local);
        const size_t length = std::strftime(stamp, sizeof(stamp), "%d/%m/%Y-%H:%M:%S", &local);
        std::snprintf(stamp + length, sizeof(stamp) - length, ":%03ld", now.tv_nsec / 1000000);
        std::printf("%s %s\n", stamp, text);
        syslog(LOG_WARNING, "%s", text);
    }
    std::fflush(stdout);
    return Timing::nsSince(start);
}

}

int main(int argc, char **argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (argc > 2 || (argc == 2 && !quick)) {
        std::fprintf(stderr, "usage: %s [--quick]\n", argv[0]);
        return 2;
    }
    const int rounds = quick ? 3 : 11;
    const int lines = quick ? 5000 : 20000;

    PrivateSyslog privateSyslog;
    const std::string why = privateSyslog.setUp();
    std::string sink;
    if (why.empty())
        sink = "a private /dev/log (a socket of this benchmark, drained by a thread)";
    else if (::access("/dev/log", W_OK) == 0)
        sink = "the machine's /dev/log (private one not possible: " + why + ")";
    else
        sink = "nowhere: no /dev/log (private one not possible: " + why + ")";

    // Both sides share the syslog connection the handler opens on its first line.
    Helper::setDebugCallback(ProgramName, false);
    oursRound(100);
    bareRound(100);

    std::vector<double> ours;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        // Alternating, so that drift on a busy machine falls on both sides.
        if (round % 2 == 0) {
            ours.push_back(oursRound(lines));
            bare.push_back(bareRound(lines));
        } else {
            bare.push_back(bareRound(lines));
            ours.push_back(oursRound(lines));
        }
    }
    qInstallMessageHandler(nullptr);

    const double oursRate = lines / (Timing::median(ours) / 1e9);
    const double bareRate = lines / (Timing::median(bare) / 1e9);
    std::printf("syslog goes to %s\n", sink.c_str());
    std::printf("stdout goes to /dev/null; %d rounds of %d warning lines each side; load %s\n\n", rounds, lines,
                qPrintable(Timing::loadAverage()));
    std::printf("%-28s %14s %14s %10s\n", "path", "ours (lines/s)", "bare (lines/s)", "ours/bare");
    std::printf("%-28s %14.0f %14.0f %9.3fx\n", "qWarning through the handler", oursRate, bareRate,
                oursRate / bareRate);
    if (why.empty())
        std::printf("\n%ld datagrams reached the private /dev/log\n", privateSyslog.received.load());
    return 0;
}
