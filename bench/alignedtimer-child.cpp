// bench-alignedtimer-child: one process of a side of bench_alignedtimer, its
// timers running for a fixed time.
//
//   bench-alignedtimer-child aligned|plain WINDOWS SECONDS
//
// WINDOWS is MIN:MAX:START,... : a timer per entry, started START ms after the
// process, firing once in each window of MIN to MAX seconds; aligned, a
// QSystemAlignedTimer; plain, a repeating Qt::PreciseTimer of MAX seconds.
// The process quits SECONDS after the last possible start (StartSpreadMs) and
// prints what it saw, CLOCK_MONOTONIC nanoseconds:
//   T <timer> <min> <max> <started>   each timer
//   W <at>                            each wake-up of the event loop
//   F <timer> <at>                    each timeout
//   R <begin> <end>                   from the last timer's start to the end
// Both sides run this same program, so both load the same libraries.

#include <qsystemalignedtimer.h>

#include <QAbstractEventDispatcher>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Timers start within this many milliseconds of the process.
const int StartSpreadMs = 2000;

struct Window
{
    int minimum;
    int maximum;
    int startMs;
};

qint64 nowNs()
{
    timespec ts = {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool parseWindows(const QString &text, std::vector<Window> *windows)
{
    for (const QString &entry : text.split(QLatin1Char(','))) {
        const QStringList fields = entry.split(QLatin1Char(':'));
        bool ok[3] = {};
        const Window window{fields.value(0).toInt(&ok[0]), fields.value(1).toInt(&ok[1]),
                            fields.value(2).toInt(&ok[2])};
        if (fields.size() != 3 || !ok[0] || !ok[1] || !ok[2] || window.minimum < 0 || window.maximum < window.minimum
            || window.maximum == 0 || window.startMs < 0 || window.startMs >= StartSpreadMs)
            return false;
        windows->push_back(window);
    }
    return true;
}

int usageError(const char *message)
{
    std::fprintf(stderr, "bench-alignedtimer-child: %s\n", message);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench-alignedtimer-child"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SOCIAL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "One process of a side of bench_alignedtimer: its timers run for SECONDS, then it prints\n"
        "when the event loop woke and when each timer fired."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("side"), QStringLiteral("aligned or plain"));
    parser.addPositionalArgument(QStringLiteral("windows"), QStringLiteral("MIN:MAX:START,... one per timer"));
    parser.addPositionalArgument(QStringLiteral("seconds"), QStringLiteral("how long the timers run"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 3)
        return usageError("expected aligned|plain WINDOWS SECONDS");
    const bool aligned = args[0] == QLatin1String("aligned");
    if (!aligned && args[0] != QLatin1String("plain"))
        return usageError("the side is aligned or plain");
    std::vector<Window> windows;
    if (!parseWindows(args[1], &windows))
        return usageError("WINDOWS is MIN:MAX:START,... with 0 <= MIN <= MAX, MAX > 0, 0 <= START < 2000");
    bool ok = false;
    const int seconds = args[2].toInt(&ok);
    if (!ok || seconds <= 0)
        return usageError("SECONDS is a positive whole number");

    // Room for everything, reserved up front: no allocation while timing.
    std::vector<qint64> wakes;
    std::vector<std::pair<int, qint64>> fires;
    wakes.reserve(size_t(seconds + 2) * 2000);
    fires.reserve(size_t(seconds + 2) * 10 * windows.size());
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&wakes] {
        if (wakes.size() < wakes.capacity())
            wakes.push_back(nowNs());
    });

    std::vector<std::unique_ptr<QObject>> timers;
    for (size_t i = 0; i < windows.size(); ++i) {
        const auto fired = [&fires, i] {
            if (fires.size() < fires.capacity())
                fires.emplace_back(int(i), nowNs());
        };
        if (aligned) {
            auto *timer = new QtMobility::QSystemAlignedTimer;
            timer->setMinimumInterval(windows[i].minimum);
            timer->setMaximumInterval(windows[i].maximum);
            QObject::connect(timer, &QtMobility::QSystemAlignedTimer::timeout, fired);
            timers.emplace_back(timer);
        } else {
            auto *timer = new QTimer;
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(windows[i].maximum * 1000);
            QObject::connect(timer, &QTimer::timeout, fired);
            timers.emplace_back(timer);
        }
    }
    std::vector<qint64> started(windows.size());
    qint64 begin = 0;
    int failed = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
        QTimer::singleShot(windows[i].startMs, Qt::PreciseTimer, &app, [&, i] {
            begin = started[i] = nowNs();
            if (aligned) {
                auto *timer = static_cast<QtMobility::QSystemAlignedTimer *>(timers[i].get());
                timer->start();
                failed += timer->isActive() ? 0 : 1;
            } else {
                static_cast<QTimer *>(timers[i].get())->start();
            }
        });
    }
    QTimer::singleShot(StartSpreadMs + seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    app.exec();
    const qint64 end = nowNs();
    if (failed) {
        std::fprintf(stderr, "bench-alignedtimer-child: %d aligned timers did not start\n", failed);
        return 1;
    }

    QByteArray out;
    for (size_t i = 0; i < windows.size(); ++i)
        out += "T " + QByteArray::number(int(i)) + ' ' + QByteArray::number(windows[i].minimum) + ' '
               + QByteArray::number(windows[i].maximum) + ' ' + QByteArray::number(started[i]) + '\n';
    for (qint64 at : wakes)
        out += "W " + QByteArray::number(at) + '\n';
    for (const auto &fire : fires)
        out += "F " + QByteArray::number(fire.first) + ' ' + QByteArray::number(fire.second) + '\n';
    out += "R " + QByteArray::number(begin) + ' ' + QByteArray::number(end) + '\n';
    return std::fwrite(out.constData(), 1, size_t(out.size()), stdout) == size_t(out.size()) ? 0 : 1;
}
