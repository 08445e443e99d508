#include "childprocess.h"
#include "socialtest.h"

#include <synctimer.h>

#include <QDateTime>
#include <QRegularExpression>

namespace {

// How far apart two timers may fire and still be together, and how late
// past its window a timer may run on a loaded machine.
const qint64 TogetherMs = 200;
const qint64 LateMs = 1000;
// A firing is noted when the receiving slot runs, a little after the timer
// fired and opened its next window: the next minimum counts from there.
const qint64 NotedLateMs = 50;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

//! A SyncTimer that records when it fires.
struct RecordedTimer
{
    RecordedTimer()
    {
        QObject::connect(&timer, &SyncTimer::timeout, [this] { fired.append(nowMs()); });
    }
    void start(int minimum, int maximum)
    {
        this->minimum = minimum;
        this->maximum = maximum;
        timer.setTimerInterval(minimum, maximum);
        started = nowMs();
        timer.start();
    }
    //! Fire \a n fell inside its window: from the start, then from the previous fire.
    bool firedInWindow(int n) const
    {
        const qint64 from = n == 0 ? started : fired.at(n - 1);
        return fired.at(n) >= from - NotedLateMs + minimum * 1000 && fired.at(n) <= from + maximum * 1000 + LateMs;
    }
    QString describe() const
    {
        QStringList times;
        for (qint64 at : fired)
            times << QString::number(at - started);
        return QStringLiteral("[%1, %2] s fired at %3 ms after its start")
            .arg(minimum).arg(maximum).arg(times.join(QStringLiteral(", ")));
    }

    SyncTimer timer;
    int minimum = 0;
    int maximum = 0;
    qint64 started = 0;
    QVector<qint64> fired;
};

}

class TestSyncTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repeatsInsideItsWindowUntilStopped()
    {
        RecordedTimer timer;
        timer.start(1, 2);
        QTRY_VERIFY_WITH_TIMEOUT(timer.fired.size() == 2, 5000);
        QVERIFY2(timer.firedInWindow(0) && timer.firedInWindow(1), qPrintable(timer.describe()));
        timer.timer.stop();
        QTest::qWait(2000 + LateMs);
        QCOMPARE(timer.fired.size(), 2);

        timer.fired.clear();
        timer.start(0, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!timer.fired.isEmpty(), 1000 + LateMs);
        QVERIFY2(timer.firedInWindow(0), qPrintable(timer.describe()));
    }

    void wokeUpStartsTheWindowAgain()
    {
        RecordedTimer timer;
        timer.start(2, 3);
        QTest::qWait(1500);
        const qint64 wokeUp = nowMs();
        timer.timer.wokeUp();
        QTRY_VERIFY_WITH_TIMEOUT(!timer.fired.isEmpty(), 5000);
        const qint64 after = timer.fired.first() - wokeUp;
        QVERIFY2(after >= 2000 && after <= 3000 + LateMs, qPrintable(timer.describe()));
    }

    void badWindowIsRefused()
    {
        RecordedTimer timer;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not started.*minimum 1 s, maximum 0 s")));
        timer.start(1, 0);
        QTest::qWait(1000 + LateMs);
        QVERIFY(timer.fired.isEmpty());
    }

    // Another process's timer ("socialctl timer") and ours wake together, twice.
    void wakesTogetherWithAnotherProcess()
    {
        ChildProcess other;
        other.start(QStringLiteral(SOCIALCTL), {"timer", "1", "3", "--count", "2"});
        QVERIFY(other.waitForReadyRead(5000));
        QVERIFY(other.readLine().startsWith("timer: every 1 to 3 s"));
        QTest::qWait(300);
        RecordedTimer own;
        own.start(1, 2);
        static const QRegularExpression line(QStringLiteral("^fired (\\d) at (\\S+)$"));
        for (int n = 0; n < 2; ++n) {
            QTRY_VERIFY_WITH_TIMEOUT(own.fired.size() > n && other.canReadLine(), 5000);
            const QRegularExpressionMatch match = line.match(QString::fromUtf8(other.readLine().trimmed()));
            QVERIFY(match.hasMatch());
            QCOMPARE(match.captured(1).toInt(), n + 1);
            const qint64 otherFired = QDateTime::fromString(match.captured(2), Qt::ISODateWithMs).toMSecsSinceEpoch();
            QVERIFY2(qAbs(own.fired.at(n) - otherFired) <= TogetherMs,
                     qPrintable(QStringLiteral("%1; the other process fired at %2 ms after our start")
                                    .arg(own.describe()).arg(otherFired - own.started)));
            QVERIFY2(own.firedInWindow(n), qPrintable(own.describe()));
        }
        QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(5000));
        QCOMPARE(other.exitCode(), 0);
    }
};

SOCIAL_TEST_MAIN(TestSyncTimer)

#include "tst_synctimer.moc"
