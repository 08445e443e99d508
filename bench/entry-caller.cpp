// bench-entry-caller: one of the concurrent callers of the bus benchmarks, a
// process with a session connection of its own, as each peer asking the
// client app for a view has.
//
//   bench-entry-caller PATH INTERFACE METHOD [ARGUMENT...]
//
// Prints "ready" once connected, then for each line "SERVICE START END" read
// from standard input (steady-clock nanoseconds, CLOCK_MONOTONIC, which every
// process of the machine shares) calls METHOD(ARGUMENT...) on SERVICE in a
// loop, each call blocking until its reply, from the line's arrival until
// END. It answers with one line, "done FAILURES CALLS NS...": the calls not
// answered by a reply, the calls made, and the round trip of each call that
// started at or after START. The calls before START warm up while the other
// callers get going, so that all of them are calling throughout the window.
// Ends at the end of its input.

#include "timing.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int usageError(const char *message)
{
    std::fprintf(stderr, "bench-entry-caller: %s\n", message);
    return 2;
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Timing::Clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench-entry-caller"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SOCIAL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Calls an entry method in a loop on its own session connection, timing each round trip "
        "(a concurrent caller of bench_twbus and bench_fbbus). Reads \"SERVICE START END\" lines, "
        "answers \"done FAILURES CALLS NS...\"."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("The object path."));
    parser.addPositionalArgument(QStringLiteral("interface"), QStringLiteral("The method's interface."));
    parser.addPositionalArgument(QStringLiteral("method"), QStringLiteral("The method."));
    parser.addPositionalArgument(QStringLiteral("arguments"), QStringLiteral("Its string arguments."),
                                 QStringLiteral("[ARGUMENT...]"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() < 3)
        return usageError("expected PATH INTERFACE METHOD [ARGUMENT...]");
    QVariantList arguments;
    for (int i = 3; i < args.size(); ++i)
        arguments << args[i];

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "bench-entry-caller: no session bus: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    char line[512];
    std::vector<qint64> latencies;
    while (std::fgets(line, sizeof line, stdin)) {
        char service[256];
        long long start = 0, end = 0;
        if (std::sscanf(line, "%255s %lld %lld", service, &start, &end) != 3)
            return usageError("expected SERVICE START END on standard input");
        QDBusMessage call =
            QDBusMessage::createMethodCall(QLatin1String(service), args[0], args[1], args[2]);
        call.setArguments(arguments);

        latencies.clear();
        int failures = 0, calls = 0;
        for (qint64 before = nowNs(); before < end; before = nowNs()) {
            const QDBusMessage reply = bus.call(call);
            const qint64 after = nowNs();
            ++calls;
            failures += reply.type() != QDBusMessage::ReplyMessage;
            if (before >= start)
                latencies.push_back(after - before);
        }
        std::string answer = "done " + std::to_string(failures) + ' ' + std::to_string(calls);
        for (const qint64 ns : latencies)
            answer += ' ' + std::to_string(ns);
        answer += '\n';
        std::fputs(answer.c_str(), stdout);
        std::fflush(stdout);
    }
    return 0;
}
