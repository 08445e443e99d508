/*
 * Builds the entry method call for either side, prints what a step measures, and measures it. It
 * first makes one checked call to each side, then runs alternating timed calls through
 * PairedSamples, and finally prints medians, spread and server CPU before handing the samples to
 * bench.report. Both sides go through the same message() and callAndWait(), so the only thing that
 * differs between them is the server that answers.
 */
#include "entrycall.h"

#include "bench.h"
#include "busserver.h"
#include "timing.h"

#include <QDBusConnection>
#include <QStringList>

#include <cstdio>

namespace {

// One call on the session bus, until its reply; the same for both sides.
Q_NEVER_INLINE bool callAndWait(const QDBusMessage &call)
{
    // An error reply or a timeout both give false.
    return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

} // namespace

EntryCall::EntryCall(const QString &path, const QString &interface, const QString &method,
                     const QVariantList &arguments)
    : path(path), interface(interface), method(method), arguments(arguments)
{
}

QDBusMessage EntryCall::message(const QString &service) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return call;
}

void EntryCall::describe(const QString &step, const BusServer &ours, const char *servedBy, const char *signal,
                         const BusServer &bare) const
{
    QStringList quoted;
    // Each argument is shown through toString(), wrapped in double quotes.
    for (const QVariant &argument : arguments)
        quoted << QLatin1Char('"') + argument.toString() + QLatin1Char('"');
    std::printf("%s Entry call round trip: %s(%s) on %s, waiting for the reply\n", qPrintable(step),
                qPrintable(method), qPrintable(quoted.join(QStringLiteral(", "))), qPrintable(path));
    std::printf("   ours: %s, served by %s in process %lld; a receiver on %s\n", qPrintable(ours.name), servedBy,
                ours.pid, signal);
    std::printf("   bare: %s, the adaptor generated from the same interface description,\n"
                "         its parent's %s() returning at once, in process %lld\n",
                qPrintable(bare.name), qPrintable(method), bare.pid);
}

void EntryCall::measure(Bench &bench, const QString &label, const BusServer &ours, const BusServer &bare,
                        const Goal &goal) const
{
    // Our counters are read around one call to each side. Exactly one signal and one dropped log
    // line must come from the single call to ours.
    const qulonglong receivedBefore = ours.received(), droppedBefore = ours.droppedLogMessages();
    Bench::check(callAndWait(message(ours.name)) && callAndWait(message(bare.name)),
                 QStringLiteral("%1 was not answered").arg(method));
    const qulonglong receivedOne = ours.received() - receivedBefore;
    const qulonglong droppedOne = ours.droppedLogMessages() - droppedBefore;
    Bench::check(receivedOne == 1 && droppedOne == 1,
                 QStringLiteral("our server: %1 signals and %2 log messages for one %3, not 1 and 1")
                     .arg(receivedOne)
                     .arg(droppedOne)
                     .arg(method));
    std::printf("   checked: both answer; one call makes our receiver get its signal once and our\n"
                "   server build (and drop) one log line\n");
    std::fflush(stdout);

    // Each call builds its message, as a caller does.
    int failures = 0, oursCalls = 0, bareCalls = 0;
    // callTo gives one closure per side. It captures service by value and its call counter by
    // reference. Both sides share failures.
    const auto callTo = [this, &failures](const QString &service, int &calls) {
        return [this, &failures, service, &calls] {
            // The timed span includes building the message, because a real caller builds it too.
            const Timing::Clock::time_point start = Timing::Clock::now();
            const bool answered = callAndWait(message(service));
            const double ns = Timing::nsSince(start);
            failures += !answered;
            ++calls;
            return ns;
        };
    };
    const int warmup = 200, rounds = bench.rounds(4000, 800);
    // These baselines are taken before PairedSamples runs, so the deltas cover everything that the
    // closures counted in oursCalls and bareCalls.
    const qulonglong receivedStart = ours.received();
    const double oursCpu = ours.cpuNs(), bareCpu = bare.cpuNs();
    PairedSamples samples;
    samples.measure(warmup, rounds, callTo(ours.name, oursCalls), callTo(bare.name, bareCalls));
    // qMax(1, ...) avoids dividing by zero when no call was counted. For example, 420e6 ns over
    // 4200 calls gives 100 us.
    const double oursCpuUs = (ours.cpuNs() - oursCpu) / qMax(1, oursCalls) / 1e3;
    const double bareCpuUs = (bare.cpuNs() - bareCpu) / qMax(1, bareCalls) / 1e3;
    const qulonglong received = ours.received() - receivedStart;
    // Every call must have been answered, and our receiver must have fired once per call made to
    // ours.
    Bench::check(!failures && received == qulonglong(oursCalls),
                 QStringLiteral("%1 %2 calls failed; our receiver got %3 of %4")
                     .arg(failures)
                     .arg(method)
                     .arg(received)
                     .arg(oursCalls));
    // In profiling mode the run still goes through its checks, but prints no table and sends no
    // report.
    if (bench.profiling())
        return;

    std::printf("\n   %d calls per side, alternating, after %d warm-up calls each\n", rounds, warmup);
    std::printf("   %16s %10s %10s %10s %20s\n", "", "ours (us)", "bare (us)", "ours/bare", "paired (p10-p90)");
    std::printf("   %16s %10.1f %10.1f %9.3fx %20s\n", "round trip", samples.oursMedian() / 1e3,
                samples.bareMedian() / 1e3, samples.ratio(), qPrintable(samples.pairedText()));
    std::printf("   %16s %4.0f-%-5.0f %4.0f-%-5.0f   (25th-75th percentile)\n", "spread",
                samples.oursQuantile(0.25) / 1e3, samples.oursQuantile(0.75) / 1e3, samples.bareQuantile(0.25) / 1e3,
                samples.bareQuantile(0.75) / 1e3);
    // The last column is ours per-call CPU divided by bare's.
    std::printf("   %16s %10.1f %10.1f %9.3fx   (mean, all threads of the server)\n", "server CPU/call", oursCpuUs,
                bareCpuUs, oursCpuUs / bareCpuUs);
    bench.report(label, goal, samples);
}
