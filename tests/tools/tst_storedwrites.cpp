// What the programs say about their writes while another process holds the
// account store's write lock, as a person or a script meets it: exit 0 only
// when the change is in the store, every change not stored named, nothing
// stored after the program has given up, and a writer that waits sleeps.

#include "agtool.h"
#include "programrun.h"
#include "socialtest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>

namespace {

QString databasePath()
{
    return qEnvironmentVariable("ACCOUNTS") + QStringLiteral("/accounts.db");
}

// Another process that holds the store's write lock until it ends or is ended.
class StoreLock
{
public:
    bool take(int msecs)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(STORELOCK), {databasePath(), QString::number(msecs)});
        return process.waitForReadyRead(10000) && process.readAllStandardOutput() == "locked\n";
    }
    //! Lets go now: whatever the store has from here on was stored before.
    void end()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    ~StoreLock() { end(); }

private:
    QProcess process;
};

double childCpuSeconds()
{
    struct rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One way a person changes the store, and how another process tells it was stored.
struct Change
{
    QString provider;
    QString program;
    QStringList args;
    QString typedKey;      // read back with ag-tool; empty: the account's existence is the change
    QString storedValue;   // what the key reads once the change is in
    QString named;         // what a failure line must name
};

const QList<Change> &changes()
{
    static const QList<Change> all = {
        {"twitter", SOCIALCTL, {"twitter", "set", "tw-notif-msg=off"}, "bool:tw-notif-msg", "0", "tw-notif-msg"},
        {"facebook", SOCIALCTL, {"facebook", "set", "fb-notif-msg=off"}, "bool:fb-notif-msg", "0", "fb-notif-msg"},
        {"facebook", SOCIALCTL, {"facebook", "services", "disable"}, "", "", "\"IM\""},
        {"twitter", SOCIALCTL, {"twitter", "logout"}, "", "", "removal"},
        {"twitter", CONTROLPANEL,
         {"page", "TwitterNotifications", "--click", "tw-notif-msg", "--text"}, "bool:tw-notif-msg", "0",
         "tw-notif-msg"},
    };
    return all;
}

bool isStored(const Change &change, quint32 id)
{
    if (change.args.contains(QLatin1String("logout")))
        return !AgTool::accounts().join(QLatin1Char('\n')).contains(QRegularExpression(QStringLiteral("^%1 ").arg(id),
                                                                                          QRegularExpression::MultilineOption));
    if (change.args.contains(QLatin1String("services")))
        return !AgTool::run({QStringLiteral("list-enabled"), QString::number(id)}).contains(QLatin1String("facebook-im"));
    return AgTool::value(id, change.typedKey) == change.storedValue;
}

quint32 createAccount(const QString &provider)
{
    const quint32 id = AgTool::createAccount(provider, QStringLiteral("Ann"), true);
    AgTool::setServiceEnabled(id, provider == QLatin1String("twitter") ? QStringLiteral("twitter-microblog")
                                                                       : QStringLiteral("facebook-im"),
                              true);
    AgTool::setValue(id, QStringLiteral("bool:tw-notif-msg"), QStringLiteral("1"));
    AgTool::setValue(id, QStringLiteral("bool:fb-notif-msg"), QStringLiteral("1"));
    return id;
}

}

class TestStoredWrites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
    }

    // socialctl waits 30 s for the store, the control panel's end 10 s: a
    // lock shorter than the bound is waited for, a longer one makes the
    // program give up, withdraw the change and say so.
    void exitZeroOnlyWhenStored_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("lockMs");
        for (int n = 0; n < changes().size(); ++n) {
            const Change &change = changes().at(n);
            const QString name = QFileInfo(change.program).fileName() + QLatin1Char(' ')
                + change.args.mid(0, change.program == QLatin1String(SOCIALCTL) ? 3 : 4).join(QLatin1Char(' '));
            for (const int lockMs : {3000, 12000, 40000})
                QTest::addRow("%s, %d s lock", qPrintable(name), lockMs / 1000) << n << lockMs;
        }
    }
    void exitZeroOnlyWhenStored()
    {
        QFETCH(int, change);
        QFETCH(int, lockMs);
        const Change &each = changes().at(change);
        const quint32 id = createAccount(each.provider);
        QVERIFY(id);

        StoreLock lock;
        QVERIFY(lock.take(lockMs));
        QElapsedTimer took;
        took.start();
        const ProgramRun run = ProgramRun::of(each.program, each.args);
        const qint64 elapsed = took.elapsed();
        // Whatever is in the store once the program has ended stays as it is.
        lock.end();
        const bool stored = isStored(each, id);
        const QString seen = QStringLiteral("exit %1 after %2 ms; stdout: %3; stderr: %4")
                                 .arg(run.code).arg(elapsed).arg(run.out, run.err);
        QVERIFY2(run.code == 0 || run.code == 3, qPrintable(seen));
        QVERIFY2((run.code == 0) == stored, qPrintable(seen));
        if (!stored) {
            const QStringList lines = run.err.split(QLatin1Char('\n')).filter(QRegularExpression("^(socialctl|controlpanel): "));
            QVERIFY2(lines.size() == 1 && lines.first().contains(each.named), qPrintable(seen));
        }
        // A lock that ends well within the program's bound is waited for, one
        // that outlasts it is not. (The control panel's ten seconds begin once it
        // has started and clicked, which a slow machine may take a second or two
        // for: under a 12 s lock it may or may not see the lock's end.)
        const int bound = each.program == QLatin1String(SOCIALCTL) ? 30000 : 10000;
        if (lockMs < bound)
            QVERIFY2(stored, qPrintable(seen));
        else if (lockMs > bound + 5000)
            QVERIFY2(!stored, qPrintable(seen));
    }

    // Two processes write opposite values of one key while a third holds the
    // lock: each is told about its own commit, never about the other's.
    void oppositeWritersBothStored()
    {
        const quint32 id = createAccount(QStringLiteral("twitter"));
        QVERIFY(id);
        for (int round = 0; round < 20; ++round) {
            StoreLock lock;
            QVERIFY(lock.take(400));
            QProcess on;
            QProcess off;
            on.start(QStringLiteral(SOCIALCTL), {"twitter", "set", "tw-notif-msg=on"});
            off.start(QStringLiteral(SOCIALCTL), {"twitter", "set", "tw-notif-msg=off"});
            const ProgramRun first = ProgramRun::of(on);
            const ProgramRun second = ProgramRun::of(off);
            const QString seen = QStringLiteral("round %1: on: %2 %3; off: %4 %5")
                                     .arg(round).arg(first.code).arg(first.err).arg(second.code).arg(second.err);
            QVERIFY2(first.code == 0 && second.code == 0, qPrintable(seen));
            const QString value = AgTool::value(id, QStringLiteral("bool:tw-notif-msg"));
            QVERIFY2(value == QLatin1String("0") || value == QLatin1String("1"), qPrintable(value));
        }
    }

    // A program may return from main() while a write waits, its receivers
    // using main()'s locals: the write is still stored, and no signal reaches
    // a receiver once main() has returned.
    void nothingAfterMainReturns()
    {
        const quint32 id = createAccount(QStringLiteral("twitter"));
        QVERIFY(id);
        StoreLock lock;
        QVERIFY(lock.take(2000));
        const ProgramRun run = ProgramRun::of(QStringLiteral(RETURNWHILEWRITING), {"off"});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(run.out, QStringLiteral("returning\n"));
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:tw-notif-msg")), QStringLiteral("0"));
    }

    // libaccounts-glib spins while it waits for a lock (92 % of a core).
    void waitingWriterSleeps()
    {
        QVERIFY(createAccount(QStringLiteral("facebook")));
        // What the same write costs without a lock (start-up, more under the sanitizers) is not the wait's.
        double before = childCpuSeconds();
        QCOMPARE(ProgramRun::of(QStringLiteral(SOCIALCTL), {"facebook", "set", "fb-notif-msg=on"}).code, 0);
        const double unlocked = childCpuSeconds() - before;

        StoreLock lock;
        QVERIFY(lock.take(5000));
        before = childCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        const ProgramRun run = ProgramRun::of(QStringLiteral(SOCIALCTL), {"facebook", "set", "fb-notif-msg=off"});
        const double seconds = wall.elapsed() / 1000.0;
        const double waiting = childCpuSeconds() - before - unlocked;
        QCOMPARE(run.code, 0);
        QVERIFY2(seconds > 4.0, qPrintable(QStringLiteral("done after %1 s: the lock was not held").arg(seconds)));
        QVERIFY2(waiting < 0.1 * seconds,
                 qPrintable(QStringLiteral("%1 s of CPU more than unlocked (%2 s) in %3 s").arg(waiting).arg(unlocked).arg(seconds)));
    }
};

SOCIAL_TEST_MAIN(TestStoredWrites)

#include "tst_storedwrites.moc"
