#include "childprocess.h"
#include "monotonicclock.h"
#include "socialtest.h"

#include <qsystemalignedtimer.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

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

    // Whatever else lies in the schedule directory, a timer keeps its window
    // and does not hang; what a dead process left is cleared away.
    void garbageInTheSchedule()
    {
        const QString dir = scheduleDir();
        QVERIFY(QDir().mkpath(dir));
        auto write = [&](const QString &name, const QByteArray &content) {
            QFile file(dir + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        // pid 1 lives: its entries are read, and none of them is a window.
        QCOMPARE(::mkfifo(QFile::encodeName(dir + QStringLiteral("/1.1")).constData(), 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("/1.2")));
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/1.3")));
        QByteArray big(4 << 20, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i * 7919 % 251);
        write(QStringLiteral("1.4"), big);
        const qint64 now = monotonicMs();
        write(QStringLiteral("1.5"), QByteArray::number(now + 1200) + ' ' + QByteArray::number(now + 500));
        write(QStringLiteral("1.6"), "-5 " + QByteArray::number(now + 1200));
        write(QStringLiteral("1.7"), "99999999999999999999999999 1");
        write(QStringLiteral("1.8"), "abc def\n");
        write(QStringLiteral("1.9"), "");
        write(QStringLiteral("1.10"), QByteArray("\0\0\0\0", 4));
        write(QStringLiteral("1.11"), "0 " + QByteArray::number(now + 500) + " 7");
        write(QStringLiteral("schedule"), "0 " + QByteArray::number(now + 500));
        // A dead process's window that would pull ours early.
        ChildProcess gone;
        gone.start(QStringLiteral("true"), QStringList());
        QVERIFY(gone.waitForStarted());
        const QString deadEntry = QStringLiteral("%1.1").arg(gone.processId());
        QVERIFY(gone.waitForFinished());
        write(deadEntry, "0 " + QByteArray::number(now + 500));

        RecordedTimer timer(1, 2);
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(timer.fired.size() == 2, 6000);
        QVERIFY2(timer.firedInWindow(0) && timer.firedInWindow(1), qPrintable(timer.describe()));
        QVERIFY(!QFile::exists(dir + QLatin1Char('/') + deadEntry));
        QVERIFY(QFileInfo(dir + QStringLiteral("/1.1")).exists());
    }

    // A runtime directory where no schedule can live: the timer keeps its window, alone.
    void noScheduleDirectory()
    {
        QFile blocker(scheduleDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no usable schedule directory")));
        RecordedTimer timer(1, 1);
        timer.start();
        QVERIFY(timer.timer.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!timer.fired.isEmpty(), 1000 + LateMs);
        QVERIFY2(timer.firedInWindow(0), qPrintable(timer.describe()));
        QFile::remove(scheduleDir());
    }

};

SOCIAL_TEST_MAIN(TestQSystemAlignedTimer)

#include "tst_qsystemalignedtimer.moc"
