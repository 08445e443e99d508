/*
 * Checks that each feed and notification request made through TwFeedsMeego and
 * TwNotificationsMeego reaches the daemon as exactly the expected calls with their arguments
 * unchanged, and that the start script runs once per request. One ChirpdeskRig is started for the
 * whole test case and shared by every test. Its call list and script-start counter only grow, so
 * each test records a baseline first and compares only what follows it. noDaemon swaps the
 * start-script environment variable for a path that does not exist and restores it afterwards.
 * firstRequestStartsTheDaemon then goes through the real script.
 */
#include "chirpdeskrig.h"
#include "socialtest.h"
#include "twfeedsmeego.h"
#include "twnotificationsmeego.h"

#include <QElapsedTimer>
#include <functional>

using Call = ChirpdeskRig::Call;
// QTest data columns can only hold registered metatypes, so both the Call type and the request
// function type are declared here.
Q_DECLARE_METATYPE(ChirpdeskRig::Call)
Q_DECLARE_METATYPE(std::function<void(TwMeego::TwFeedsMeego &, TwMeego::TwNotificationsMeego &)>)
using TwMeego::TwFeedsMeego;
using TwMeego::TwNotificationsMeego;

class TestTwDaemonRequests : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and deleted in cleanupTestCase. Its recorded calls and script starts
    // accumulate across all tests and rows.
    ChirpdeskRig *rig = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        rig = new ChirpdeskRig(Sandbox::instance());
        QVERIFY2(rig->start(ChirpdeskRig::Launch::Script), qPrintable(rig->errorString()));
    }

    void cleanupTestCase() { delete rig; }

    void requests_data()
    {
        // Each request, what reaches the daemon: exactly one call, arguments unchanged.
        QTest::addColumn<std::function<void(TwFeedsMeego &, TwNotificationsMeego &)>>("request");
        // The expected calls in order, each a method name with its argument list.
        QTest::addColumn<QList<Call>>("calls");
        using Request = std::function<void(TwFeedsMeego &, TwNotificationsMeego &)>;
        QTest::newRow("refresh") << Request([](TwFeedsMeego &f, TwNotificationsMeego &) { f.refreshedNewsFeed(); })
                                 << QList<Call>{{"refreshEventFeed", {}}};
        QTest::newRow("delete tweet") << Request([](TwFeedsMeego &f, TwNotificationsMeego &) { f.deleteTweetFromNewsFeed("1234567890123"); })
                                      << QList<Call>{{"deleteTweet", {"1234567890123"}}};
        // An empty id is still forwarded as an empty string argument rather than being dropped.
        QTest::newRow("delete empty id") << Request([](TwFeedsMeego &f, TwNotificationsMeego &) { f.deleteTweetFromNewsFeed(""); })
                                         << QList<Call>{{"deleteTweet", {""}}};
        QTest::newRow("clear mentions") << Request([](TwFeedsMeego &, TwNotificationsMeego &n) { n.clearMentionNotifications(); })
                                        << QList<Call>{{"clearMentionNotifications", {}}};
        QTest::newRow("clear messages") << Request([](TwFeedsMeego &, TwNotificationsMeego &n) { n.clearMessageNotifications(); })
                                        << QList<Call>{{"clearMessageNotifications", {}}};
        // Two requests in one row give two calls in order, so the counts checked in requests()
        // grow by calls.size(), which is 2 here.
        QTest::newRow("suspend on, off") << Request([](TwFeedsMeego &, TwNotificationsMeego &n) {
                                                n.suspendNotifications(true);
                                                n.suspendNotifications(false);
                                            })
                                         << QList<Call>{{"suspendNotifications", {true}}, {"suspendNotifications", {false}}};
        // The embedded quotes must arrive verbatim in the argument.
        QTest::newRow("last id") << Request([](TwFeedsMeego &, TwNotificationsMeego &n) { n.updateLastId("a \"quoted\" id"); })
                                 << QList<Call>{{"updateLastId", {"a \"quoted\" id"}}};
        QTest::newRow("last id empty") << Request([](TwFeedsMeego &, TwNotificationsMeego &n) { n.updateLastId(""); })
                                       << QList<Call>{{"updateLastId", {""}}};
    }

    void requests()
    {
        QFETCH(std::function<void(TwFeedsMeego &, TwNotificationsMeego &)>, request);
        QFETCH(QList<Call>, calls);
        // The daemon is (re)started for every row, so each request has a running receiver.
        QVERIFY(rig->startDaemon());
        // These are baselines because the rig keeps everything from earlier rows; only
        // calls.mid(callsBefore) is compared.
        const int callsBefore = rig->calls().size();
        const int startsBefore = rig->scriptStarts();

        TwFeedsMeego feeds;
        TwNotificationsMeego notifications(nullptr);
        // The row's lambda issues its requests on these two fresh adapters.
        request(feeds, notifications);

        // The script runs once per request, whether the daemon runs or not.
        QVERIFY(rig->waitForCalls(callsBefore + calls.size()));
        // The script-start count must advance by one per expected call, for example by 2 for
        // "suspend on, off".
        QVERIFY(rig->waitForScriptStarts(startsBefore + calls.size()));
        // This short pause lets any extra call or script start arrive, so the exact comparisons
        // below catch duplicates instead of passing too early.
        QTest::qWait(100);
        QCOMPARE(rig->calls().mid(callsBefore), calls);
        QCOMPARE(rig->scriptStarts(), startsBefore + calls.size());
    }

    void noDaemon()
    {
        // Nobody owns the name and the script cannot start anything: the
        // requests neither block nor report, and nothing arrives.
        QVERIFY(rig->stopDaemon());
        // The current value is kept so that it can be restored once the requests are made.
        const QByteArray script = qgetenv("TWLINK_DAEMON_START_SCRIPT");
        qputenv("TWLINK_DAEMON_START_SCRIPT", "/nonexistent/start_twitter_daemon.sh");
        const int callsBefore = rig->calls().size();
        QElapsedTimer timer;
        timer.start();
        {
            // The adapters are destroyed at the closing brace, before the timer is read, so their
            // destruction also counts toward the 2000 ms limit.
            TwFeedsMeego feeds;
            TwNotificationsMeego notifications(nullptr);
            // 20 iterations of two requests each make 40 requests, and all of them must return
            // within the time limit.
            for (int i = 0; i < 20; ++i) {
                feeds.refreshedNewsFeed();
                notifications.updateLastId(QString::number(i));
            }
        }
        QVERIFY2(timer.elapsed() < 2000, "requests must not wait for the daemon");
        qputenv("TWLINK_DAEMON_START_SCRIPT", script);
        // This gives any late call time to show up before asserting that none arrived.
        QTest::qWait(200);
        QCOMPARE(rig->calls().size(), callsBefore);
        QVERIFY(!rig->daemonRunning());
    }

    void firstRequestStartsTheDaemon()
    {
        // Through the real script: it starts the daemon, the request sent at
        // once is lost (nobody owns the name yet), a later one arrives.
        QVERIFY(rig->stopDaemon());
        const int callsBefore = rig->calls().size();
        TwFeedsMeego feeds;
        feeds.refreshedNewsFeed();
        // Waits up to 5000 ms for the daemon that the script started.
        QVERIFY(QTest::qWaitFor([this] { return rig->daemonRunning(); }, 5000));
        feeds.deleteTweetFromNewsFeed("42");
        // Waits for only one new call because the refresh was lost; the last call recorded must be
        // the delete.
        QVERIFY(rig->waitForCalls(callsBefore + 1));
        QCOMPARE(rig->calls().last(), (Call{"deleteTweet", {"42"}}));
    }
};

SOCIAL_TEST_MAIN(TestTwDaemonRequests)

#include "tst_twdaemonrequests.moc"
