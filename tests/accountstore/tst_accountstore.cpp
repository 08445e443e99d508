#include "socialtest.h"
#include "twaccountmeego.h"

#include <Accounts/Manager>

#include <QProcess>
#include <QScopedPointer>

class TestAccountStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test's account is the only one, the one the adapter takes.
    void cleanup()
    {
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
    }

    // The store's Manager constructor drops the POSIX locks of every other
    // Manager of the process; a peer that then closes the store deletes its
    // write-ahead log, and later writes of this process vanish. The adapter's
    // writes must survive it.
    void writesSurviveSecondManagerAndPeerClose()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("tw"));
        QVERIFY(id);

        TwMeego::TwAccountMeego adapter;
        QVERIFY(adapter.hasValidAccount());
        // As another library of the process would: a Manager of its own.
        QScopedPointer<Accounts::Manager> second(new Accounts::Manager(QStringLiteral("IM")));
        QVERIFY(!AgTool::accounts().isEmpty());  // a peer opens and closes the store

        adapter.setSettings({{QStringLiteral("tw-notif-msg"), false}});
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:tw-notif-msg")), QStringLiteral("0"));

        // And the adapter's own connection still works afterwards.
        adapter.setSettings({{QStringLiteral("tw-notif-msg"), true}});
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:tw-notif-msg")), QStringLiteral("1"));
        QCOMPARE(adapter.getSettings({QStringLiteral("tw-notif-msg")}).value(QStringLiteral("tw-notif-msg")), true);
    }

    // While another process holds the store's write lock, the first commit
    // waits for it; libaccounts-glib refuses every later one meanwhile, and
    // their writes were lost. All must reach the store, the last value of a
    // key written again winning.
    void writesWhileLockedAreKept_data()
    {
        QTest::addColumn<int>("lockMs");
        QTest::addColumn<int>("writes");
        QTest::addColumn<bool>("ownerEnds");
        for (const int lockMs : {500, 1500, 3000}) {
            for (const int writes : {1, 2, 10})
                QTest::addRow("%d ms lock, %d writes", lockMs, writes) << lockMs << writes << false;
        }
        // A program that ends right after a click or a command.
        QTest::addRow("1500 ms lock, 2 writes, the owner ends at once") << 1500 << 2 << true;
    }

    void writesWhileLockedAreKept()
    {
        QFETCH(int, lockMs);
        QFETCH(int, writes);
        QFETCH(bool, ownerEnds);
        const quint32 id = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("tw"));
        QVERIFY(id);
        QScopedPointer<TwMeego::TwAccountMeego> adapter(new TwMeego::TwAccountMeego);
        QVERIFY(adapter->hasValidAccount());

        QProcess lock;
        lock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        lock.start(QStringLiteral(STORELOCK),
                   {qEnvironmentVariable("ACCOUNTS") + QStringLiteral("/accounts.db"), QString::number(lockMs)});
        QVERIFY(lock.waitForReadyRead(10000));
        QCOMPARE(lock.readAllStandardOutput(), QByteArray("locked\n"));

        // Spread over the lock's first 300 ms; "last" is true in the last write only.
        for (int n = 0; n < writes; ++n) {
            adapter->setSettings({{QStringLiteral("k%1").arg(n), n % 2 == 0}, {QStringLiteral("last"), n == writes - 1}});
            QTest::qWait(300 / writes);
        }
        // An owner that ends waits for its writes, and so may have seen the lock's end already.
        if (ownerEnds)
            adapter.reset();
        QVERIFY(lock.state() == QProcess::NotRunning || lock.waitForFinished(lockMs + 10000));

        // What a fresh process reads.
        QTRY_COMPARE_WITH_TIMEOUT(AgTool::value(id, QStringLiteral("bool:last")), QStringLiteral("1"), 10000);
        for (int n = 0; n < writes; ++n)
            QCOMPARE(AgTool::value(id, QStringLiteral("bool:k%1").arg(n)), QString(n % 2 == 0 ? "1" : "0"));
    }
};

SOCIAL_TEST_MAIN(TestAccountStore)

#include "tst_accountstore.moc"
