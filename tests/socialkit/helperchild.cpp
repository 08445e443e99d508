// helper-child: a client application's process for Helper's class-level chores, driven by its
// arguments, so that tests see them from outside: what reaches standard output and syslog, the
// niceness it ends with, the launcher it starts.
#include <helper.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <sys/resource.h>
#include <syslog.h>

namespace {

std::atomic<int> openlogCalls{0};

void logEachLevel()
{
    qDebug("debug line");
    qWarning("warning line");
    qCritical("critical line");
    qInfo("info line");
    qWarning("ends with a newline\n");
    qWarning("%s", "");
}

int usage()
{
    std::fprintf(stderr, "usage: helper-child log NAME|- 0|1 | threads COUNT | fatal | nice | bringtotop | "
                         "bringtotop-noapp\n");
    return 2;
}

}

// Counts the process's openlog() calls, then hands each to the C library.
extern "C" __attribute__((visibility("default"))) void openlog(const char *ident, int option, int facility)
{
    ++openlogCalls;
    using Real = void (*)(const char *, int, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "openlog"));
    real(ident, option, facility);
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const QByteArray mode = argv[1];
    static const char name[] = "helper-child";

    if (mode == "log" && argc == 4) {
        Helper::setDebugCallback(std::strcmp(argv[2], "-") ? argv[2] : nullptr, argv[3][0] == '1');
        logEachLevel();
    } else if (mode == "threads" && argc == 3) {
        // Two threads that start logging at the same moment, before anything else was logged.
        Helper::setDebugCallback(name, true);
        const int count = QByteArray(argv[2]).toInt();
        std::atomic<int> ready{0};
        auto work = [&](char thread) {
            ++ready;
            while (ready.load() < 2) {
            }
            for (int i = 0; i < count; ++i)
                qWarning("thread %c line %d", thread, i);
        };
        QThread *a = QThread::create(work, 'A');
        QThread *b = QThread::create(work, 'B');
        a->start();
        b->start();
        a->wait();
        b->wait();
        delete a;
        delete b;
    } else if (mode == "fatal" && argc == 2) {
        Helper::setDebugCallback(name, false);
        qFatal("fatal line");
    } else if (mode == "nice" && argc == 2) {
        Helper::setLowPriority();
        std::printf("%d\n", getpriority(PRIO_PROCESS, 0));
    } else if (mode == "bringtotop" && argc == 2) {
        QCoreApplication app(argc, argv);
        Helper::bringToTop();
    } else if (mode == "bringtotop-noapp" && argc == 2) {
        // No application object: the argument list is empty.
        Helper::bringToTop();
    } else {
        return usage();
    }
    std::fflush(stdout);
    std::fprintf(stderr, "openlog calls: %d\n", openlogCalls.load());
    return 0;
}
