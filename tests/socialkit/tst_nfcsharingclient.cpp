// NfcSharingClient against a stand-in NFC daemon on the private system bus: what reaches the daemon,
// which of its signals come through, and how the client follows the daemon leaving and coming back.
#include "nfcdrig.h"
#include "socialtest.h"

#include <nfcsharingclient.h>

#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>

using Call = NfcdRig::Call;
Q_DECLARE_METATYPE(NfcdRig::Call)

namespace {

// How long the client waits for a reply (NfcSharingClientPrivate::CallTimeoutMs).
const int NfcSharingCallTimeoutMs = 1000;

struct ThawDaemon
{
    static void cleanup(NfcdRig *rig) { rig->thawDaemon(); }
};

const char Prefix[] = "bool NfcSharingClientPrivate::call(const QString&, const QList<QUrl>&)";

// As the daemon's record reads back: numbers and lists through JSON.
Call expected(const QString &method, const QVariantList &args = {})
{
    return {method, QJsonArray::fromVariantList(args).toVariantList()};
}

// Whether the client has logged the daemon's refusal of its registration, while it lives.
class RefusalSeen
{
public:
    RefusalSeen() { previous = qInstallMessageHandler(&RefusalSeen::handle), current = this; }
    ~RefusalSeen() { qInstallMessageHandler(previous), current = nullptr; }
    bool seen = false;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && message.contains(QLatin1String("\"RegisterClient\" call failed")))
            current->seen = true;
        else if (current->previous)
            current->previous(type, context, message);
    }
    static inline RefusalSeen *current = nullptr;
    QtMessageHandler previous = nullptr;
};

}

class TestNfcSharingClient : public QObject
{
    Q_OBJECT

    NfcdRig *rig = nullptr;
    NfcSharingClient *client = nullptr;
    int seen = 0;

    // The calls that reached the daemon since the last look.
    QList<Call> newCalls()
    {
        const QList<Call> all = rig->calls();
        const QList<Call> fresh = all.mid(seen);
        seen = all.size();
        return fresh;
    }

    // Sends the daemon's signals in order; the last one is let through, so once the client has it,
    // every earlier one has been handled too (one sender, one order on the bus).
    void sendSignals(const QList<QPair<QString, uint>> &sequence, QSignalSpy *last)
    {
        const int before = last->count();
        for (const auto &entry : sequence)
            QVERIFY2(rig->emitSignal(entry.first, entry.second), qPrintable(rig->errorString()));
        QTRY_COMPARE(last->count(), before + 1);
    }

    void open(uint id)
    {
        QSignalSpy prepare(client, SIGNAL(prepareToShare()));
        sendSignals({{QStringLiteral("PrepareToShare"), id}}, &prepare);
    }

private slots:
    void initTestCase()
    {
        rig = new NfcdRig(Sandbox::instance());
    }

    void init()
    {
        QVERIFY2(rig->startDaemon(), qPrintable(rig->errorString()));
        newCalls();
        client = new NfcSharingClient;
        QVERIFY(client->registerClient());
        QVERIFY(rig->waitForCalls(seen + 1));
        QCOMPARE(newCalls(), QList<Call>{expected(QStringLiteral("RegisterClient"))});
    }

    void cleanup()
    {
        delete client;
        client = nullptr;
        QVERIFY(rig->answerWithError(QStringLiteral("RegisterClient"), QString()) || !rig->daemonRunning());
        QVERIFY(rig->answerWithError(QStringLiteral("Share"), QString()) || !rig->daemonRunning());
    }

    void cleanupTestCase()
    {
        rig->stopDaemon();
        delete rig;
    }

    void registersOnce()
    {
        QVERIFY(client->registerClient());
        QVERIFY(client->registerClient());
        // A call that does reach the daemon, to be sure nothing else is on its way.
        open(1);
        QVERIFY(client->cancelSharing());
        QCOMPARE(newCalls(), QList<Call>{expected(QStringLiteral("CancelSharing"), {1u})});
    }

    void answers_data()
    {
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<QUrl>>("items");
        QTest::addColumn<Call>("sent");
        QTest::addColumn<bool>("closes");

        const QList<QUrl> items{QUrl(QStringLiteral("http://example.com/a b")),
                                QUrl(QStringLiteral("file:///home/user/photo.jpg"))};
        QTest::newRow("share items") << 7u << "share" << items
            << expected(QStringLiteral("Share"), {7u, QStringList{QStringLiteral("http://example.com/a b"),
                                                                  QStringLiteral("file:///home/user/photo.jpg")}})
            << true;
        QTest::newRow("share an empty list: the id alone") << 8u << "share" << QList<QUrl>()
            << expected(QStringLiteral("Share"), {8u}) << true;
        QTest::newRow("nothing to share") << 9u << "nothing" << QList<QUrl>()
            << expected(QStringLiteral("NothingToShare"), {9u}) << true;
        QTest::newRow("several items coming") << 10u << "multiple" << QList<QUrl>()
            << expected(QStringLiteral("MultipleItemsToShare"), {10u}) << false;
        QTest::newRow("cancel waits for the daemon") << 11u << "cancel" << QList<QUrl>()
            << expected(QStringLiteral("CancelSharing"), {11u}) << false;
        QTest::newRow("largest id") << 4294967295u << "nothing" << QList<QUrl>()
            << expected(QStringLiteral("NothingToShare"), {4294967295u}) << true;
    }

    // Each answer carries the transaction's id; "Share" and "NothingToShare" end the transaction.
    void answers()
    {
        QFETCH(uint, id);
        QFETCH(QString, answer);
        QFETCH(QList<QUrl>, items);
        QFETCH(Call, sent);
        QFETCH(bool, closes);

        open(id);
        bool ok = false;
        if (answer == QLatin1String("share"))
            ok = client->shareSelectedItems(items);
        else if (answer == QLatin1String("nothing"))
            ok = client->shareNothing();
        else if (answer == QLatin1String("multiple"))
            ok = client->preparedToShareMultipleItems();
        else
            ok = client->cancelSharing();
        QVERIFY(ok);
        QCOMPARE(newCalls(), QList<Call>{sent});

        if (closes) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1 Ignored transaction with invalid ID: -1")
                                                              .arg(QLatin1String(Prefix))));
            QVERIFY(!client->shareNothing());
        } else {
            QVERIFY(client->shareNothing());
        }
        QCOMPARE(newCalls().size(), closes ? 0 : 1);
    }

    void noAnswerWithoutTransaction()
    {
        const QString warning = QStringLiteral("%1 Ignored transaction with invalid ID: -1").arg(QLatin1String(Prefix));
        for (int i = 0; i < 4; ++i)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QVERIFY(!client->shareSelectedItems({QUrl(QStringLiteral("http://example.com"))}));
        QVERIFY(!client->preparedToShareMultipleItems());
        QVERIFY(!client->shareNothing());
        QVERIFY(!client->cancelSharing());
        open(3);
        QVERIFY(client->cancelSharing());
        QCOMPARE(newCalls(), QList<Call>{expected(QStringLiteral("CancelSharing"), {3u})});
    }

    // Only signals for the current transaction come through; a new PrepareToShare replaces it.
    void followsTheCurrentTransaction()
    {
        QSignalSpy select(client, SIGNAL(selectItemsToShare()));
        QSignalSpy selected(client, SIGNAL(shareSelected()));
        QSignalSpy cancelled(client, SIGNAL(sharingCancelled()));

        // Before any transaction, with an id the daemon may hand out later.
        QSignalSpy prepare(client, SIGNAL(prepareToShare()));
        sendSignals({{QStringLiteral("SelectItemsToShare"), 5u},
                     {QStringLiteral("ShareSelected"), 5u},
                     {QStringLiteral("SharingCancelled"), 5u},
                     {QStringLiteral("PrepareToShare"), 5u}},
                    &prepare);
        QCOMPARE(select.count() + selected.count() + cancelled.count(), 0);

        sendSignals({{QStringLiteral("SelectItemsToShare"), 4u}, {QStringLiteral("SelectItemsToShare"), 5u}}, &select);
        sendSignals({{QStringLiteral("ShareSelected"), 6u}, {QStringLiteral("ShareSelected"), 5u}}, &selected);
        QCOMPARE(select.count(), 1);

        open(6);
        sendSignals({{QStringLiteral("SharingCancelled"), 5u}, {QStringLiteral("ShareSelected"), 6u}}, &selected);
        QCOMPARE(cancelled.count(), 0);
        sendSignals({{QStringLiteral("SharingCancelled"), 6u}}, &cancelled);

        // Cancelled: no answer goes out any more.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1 Ignored transaction with invalid ID: -1")
                                                          .arg(QLatin1String(Prefix))));
        QVERIFY(!client->shareNothing());
        QCOMPARE(newCalls(), QList<Call>());
    }

    // The daemon's refusal of the registration is not awaited, and may come once a transaction has
    // begun (a loaded machine): it ends the transaction of its time, not the new one.
    void lateRegistrationRefusal()
    {
        delete client;
        QVERIFY(rig->answerWithError(QStringLiteral("RegisterClient"), QStringLiteral("com.brask.nfc.Error.Busy")));
        QVERIFY(rig->holdAnswers(QStringLiteral("RegisterClient"), true));
        client = new NfcSharingClient;
        QVERIFY(client->registerClient());
        QVERIFY(rig->waitForCalls(seen + 1));
        QCOMPARE(newCalls(), QList<Call>{expected(QStringLiteral("RegisterClient"))});
        open(12);

        RefusalSeen refusal;
        QVERIFY(rig->releaseAnswers());
        QVERIFY(rig->holdAnswers(QStringLiteral("RegisterClient"), false));
        QTRY_VERIFY(refusal.seen);

        QVERIFY(client->shareSelectedItems({QUrl(QStringLiteral("http://example.com"))}));
        QCOMPARE(newCalls(), QList<Call>{expected(QStringLiteral("Share"), {12u, QStringList{"http://example.com"}})});
    }

    void errorReplies()
    {
        // A refused registration still counts as registered.
        delete client;
        QVERIFY(rig->answerWithError(QStringLiteral("RegisterClient"), QStringLiteral("com.brask.nfc.Error.Busy")));
        client = new NfcSharingClient;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            QStringLiteral("^Function: \"RegisterClient\" call failed: .*com\\.brask\\.nfc\\.Error\\.Busy")));
        QVERIFY(client->registerClient());
        // The reply is not awaited: the refusal is logged when it comes.
        QVERIFY(rig->waitForCalls(seen + 1));
        QCOMPARE(newCalls(), QList<Call>{expected(QStringLiteral("RegisterClient"))});

        // A refused answer fails and ends the transaction.
        QVERIFY(rig->answerWithError(QStringLiteral("Share"), QStringLiteral("com.brask.nfc.Error.Failed")));
        open(12);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            QStringLiteral("^Function: \"Share\" call failed: .*com\\.brask\\.nfc\\.Error\\.Failed")));
        QVERIFY(!client->shareSelectedItems({QUrl(QStringLiteral("http://example.com"))}));
        QCOMPARE(newCalls(), QList<Call>{expected(QStringLiteral("Share"), {12u, QStringList{"http://example.com"}})});
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1 Ignored transaction with invalid ID: -1")
                                                          .arg(QLatin1String(Prefix))));
        QVERIFY(!client->shareNothing());
    }

    void silentDaemon_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("registration") << "register";
        QTest::newRow("an answer") << "answer";
    }

    // A daemon that owns its name but answers nothing (stopped) holds the caller's thread up a second at
    // most; what reached it is answered once it runs again.
    void silentDaemon()
    {
        QFETCH(QString, step);
        const bool registration = step == QLatin1String("register");
        if (!registration)
            open(30);
        QVERIFY2(rig->freezeDaemon(), qPrintable(rig->errorString()));
        // Let go whatever happens below, so that the daemon serves the next test.
        const QScopedPointer<NfcdRig, ThawDaemon> thaw(rig);

        QElapsedTimer clock;
        clock.start();
        if (registration) {
            delete client;
            client = new NfcSharingClient;
            QVERIFY(client->registerClient());
        } else {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
                QStringLiteral("^Function: \"NothingToShare\" call failed: .*NoReply")));
            QVERIFY(!client->shareNothing());
        }
        // The bound is a second; the bus's own timeout, 25 s, is what the thread waited before.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QStringLiteral("held up %1 ms").arg(clock.elapsed())));

        if (registration) {
            // The registration's reply does not come in time either: that is logged, from the event loop.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
                QStringLiteral("^Function: \"RegisterClient\" call failed: .*NoReply")));
            QTest::qWait(NfcSharingCallTimeoutMs + 1000);
        }
        rig->thawDaemon();
        QVERIFY(rig->waitForCalls(seen + 1));
        QCOMPARE(newCalls(), registration ? QList<Call>{expected(QStringLiteral("RegisterClient"))}
                                          : QList<Call>{expected(QStringLiteral("NothingToShare"), {30u})});
    }

    // The daemon goes away and comes back: calls fail cleanly meanwhile, then the client registers again
    // on its own and hears the new daemon, each signal once.
    void daemonComesBack()
    {
        open(20);
        QDBusServiceWatcher gone(QLatin1String(NfcdRig::BusName), QDBusConnection::systemBus(),
                                 QDBusServiceWatcher::WatchForUnregistration);
        QSignalSpy goneSpy(&gone, SIGNAL(serviceUnregistered(QString)));
        QVERIFY2(rig->stopDaemon(), qPrintable(rig->errorString()));
        // The client learns of it from the bus, as this watcher does.
        QTRY_COMPARE(goneSpy.count(), 1);
        QCoreApplication::processEvents();
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1 service is not available")
                                                          .arg(QLatin1String(Prefix))));
        QVERIFY(!client->preparedToShareMultipleItems());
        QTest::ignoreMessage(QtWarningMsg, "QDBusInterface is not valid or service not running yet");
        QVERIFY(!client->registerClient());
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1 service is not available")
                                                          .arg(QLatin1String(Prefix))));
        QVERIFY(!client->shareNothing());

        QVERIFY2(rig->startDaemon(), qPrintable(rig->errorString()));
        QVERIFY(rig->waitForCalls(seen + 1));
        QCOMPARE(newCalls(), QList<Call>{expected(QStringLiteral("RegisterClient"))});

        // The transaction outlived the daemon's absence; the new daemon opens another.
        QSignalSpy prepare(client, SIGNAL(prepareToShare()));
        sendSignals({{QStringLiteral("PrepareToShare"), 21u}}, &prepare);
        QSignalSpy selected(client, SIGNAL(shareSelected()));
        sendSignals({{QStringLiteral("ShareSelected"), 21u}}, &selected);
        QTest::qWait(200);
        QCOMPARE(prepare.count(), 1);
        QCOMPARE(selected.count(), 1);
        QVERIFY(client->shareNothing());
        QCOMPARE(newCalls(), QList<Call>{expected(QStringLiteral("NothingToShare"), {21u})});
    }
};

SOCIAL_TEST_MAIN(TestNfcSharingClient)
#include "tst_nfcsharingclient.moc"
