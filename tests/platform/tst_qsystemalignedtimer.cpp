#include "childprocess.h"
#include "monotonicclock.h"
#include "socialtest.h"

#include <qsystemalignedtimer.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

#include <climits>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using QtMobility::QSystemAlignedTimer;

namespace {

// How far apart two timers may fire and still be together, and how late
// past its window a timer may run on a loaded machine.
const qint64 TogetherMs = 200;
const qint64 LateMs = 1000;
// A firing is noted when the receiving slot runs, a little after the timer
// fired and opened its next window: the next minimum counts from there.
const qint64 NotedLateMs = 50;

QString scheduleDir()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/alignedtimer");
}

//! This process's file in the schedule directory, or an empty string.
QString ownScheduleFile()
{
    const QStringList entries = QDir(scheduleDir()).entryList({QStringLiteral("%1.*").arg(::getpid())}, QDir::Files);
    return entries.size() == 1 ? scheduleDir() + QLatin1Char('/') + entries.first() : QString();
}

//! How often process \a pid has gone to sleep (its voluntary context switches), or -1.
qint64 sleepsOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(int(qstrlen("voluntary_ctxt_switches:"))).trimmed().toLongLong();
    }
    return -1;
}

//! This process's resident memory, or -1.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

//! A window's line in a schedule file, from CLOCK_MONOTONIC milliseconds.
QByteArray window(qint64 earliestMs, qint64 latestMs)
{
    return QByteArray::number(earliestMs * 1000) + ' ' + QByteArray::number(latestMs * 1000) + '\n';
}

//! An aligned timer that records when it fires.
struct RecordedTimer
{
    RecordedTimer(int minimum, int maximum)
    {
        timer.setMinimumInterval(minimum);
        timer.setMaximumInterval(maximum);
        QObject::connect(&timer, &QSystemAlignedTimer::timeout, [this] { fired.append(monotonicMs()); });
    }
    void start()
    {
        started = monotonicMs();
        timer.start();
    }
    //! Fire \a n fell inside its window: from the start, then from the previous fire.
    bool firedInWindow(int n) const
    {
        const qint64 from = n == 0 ? started : fired.at(n - 1);
        const qint64 at = fired.at(n);
        return at >= from - NotedLateMs + timer.minimumInterval() * 1000 && at <= from + timer.maximumInterval() * 1000 + LateMs;
    }
    QString describe() const
    {
        QStringList times;
        for (qint64 at : fired)
            times << QString::number(at - started);
        return QStringLiteral("[%1, %2] s fired at %3 ms after its start")
            .arg(timer.minimumInterval()).arg(timer.maximumInterval()).arg(times.join(QStringLiteral(", ")));
    }

    QSystemAlignedTimer timer;
    qint64 started = 0;
    QVector<qint64> fired;
};

//! Another process running an aligned timer, reporting its fire times.
struct Peer
{
    Peer(int minimum, int maximum, int count)
    {
        process.start(QStringLiteral(ALIGNED_TIMER_PEER),
                      {QString::number(minimum), QString::number(maximum), QString::number(count)});
    }
    //! The next "<word> <ms>" line, or -1 if it does not come in time.
    qint64 next(const char *word, int timeoutMs = 8000)
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(timeoutMs))
                return -1;
        }
        const QList<QByteArray> line = process.readLine().trimmed().split(' ');
        return line.value(0) == word ? line.value(1).toLongLong() : -1;
    }
    ChildProcess process;
};

}

class TestQSystemAlignedTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        QFile::remove(scheduleDir());
        QDir(scheduleDir()).removeRecursively();
    }

    // Windows of every width side by side: alignment pulls them together,
    // yet none fires before its minimum or after its maximum.
    void neverLeavesItsWindow()
    {
        const QVector<QPair<int, int>> windows = {{0, 1}, {1, 1}, {1, 2}, {2, 3}, {0, 3}, {3, 3}};
        std::vector<std::unique_ptr<RecordedTimer>> timers;
        for (const auto &window : windows) {
            timers.emplace_back(new RecordedTimer(window.first, window.second));
            timers.back()->start();
            QVERIFY(timers.back()->timer.isActive());
        }
        for (const auto &timer : timers) {
            QTRY_VERIFY_WITH_TIMEOUT(timer->fired.size() >= 2, 10000);
            for (int n = 0; n < timer->fired.size(); ++n)
                QVERIFY2(timer->firedInWindow(n), qPrintable(timer->describe()));
        }
    }

    void overlappingWindowsFireTogether_data()
    {
        QTest::addColumn<int>("firstMin");
        QTest::addColumn<int>("firstMax");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("secondMin");
        QTest::addColumn<int>("secondMax");
        QTest::newRow("same window, started apart") << 1 << 3 << 500 << 1 << 3;
        // Following the first window's end would make the second fire far (1.5 s or more) past its own.
        QTest::newRow("the later window ends first") << 1 << 4 << 500 << 1 << 2;
        QTest::newRow("the later window lies inside") << 0 << 4 << 1000 << 0 << 1;
    }

    void overlappingWindowsFireTogether()
    {
        QFETCH(int, firstMin);
        QFETCH(int, firstMax);
        QFETCH(int, delayMs);
        QFETCH(int, secondMin);
        QFETCH(int, secondMax);
        RecordedTimer first(firstMin, firstMax);
        RecordedTimer second(secondMin, secondMax);
        first.start();
        QTest::qWait(delayMs);
        QVERIFY(first.fired.isEmpty());
        second.start();
        QTRY_VERIFY_WITH_TIMEOUT(!first.fired.isEmpty() && !second.fired.isEmpty(), 6000);
        const QString what = first.describe() + QStringLiteral("; ") + second.describe();
        QVERIFY2(qAbs(first.fired.first() - second.fired.first()) <= TogetherMs, qPrintable(what));
        QVERIFY2(first.firedInWindow(0) && second.firedInWindow(0), qPrintable(what));
    }

    void alignsAcrossProcesses_data()
    {
        QTest::addColumn<int>("peerMin");
        QTest::addColumn<int>("peerMax");
        QTest::addColumn<int>("ownMin");
        QTest::addColumn<int>("ownMax");
        QTest::newRow("the other process moves earlier") << 1 << 3 << 1 << 2;
        QTest::newRow("this process moves earlier") << 1 << 2 << 1 << 3;
    }

    // Two fires each: after waking together, the next windows open together too.
    void alignsAcrossProcesses()
    {
        QFETCH(int, peerMin);
        QFETCH(int, peerMax);
        QFETCH(int, ownMin);
        QFETCH(int, ownMax);
        Peer peer(peerMin, peerMax, 2);
        const qint64 peerStarted = peer.next("started");
        QVERIFY2(peerStarted > 0, peer.process.readAllStandardError().constData());
        QTest::qWait(300);
        RecordedTimer own(ownMin, ownMax);
        own.start();
        qint64 peerPrevious = peerStarted;
        for (int n = 0; n < 2; ++n) {
            const qint64 peerFired = peer.next("fired");
            QVERIFY(peerFired > 0);
            QVERIFY(peerFired >= peerPrevious + peerMin * 1000 && peerFired <= peerPrevious + peerMax * 1000 + LateMs);
            peerPrevious = peerFired;
            QTRY_VERIFY_WITH_TIMEOUT(own.fired.size() > n, 5000);
            QVERIFY2(qAbs(own.fired.at(n) - peerFired) <= TogetherMs,
                     qPrintable(QStringLiteral("%1; the other process fired at %2 ms after our start")
                                    .arg(own.describe()).arg(peerFired - own.started)));
            QVERIFY2(own.firedInWindow(n), qPrintable(own.describe()));
        }
        QVERIFY(peer.process.state() == QProcess::NotRunning || peer.process.waitForFinished(5000));
        QCOMPARE(peer.process.exitCode(), 0);
    }

    // A peer is woken only when our windows move its wake-up: a hundred
    // windows of ours that cannot move it leave it asleep.
    void publishingLeavesUnmovedPeersAsleep()
    {
        Peer peer(10, 10, 1);  // wakes 10 s after its start, whatever else runs
        QVERIFY2(peer.next("started") > 0, peer.process.readAllStandardError().constData());
        QTest::qWait(300);
        const qint64 sleeps = sleepsOf(peer.process.processId());
        QVERIFY(sleeps >= 0);
        RecordedTimer own(1, 2);
        for (int i = 0; i < 100; ++i)
            own.start();
        QTest::qWait(300);
        // A hundred windows were there for it to read: our file counts its changes.
        QFile file(ownScheduleFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readLine().trimmed().toInt() >= 100, qPrintable(file.fileName()));
        const qint64 woken = sleepsOf(peer.process.processId()) - sleeps;
        QVERIFY2(woken <= 2, qPrintable(QStringLiteral("the other process woke %1 times").arg(woken)));
    }

    void peerThatDiesOrStops_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("killed") << int(SIGKILL);
        QTest::newRow("stopped") << int(SIGSTOP);
    }

    // A peer that dies or stops leaves its file behind: our timer wakes in
    // its own windows all the same. Once the peer's windows are long past, a
    // dead one's file is removed; a stopped one's stays.
    void peerThatDiesOrStops()
    {
        QFETCH(int, signal);
        Peer peer(1, 1, 100);
        QVERIFY2(peer.next("started") > 0, peer.process.readAllStandardError().constData());
        const pid_t pid = pid_t(peer.process.processId());
        const QString peerFile = scheduleDir() + QStringLiteral("/%1.1").arg(pid);
        QVERIFY(QFile::exists(peerFile));
        RecordedTimer own(1, 2);
        own.start();
        QVERIFY(peer.next("fired") > 0);
        QCOMPARE(::kill(pid, signal), 0);
        const qint64 signalled = monotonicMs();
        // Its last window ended at most 1 s later; 2 s after that it is long past.
        QTRY_VERIFY_WITH_TIMEOUT(!own.fired.isEmpty() && own.fired.last() > signalled + 3500, 8000);
        for (int n = 0; n < own.fired.size(); ++n)
            QVERIFY2(own.firedInWindow(n), qPrintable(own.describe()));
        QCOMPARE(QFile::exists(peerFile), signal == SIGSTOP);
        ::kill(pid, SIGCONT);
    }

    void removedScheduleComesBack_data()
    {
        QTest::addColumn<bool>("wholeDirectory");
        QTest::newRow("our file") << false;
        QTest::newRow("the whole directory") << true;
    }

    // Someone removes our file, or the whole directory: it is written again
    // at once, not at our next wake-up, and a peer started then wakes with us.
    void removedScheduleComesBack()
    {
        QFETCH(bool, wholeDirectory);
        RecordedTimer own(3, 4);
        own.start();
        const QString file = ownScheduleFile();
        QVERIFY(!file.isEmpty());
        QVERIFY(wholeDirectory ? QDir(scheduleDir()).removeRecursively() : QFile::remove(file));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 1000);
        QVERIFY(own.fired.isEmpty());
        Peer peer(1, 5, 1);
        QVERIFY2(peer.next("started") > 0, peer.process.readAllStandardError().constData());
        const qint64 peerFired = peer.next("fired");
        QVERIFY(peerFired > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!own.fired.isEmpty(), 5000);
        QVERIFY2(qAbs(own.fired.first() - peerFired) <= TogetherMs,
                 qPrintable(QStringLiteral("%1; the other process fired at %2 ms after our start")
                                .arg(own.describe()).arg(peerFired - own.started)));
        QVERIFY2(own.firedInWindow(0), qPrintable(own.describe()));
    }

    // A stopped timer neither fires nor holds back a timer it was aligned with.
    void stopAndStartAgain()
    {
        RecordedTimer stopped(1, 1);
        RecordedTimer partner(0, 3);
        stopped.start();
        partner.start();
        QTest::qWait(300);
        stopped.timer.stop();
        QVERIFY(!stopped.timer.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!partner.fired.isEmpty(), 5000);
        QVERIFY2(partner.fired.first() - partner.started > 1500, qPrintable(partner.describe()));
        QVERIFY(stopped.fired.isEmpty());

        stopped.start();
        QVERIFY(stopped.timer.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(stopped.fired.size() == 2, 4000);
        QVERIFY2(stopped.firedInWindow(0) && stopped.firedInWindow(1), qPrintable(stopped.describe()));
        QVERIFY(stopped.timer.isActive());
    }

    void singleShotFiresOnce()
    {
        RecordedTimer once(0, 0);
        once.timer.setSingleShot(true);
        once.start();
        QVERIFY(once.timer.isActive());
        QTRY_COMPARE_WITH_TIMEOUT(once.fired.size(), 1, 1000);
        QVERIFY(!once.timer.isActive());
        QTest::qWait(500);
        QCOMPARE(once.fired.size(), 1);
    }

    void wokeUpStartsTheWindowAgain()
    {
        RecordedTimer timer(2, 3);
        timer.start();
        QTest::qWait(1500);
        const qint64 wokeUp = monotonicMs();
        timer.timer.wokeUp();
        QTRY_VERIFY_WITH_TIMEOUT(!timer.fired.isEmpty(), 5000);
        const qint64 after = timer.fired.first() - wokeUp;
        QVERIFY2(after >= 2000 && after <= 3000 + LateMs, qPrintable(timer.describe()));

        // A stopped timer stays stopped.
        timer.timer.stop();
        timer.timer.wokeUp();
        QVERIFY(!timer.timer.isActive());
    }

    void badWindows_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::newRow("maximum below minimum") << 3 << 2;
        QTest::newRow("negative minimum") << -1 << 2;
        QTest::newRow("negative maximum") << 0 << -1;
        QTest::newRow("repeating without a maximum") << 0 << 0;
    }

    // Refused with a warning and an error; a running timer stops; a good
    // window afterwards works.
    void badWindows()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        RecordedTimer timer(0, 1);
        timer.start();
        QVERIFY(timer.timer.isActive());
        QSignalSpy errors(&timer.timer, &QSystemAlignedTimer::error);
        timer.timer.setMinimumInterval(minimum);
        timer.timer.setMaximumInterval(maximum);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^QSystemAlignedTimer: not started")));
        timer.start();
        QVERIFY(!timer.timer.isActive());
        QCOMPARE(timer.timer.lastError(), QSystemAlignedTimer::InvalidArgument);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().value<QSystemAlignedTimer::AlignedTimerError>(),
                 QSystemAlignedTimer::InvalidArgument);
        QTest::qWait(300);
        QVERIFY(timer.fired.isEmpty());

        timer.timer.setMinimumInterval(0);
        timer.timer.setMaximumInterval(1);
        timer.start();
        QVERIFY(timer.timer.isActive());
        QCOMPARE(timer.timer.lastError(), QSystemAlignedTimer::NoError);
        QTRY_VERIFY_WITH_TIMEOUT(!timer.fired.isEmpty(), 1000 + LateMs);
    }

    void garbageInTheSchedule_data()
    {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<bool>("whileRunning");
        QTest::newRow("found at the start") << "garbage" << false;
        QTest::newRow("written while the timer runs") << "garbage" << true;
        // 4096 files of a live process, each as large as a schedule file
        // could be (64 KiB, some 2500 windows): read whole, they made every
        // timer seconds late and the reader grow by 700 MB.
        QTest::newRow("4096 full files") << "full" << false;
        QTest::newRow("4096 full files, written while the timer runs") << "full" << true;
        QTest::newRow("4096 files of 128 windows") << "128 windows" << false;
    }

    // Whatever else lies in the schedule directory, or comes into it, a timer
    // takes none of it for a window, keeps its own and does not hang; what a
    // dead process left is cleared away.
    void garbageInTheSchedule()
    {
        QFETCH(QString, fill);
        QFETCH(bool, whileRunning);
        const QString dir = scheduleDir();
        const qint64 residentBefore = residentKiB();
        // A [1, 3] window alone wakes at its last whole second, over 2 s
        // after it opened. Any of the windows below, if taken, would wake
        // the first (the second) window 1.5 s after it opened instead.
        RecordedTimer timer(1, 3);
        QVERIFY(QDir().mkpath(dir));
        if (whileRunning)
            timer.start();
        const qint64 opens = whileRunning ? timer.started : monotonicMs();
        const qint64 firstPull = opens + 1500;
        const qint64 secondPull = (opens + 3000) / 1000 * 1000 + 1500;
        const QByteArray pulls = window(firstPull, firstPull) + window(secondPull, secondPull);

        // Unbuffered, so that the test's own writing shows in no measure of memory.
        auto write = [&](const QString &name, const QByteArray &content) {
            QFile file(dir + QLatin1Char('/') + name);
            return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(content) == content.size();
        };
        QString deadEntry;
        if (fill == QLatin1String("garbage")) {
            // pid 1 lives: its entries are read, and none of them is a whole file of windows.
            QCOMPARE(::mkfifo(QFile::encodeName(dir + QStringLiteral("/1.1")).constData(), 0600), 0);
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("/1.2")));
            QVERIFY(QDir().mkpath(dir + QStringLiteral("/1.3")));
            QByteArray big = "1\n";
            while (big.size() < (4 << 20))
                big += pulls;
            QVERIFY(write(QStringLiteral("1.4"), big + "1\n"));
            QVERIFY(write(QStringLiteral("1.5"), "1\n" + QByteArray::number(firstPull * 1000 + 1) + ' '
                                                    + QByteArray::number(firstPull * 1000) + "\n1\n"));
            QVERIFY(write(QStringLiteral("1.6"), "1\n-" + window(firstPull, firstPull) + "1\n"));
            QVERIFY(write(QStringLiteral("1.7"),
                          "1\n" + QByteArray::number(firstPull * 1000) + " 99999999999999999\n1\n"));
            QVERIFY(write(QStringLiteral("1.8"), "abc def\n"));
            QVERIFY(write(QStringLiteral("1.9"), ""));
            QVERIFY(write(QStringLiteral("1.10"), QByteArray("\0\0\0\0", 4)));
            QVERIFY(write(QStringLiteral("1.11"), "1\n" + window(firstPull, firstPull).trimmed() + " 7\n1\n"));
            QVERIFY(write(QStringLiteral("1.12"), "1\n" + pulls + "2\n"));  // caught half written
            QVERIFY(write(QStringLiteral("1.13"), "1\n" + pulls));
            QVERIFY(write(QStringLiteral("1.14"), "1\n" + pulls + "1\n1\n"));
            QVERIFY(write(QStringLiteral("1.15"), pulls));  // no change count around it
            // A whole file, but under a name no thread has, and a link to it.
            QVERIFY(write(QStringLiteral("schedule"), "1\n" + pulls + "1\n"));
            QVERIFY(QFile::link(dir + QStringLiteral("/schedule"), dir + QStringLiteral("/1.16")));
            // A dead process's whole file.
            ChildProcess gone;
            gone.start(QStringLiteral("true"), QStringList());
            QVERIFY(gone.waitForStarted());
            deadEntry = QStringLiteral("%1.1").arg(gone.processId());
            QVERIFY(gone.waitForFinished());
            QVERIFY(write(deadEntry, "1\n" + pulls + "1\n"));
        } else {
            // Whole files of pid 1, their windows far ahead: taken or not,
            // they leave the timer's own wake-ups where they are.
            const int files = 4096;
            const int windows = fill == QLatin1String("full") ? INT_MAX : 128;
            QByteArray content = "1\n";
            for (int i = 0; i < windows; ++i) {
                const QByteArray line = window(opens + 600000 + i, opens + 601000 + i);
                if (content.size() + line.size() + 2 > 64 * 1024)
                    break;
                content += line;
            }
            content += "1\n";
            // From another thread: the timer's thread stays free to fire.
            bool written = true;
            std::unique_ptr<QThread> writer(QThread::create([&] {
                for (int n = 1; n <= files; ++n)
                    written = write(QStringLiteral("1.%1").arg(n), content) && written;
            }));
            writer->start();
            if (!whileRunning)
                QVERIFY(writer->wait());
            QTRY_VERIFY_WITH_TIMEOUT(writer->isFinished(), 60000);
            QVERIFY(written);
        }

        if (!whileRunning)
            timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(timer.fired.size() == 2, 8000);
        QVERIFY2(timer.firedInWindow(0) && timer.firedInWindow(1), qPrintable(timer.describe()));
        QVERIFY2(timer.fired.at(0) - timer.started > 1750 && timer.fired.at(1) - timer.fired.at(0) > 1750,
                 qPrintable(timer.describe()));
        // Nor does the reader grow with what the schedule holds (taken whole,
        // the 128-window files alone grew it by 25 MB).
        if (fill != QLatin1String("garbage")) {
            QVERIFY2(residentKiB() - residentBefore < 16 * 1024,
                     qPrintable(QStringLiteral("grew by %1 KiB").arg(residentKiB() - residentBefore)));
        }
        if (!deadEntry.isEmpty()) {
            QVERIFY(!QFile::exists(dir + QLatin1Char('/') + deadEntry));
            QVERIFY(QFileInfo(dir + QStringLiteral("/1.1")).exists());
        }
    }

    void noScheduleDirectory_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file") << "file" << "is not a folder";
        QTest::newRow("a symbolic link") << "link" << "is a symbolic link";
        QTest::newRow("writable by others") << "0777" << "can be written by other users";
    }

    // A runtime directory where no schedule can live, or where others could tamper with it: the timer
    // keeps its window, alone, and says why.
    void noScheduleDirectory()
    {
        QFETCH(QString, found);
        QFETCH(QString, reason);
        const QString elsewhere = scheduleDir() + QStringLiteral("-elsewhere");
        if (found == QLatin1String("file")) {
            QFile blocker(scheduleDir());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (found == QLatin1String("link")) {
            QVERIFY(QDir().mkdir(elsewhere));
            QVERIFY(QFile::link(elsewhere, scheduleDir()));
        } else {
            QVERIFY(QDir().mkdir(scheduleDir()));
            QVERIFY(QFile::setPermissions(scheduleDir(), QFileDevice::Permissions(0x7777)));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no usable schedule directory.*")
                                                              + QRegularExpression::escape(reason)));
        RecordedTimer timer(1, 1);
        timer.start();
        QVERIFY(timer.timer.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!timer.fired.isEmpty(), 1000 + LateMs);
        QVERIFY2(timer.firedInWindow(0), qPrintable(timer.describe()));
        // Nothing of ours went there.
        QCOMPARE(QDir(found == QLatin1String("link") ? elsewhere : scheduleDir()).entryList(QDir::Files), QStringList());
        if (!QFile::remove(scheduleDir()))
            QVERIFY(QDir().rmdir(scheduleDir()));
        QDir().rmdir(elsewhere);
    }

};

SOCIAL_TEST_MAIN(TestQSystemAlignedTimer)

#include "tst_qsystemalignedtimer.moc"
