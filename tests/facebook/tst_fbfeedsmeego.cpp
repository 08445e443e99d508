/*
 * Tests that FbFeedsMeego sends its requests as bus calls to the application owning
 * WalldeskRig::BusName, and turns that application's signals into its own syncedFromNetwork and
 * cacheCleared. WalldeskRig is made once for the whole run. It starts and stops the daemon, keeps
 * a log of every call the daemon receives, and makes it emit its signals. Qt runs the slots in
 * declaration order: noApplication runs with no daemon and keeps its adapter in `early`,
 * applicationStartsLater then starts the daemon for that same adapter, and applicationGone stops
 * it last. Because the call log spans the whole run, each test compares only the calls recorded
 * after its own start.
 */
#include "fbfeedsmeego.h"
#include "socialtest.h"
#include "walldeskrig.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QScopedPointer>
#include <QSignalSpy>

#include <functional>

using Call = WalldeskRig::Call;
using Request = std::function<void(FbMeego::FbFeedsMeego &)>;
// Declaring these types lets Call lists and request lambdas sit in QTest data columns and be read
// back with QFETCH.
Q_DECLARE_METATYPE(WalldeskRig::Call)
Q_DECLARE_METATYPE(Request)
using FbMeego::FbFeedsMeego;

class TestFbFeedsMeego : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and deleted in cleanupTestCase; every slot shares its call log.
    WalldeskRig *rig = nullptr;
    // Made while the application did not run, kept for when it does.
    QScopedPointer<FbFeedsMeego> early;

private Q_SLOTS:
    void initTestCase()
    {
        rig = new WalldeskRig(Sandbox::instance());
    }

    void cleanupTestCase()
    {
        // The adapter goes first, while the daemon and the rig it talks to still exist.
        early.reset();
        if (rig)
            rig->stopDaemon();
        delete rig;
    }

    // First: nobody owns com.brask.walldesk, and the bus cannot start anyone for it.
    void noApplication()
    {
        QVERIFY(!rig->daemonRunning());
        // The name must have no owner on the bus, not just no daemon from the rig.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(WalldeskRig::BusName).value());
        early.reset(new FbFeedsMeego);
        QSignalSpy synced(early.data(), &FbFeedsMeego::syncedFromNetwork);
        QSignalSpy cleared(early.data(), &FbFeedsMeego::cacheCleared);

        // Every request returns at once, and nothing comes of it.
        QElapsedTimer timer;
        timer.start();
        // 20 rounds of three requests makes 60 calls. The one-second bound fails if any call waits
        // on a reply that never comes.
        for (int i = 0; i < 20; ++i) {
            early->syncFromNetwork();
            early->refreshedNewsFeed();
            early->itemSeen(QString::number(i), QStringLiteral("status"));
        }
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        // The wait gives late or queued delivery time to show up before checking that nothing
        // arrived.
        QTest::qWait(300);
        QCOMPARE(synced.size(), 0);
        QCOMPARE(cleared.size(), 0);
        QCOMPARE(rig->calls(), QList<Call>());
        // Sending the requests must not have brought an owner for the name.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(WalldeskRig::BusName).value());
    }

    void applicationStartsLater()
    {
        // The adapter made before the application ran hears it once it does.
        QVERIFY2(rig->startDaemon(), qPrintable(rig->errorString()));
        QSignalSpy synced(early.data(), &FbFeedsMeego::syncedFromNetwork);
        // The adapter was made while the name had no owner, so this checks it still hears signals
        // once an owner appears.
        QVERIFY2(rig->emitSyncDone(QStringLiteral("late")), qPrintable(rig->errorString()));
        QVERIFY(synced.wait(5000));
        QCOMPARE(synced.at(0).at(0).toString(), QStringLiteral("late"));

        // And its requests arrive.
        const int before = rig->calls().size();
        early->syncFromNetwork();
        QVERIFY(rig->waitForCalls(before + 1));
        // syncFromNetwork must produce exactly one "sync" call with no arguments.
        QCOMPARE(rig->calls().mid(before), (QList<Call>{{"sync", {}}}));
    }

    // The rows check that empty strings arrive as empty strings, that quotes and spaces pass
    // unchanged, and that several requests keep their order.
    void requests_data()
    {
        // Each request: exactly these calls reach the application, arguments unchanged.
        QTest::addColumn<Request>("request");
        QTest::addColumn<QList<Call>>("calls");
        QTest::newRow("sync") << Request([](FbFeedsMeego &f) { f.syncFromNetwork(); })
                              << QList<Call>{{"sync", {}}};
        QTest::newRow("refresh") << Request([](FbFeedsMeego &f) { f.refreshedNewsFeed(); })
                                 << QList<Call>{{"refreshEventFeed", {}}};
        QTest::newRow("item seen, empty") << Request([](FbFeedsMeego &f) { f.itemSeen(QString(), QString()); })
                                          << QList<Call>{{"itemSeen", {QString(""), QString("")}}};
        QTest::newRow("item seen") << Request([](FbFeedsMeego &f) { f.itemSeen("100004_5559 \"x\"", "photo"); })
                                   << QList<Call>{{"itemSeen", {QString("100004_5559 \"x\""), QString("photo")}}};
        QTest::newRow("three") << Request([](FbFeedsMeego &f) {
                                      f.refreshedNewsFeed();
                                      f.syncFromNetwork();
                                      f.refreshedNewsFeed();
                                  })
                               << QList<Call>{{"refreshEventFeed", {}}, {"sync", {}}, {"refreshEventFeed", {}}};
    }

    void requests()
    {
        QFETCH(Request, request);
        QFETCH(QList<Call>, calls);
        QVERIFY2(rig->startDaemon(), qPrintable(rig->errorString()));
        const int before = rig->calls().size();
        FbFeedsMeego feeds;
        request(feeds);
        // After the expected count arrives, the 100 ms wait lets any surplus call land, so the
        // comparison also catches extra or repeated calls.
        QVERIFY(rig->waitForCalls(before + calls.size()));
        QTest::qWait(100);
        QCOMPARE(rig->calls().mid(before), calls);
    }

    void applicationSignals_data()
    {
        QTest::addColumn<QString>("signal");   // what the application sends
        QTest::addColumn<QString>("text");
        QTest::newRow("syncDone") << "syncDone" << "Network unreachable";
        QTest::newRow("syncDone, empty") << "syncDone" << "";
        QTest::newRow("cacheCleared") << "cacheCleared" << "";
    }

    void applicationSignals()
    {
        QFETCH(QString, signal);
        QFETCH(QString, text);
        QVERIFY2(rig->startDaemon(), qPrintable(rig->errorString()));
        FbFeedsMeego feeds;
        QSignalSpy synced(&feeds, &FbFeedsMeego::syncedFromNetwork);
        QSignalSpy cleared(&feeds, &FbFeedsMeego::cacheCleared);
        // Only syncDone carries text; cacheCleared is sent without any.
        const bool sent = signal == "syncDone" ? rig->emitSyncDone(text) : rig->emitCacheCleared();
        QVERIFY2(sent, qPrintable(rig->errorString()));
        // This waits for one signal of either kind. The 200 ms after it lets a duplicate, or a
        // signal of the wrong kind, show up too.
        QTRY_COMPARE_WITH_TIMEOUT(synced.size() + cleared.size(), 1, 5000);
        QTest::qWait(200);
        if (signal == "syncDone") {
            QCOMPARE(synced.size(), 1);
            // syncedFromNetwork has exactly one argument, the daemon's text, passed unchanged even
            // when empty.
            QCOMPARE(synced.at(0).size(), 1);
            QCOMPARE(synced.at(0).at(0).toString(), text);
            QCOMPARE(cleared.size(), 0);
        } else {
            QCOMPARE(cleared.size(), 1);
            QCOMPARE(synced.size(), 0);
        }
    }

    // Last: the application goes away again.
    void applicationGone()
    {
        QVERIFY2(rig->startDaemon(), qPrintable(rig->errorString()));
        FbFeedsMeego feeds;
        // The daemon stops after the adapter was made, so the adapter first saw an owner that then
        // went away.
        QVERIFY2(rig->stopDaemon(), qPrintable(rig->errorString()));
        const int before = rig->calls().size();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 20; ++i) {
            feeds.syncFromNetwork();
            feeds.itemSeen(QString(), QString());
        }
        // 40 calls to a name with no owner must finish within a second.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QTest::qWait(300);
        // No call may be recorded, and the calls must not have started the daemon again.
        QCOMPARE(rig->calls().size(), before);
        QVERIFY(!rig->daemonRunning());
    }
};

SOCIAL_TEST_MAIN(TestFbFeedsMeego)

#include "tst_fbfeedsmeego.moc"
