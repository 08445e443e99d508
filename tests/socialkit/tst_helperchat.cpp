// openChatApplication against the messaging application's stand-in on the private bus
// (MessagingRig), started by the bus as on the device.
#include "messagingrig.h"
#include "socialtest.h"

#include <helper.h>
#include <messagingif.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <climits>

namespace {

/*
 * A showInbox of this process, sent on the connection Helper uses and waited
 * for: once it is answered, every call Helper sent before has been recorded.
 */
bool marker()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(MessagingRig::BusName), QStringLiteral("/"),
                                                       QStringLiteral("com.brask.MessagingIf"),
                                                       QStringLiteral("showInbox"));
    call << -99 << false;
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
}

const MessagingRig::Call Marker = MessagingRig::showInbox(-99, false);

}

class TestHelperChat : public QObject
{
    Q_OBJECT

private:
    MessagingRig rig{Sandbox::instance()};

private Q_SLOTS:
    void nothingWithoutAMessagingApplication();
    void opensTheInbox_data();
    void opensTheInbox();
};

void TestHelperChat::nothingWithoutAMessagingApplication()
{
    QVERIFY(!MessagingIf().isValid());
    QElapsedTimer elapsed;
    elapsed.start();
    Helper().openChatApplication(3);
    QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
    // A round trip to the bus on the same connection: the call has reached the bus, and been refused, by now.
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(MessagingRig::BusName).value());

    // The call is not kept for an application that comes later: the first it gets is the next one.
    QVERIFY2(rig.makeActivatable(), qPrintable(rig.errorString()));
    QVERIFY(MessagingIf().isValid());
    QVERIFY(!rig.daemonRunning());
    QVERIFY(marker());
    QCOMPARE(rig.calls(), QList<MessagingRig::Call>{Marker});
}

void TestHelperChat::opensTheInbox_data()
{
    QTest::addColumn<uint>("number");
    QTest::addColumn<int>("sent");
    QTest::newRow("0") << 0u << 0;
    QTest::newRow("3") << 3u << 3;
    QTest::newRow("INT_MAX") << uint(INT_MAX) << INT_MAX;
    QTest::newRow("INT_MAX + 1 wraps") << uint(INT_MAX) + 1u << INT_MIN;
    QTest::newRow("UINT_MAX wraps") << UINT_MAX << -1;
}

void TestHelperChat::opensTheInbox()
{
    QFETCH(uint, number);
    QFETCH(int, sent);
    QVERIFY2(rig.makeActivatable(), qPrintable(rig.errorString()));
    const int before = rig.calls().size();

    Helper().openChatApplication(number);
    QVERIFY(marker());
    const QList<MessagingRig::Call> calls = rig.calls().mid(before);
    QCOMPARE(calls, (QList<MessagingRig::Call>{MessagingRig::showInbox(sent, true), Marker}));
}

SOCIAL_TEST_MAIN(TestHelperChat)
#include "tst_helperchat.moc"
