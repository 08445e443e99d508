// NfcHelper in this process ("phone") and another phone, nfc-peer, in a process of its own: the two
// brought into range and apart in a simulated near field, as a person holds them together.
#include "childprocess.h"
#include "nfcdrig.h"
#include "socialtest.h"

#include <nearfieldsimulator.h>
#include <nfchelper.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

// The name this process's helper joins the simulated field under; initTestCase exports it as
// NFC_FIELD_DEVICE, and every touch and separate names it as one end of the contact.
const char Phone[] = "phone";

// The other phone: nfc-peer, and what it prints.
class Peer
{
public:
    // Each peer inherits this process's environment but overrides NFC_FIELD_DEVICE with its own
    // device name, so it joins the field as a second phone. Standard error is forwarded to the
    // test log while standard output stays readable for readLines.
    Peer(const QString &device, const QStringList &arguments) : device(device)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NFC_FIELD_DEVICE"), device);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(NFC_PEER), arguments);
    }

    // Tests wait for this before any touch, so that no contact is made with a peer that has not
    // yet printed "ready".
    bool ready() { return waitFor("ready"); }

    // Waits until the peer has printed \a line.
    bool waitFor(const QByteArray &line, int timeoutMs = 5000)
    {
        // The match is on a whole trimmed line, since contains compares list elements: "sent 5"
        // does not match "sent 50".
        return RigDaemon::waitUntil([&] { return readLines().contains(line); }, timeoutMs);
    }

    // Lines accumulate for the peer's whole life, so each call returns every complete line seen so
    // far, not only new ones. A partial line stays in the process buffer until its newline
    // arrives.
    QList<QByteArray> readLines()
    {
        while (process.canReadLine())
            lines << process.readLine().trimmed();
        return lines;
    }

    //! The ids the peer's helper received, decoded.
    QStringList received()
    {
        // The count and order are cumulative across contacts. For example, "received 616c696365"
        // yields "alice": mid(9) drops the nine-character prefix "received ", and each decoded
        // byte becomes one Latin-1 character.
        QStringList ids;
        for (const QByteArray &line : readLines()) {
            if (line.startsWith("received "))
                ids << QString::fromLatin1(QByteArray::fromHex(line.mid(9)));
        }
        return ids;
    }

    const QString device;

private:
    ChildProcess process;
    QList<QByteArray> lines;
};

// The simulator's error text is logged, so that a failed QVERIFY around this shows why the contact
// failed.
bool touch(const QString &a, const QString &b)
{
    QString error;
    if (NearFieldSimulator::touch(a, b, &error))
        return true;
    qWarning("touch: %s", qPrintable(error));
    return false;
}

// Same as touch, but for ending a contact; the warning says "apart".
bool separate(const QString &a, const QString &b)
{
    QString error;
    if (NearFieldSimulator::separate(a, b, &error))
        return true;
    qWarning("apart: %s", qPrintable(error));
    return false;
}

// A file holding \a bytes, for nfc-peer to send.
QString datagramFile(const QByteArray &bytes)
{
    // The static counter gives every file in the run its own name (datagram-1, datagram-2, …). A
    // failed write only warns, and the path is still returned.
    static int count = 0;
    const QString path = QStringLiteral("%1/datagram-%2").arg(Sandbox::instance()->rootPath()).arg(++count);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// Long enough for a datagram that was going to come to have come.
const int QuietMs = 500;

}

class TestNfcHelper : public QObject
{
    Q_OBJECT

    NfcdRig *rig = nullptr;
    // Feeds nextPeerName, so that no two peers started in one run share a device name (peer1,
    // peer2, …).
    int peers = 0;

    QString nextPeerName() { return QStringLiteral("peer%1").arg(++peers); }

private slots:
    void initTestCase()
    {
        // This is set before the field exists and before any NfcHelper is built, so every helper
        // in this process joins as Phone.
        qputenv("NFC_FIELD_DEVICE", Phone);
        QString error;
        QVERIFY2(NearFieldSimulator::createField(&error), qPrintable(error));
        // The helper registers with the sharing service; it finds the stand-in daemon there.
        rig = new NfcdRig(Sandbox::instance());
        // One daemon serves the whole run; each test's helper registers with it, so its record of
        // calls keeps growing across tests.
        QVERIFY2(rig->startDaemon(), qPrintable(rig->errorString()));
    }

    void cleanupTestCase()
    {
        rig->stopDaemon();
        delete rig;
    }

    void registersWithTheSharingService()
    {
        // Earlier tests' helpers have already registered, so only calls after this count are this
        // helper's.
        const int before = rig->calls().size();
        NfcHelper helper(QStringLiteral("alice"), NfcHelper::TYPE_TWITTER);
        QVERIFY(rig->waitForCalls(before + 1));
        const NfcdRig::Call registration{QStringLiteral("RegisterClient"), {}};
        QCOMPARE(rig->calls().mid(before), QList<NfcdRig::Call>{registration});
    }

    void exchange_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("peerType");
        QTest::addColumn<bool>("exchanges");
        QTest::newRow("twitter and twitter") << int(NfcHelper::TYPE_TWITTER) << int(NfcHelper::TYPE_TWITTER) << true;
        QTest::newRow("facebook and facebook") << int(NfcHelper::TYPE_FACEBOOK) << int(NfcHelper::TYPE_FACEBOOK) << true;
        QTest::newRow("twitter and facebook") << int(NfcHelper::TYPE_TWITTER) << int(NfcHelper::TYPE_FACEBOOK) << false;
    }

    // Each contact gives each side the other's id, once.
    void exchange()
    {
        QFETCH(int, type);
        QFETCH(int, peerType);
        QFETCH(bool, exchanges);

        NfcHelper helper(QStringLiteral("alice"), NfcHelper::Type(type));
        QSignalSpy received(&helper, SIGNAL(userIdReceived(QString)));
        helper.start();
        Peer peer(nextPeerName(), {QStringLiteral("helper"), QString::number(peerType), QStringLiteral("bob")});
        QVERIFY(peer.ready());

        QStringList sent;
        // The same peer is touched twice, checking that each contact gives exactly one more id on
        // each side. sent grows by one "alice" per contact, because peer.received() is cumulative.
        for (int contact = 1; contact <= 2; ++contact) {
            sent << QStringLiteral("alice");
            QVERIFY(touch(QLatin1String(Phone), peer.device));
            if (exchanges) {
                // QTRY waits for the expected count; the quiet wait afterwards then shows that no
                // extra id follows.
                QTRY_COMPARE(received.count(), contact);
                QTRY_COMPARE(peer.received().size(), contact);
            }
            QTest::qWait(QuietMs);
            // For mismatched types there is no signal to wait for, so absence is judged only after
            // QuietMs.
            QCOMPARE(received.count(), exchanges ? contact : 0);
            QCOMPARE(peer.received(), exchanges ? sent : QStringList());
            for (const QList<QVariant> &signal : received)
                QCOMPARE(signal.value(0).toString(), QStringLiteral("bob"));
            // The phones must be apart before the next touch, or the second contact would not be a
            // new one.
            QVERIFY(separate(QLatin1String(Phone), peer.device));
        }
    }

    void datagrams_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("id");

        // With 256 bytes, the id is all 256 characters: the cap is reached before any terminating
        // zero.
        const QByteArray full(256, 'b');
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("1 byte") << QByteArray("x") << QStringLiteral("x");
        QTest::newRow("255 bytes") << QByteArray(255, 'a') << QString(255, QLatin1Char('a'));
        QTest::newRow("256 bytes: no room for a zero") << full << QString::fromLatin1(full);
        // The id is capped at 256 characters; the 64 KiB row checks the same cap on a much larger
        // datagram.
        QTest::newRow("257 bytes") << QByteArray(257, 'c') << QString(256, QLatin1Char('c'));
        QTest::newRow("64 KiB") << QByteArray(64 * 1024, 'd') << QString(256, QLatin1Char('d'));
        // The id ends at the first zero byte, so "ab\0cd" gives "ab", and a leading zero gives an
        // empty id.
        QTest::newRow("zero inside") << QByteArray("ab\0cd", 5) << QStringLiteral("ab");
        QTest::newRow("zero first") << QByteArray("\0abc", 4) << QString();
        // The zero sits at byte 280, beyond the cap, so the result is the same as for 257 plain
        // bytes.
        QTest::newRow("zero beyond 256") << QByteArray(300, 'e').replace(280, 1, "\0", 1) << QString(256, QLatin1Char('e'));
        // Bytes are read as Latin-1: 0xE9 becomes é and 0xFF becomes ÿ.
        QTest::newRow("Latin-1") << QByteArray("caf\xe9 \xff") << QStringLiteral("caf\u00e9 \u00ff");
    }

    // Whatever a peer sends, the id is at most 256 characters and ends at a zero byte.
    void datagrams()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, id);

        NfcHelper helper(QStringLiteral("alice"), NfcHelper::TYPE_TWITTER);
        QSignalSpy received(&helper, SIGNAL(userIdReceived(QString)));
        helper.start();
        // In "send" mode the peer sends the file's raw bytes to the twitter service, which matches
        // this TYPE_TWITTER helper.
        Peer peer(nextPeerName(), {QStringLiteral("send"), QStringLiteral("urn:nfc:sn:twitter"),
                                   datagramFile(datagram)});
        QVERIFY(peer.ready());
        QVERIFY(touch(QLatin1String(Phone), peer.device));
        // Waiting for "sent N", with N the datagram's size, ensures the whole datagram left the
        // peer before the signal is checked; even the empty row must still give one signal.
        QVERIFY(peer.waitFor("sent " + QByteArray::number(datagram.size())));
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toString(), id);
    }

    // A peer that connects and vanishes leaves nothing behind: the next one is heard.
    void vanishingPeer()
    {
        NfcHelper helper(QStringLiteral("alice"), NfcHelper::TYPE_TWITTER);
        QSignalSpy received(&helper, SIGNAL(userIdReceived(QString)));
        helper.start();
        {
            // The peer is scoped, so the ghost is destroyed before the second peer is started.
            Peer ghost(nextPeerName(), {QStringLiteral("vanish"), QStringLiteral("urn:nfc:sn:twitter")});
            QVERIFY(ghost.ready());
            QVERIFY(touch(QLatin1String(Phone), ghost.device));
            QTest::qWait(QuietMs);
        }
        // A peer that connected and vanished gives no id.
        QCOMPARE(received.count(), 0);

        Peer peer(nextPeerName(), {QStringLiteral("helper"), QString::number(NfcHelper::TYPE_TWITTER),
                                   QStringLiteral("carol")});
        QVERIFY(peer.ready());
        QVERIFY(touch(QLatin1String(Phone), peer.device));
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("carol"));
        QTRY_COMPARE(peer.received(), QStringList{QStringLiteral("alice")});
    }

    // Without a service name the helper neither listens nor sends.
    void invalidType()
    {
        // Type 0 is expected to log the critical message on start, and the helper then takes part
        // in no exchange.
        NfcHelper helper(QStringLiteral("alice"), NfcHelper::Type(0));
        QSignalSpy received(&helper, SIGNAL(userIdReceived(QString)));
        QTest::ignoreMessage(QtCriticalMsg, "Invalid NFC type, quitting!");
        helper.start();
        Peer peer(nextPeerName(), {QStringLiteral("helper"), QString::number(NfcHelper::TYPE_TWITTER),
                                   QStringLiteral("bob")});
        Peer sender(nextPeerName(), {QStringLiteral("send"), QStringLiteral("urn:nfc:sn:twitter"),
                                     datagramFile("bob")});
        QVERIFY(peer.ready());
        QVERIFY(sender.ready());
        QVERIFY(touch(QLatin1String(Phone), peer.device));
        QVERIFY(touch(QLatin1String(Phone), sender.device));
        // The sender's reported error is awaited, so its attempt is over before the quiet wait and
        // the checks.
        QVERIFY(sender.waitFor("error 3"));
        QTest::qWait(QuietMs);
        QCOMPARE(received.count(), 0);
        QCOMPARE(peer.received(), QStringList());
    }

    // A field folder others can write to is not joined, even by a helper that did not make it: whoever
    // can write there could remove a phone's socket and answer in its place.
    void fieldWritableByOthers()
    {
        const QString field = Sandbox::instance()->rootPath() + QStringLiteral("/open-field");
        QVERIFY(QDir().mkpath(field));
        // 0x7777 sets every read, write and execute flag of QFileDevice, so the folder's mode is
        // 0777, as the expected warning says.
        QVERIFY(QFile::setPermissions(field, QFileDevice::Permissions(0x7777)));
        // The old value is kept so that later tests join their usual field; isEmpty treats an
        // unset and an empty variable alike.
        const QByteArray previous = qgetenv("NFC_FIELD_DIR");
        qputenv("NFC_FIELD_DIR", QFile::encodeName(field));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "NFC: not joining the field: %1 can be written by other users (mode 0777)").arg(field)));
        {
            NfcHelper helper(QStringLiteral("alice"), NfcHelper::TYPE_TWITTER);
            helper.start();
            // The folder must stay empty: the helper created no socket or file in it. The scope
            // ends the helper before the variable is restored.
            QCOMPARE(QDir(field).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
        }
        if (previous.isEmpty())
            qunsetenv("NFC_FIELD_DIR");
        else
            qputenv("NFC_FIELD_DIR", previous);
    }

    // start() twice is harmless; stop() ends the exchange and start() brings it back.
    void stopAndStart()
    {
        NfcHelper helper(QStringLiteral("alice"), NfcHelper::TYPE_TWITTER);
        QSignalSpy received(&helper, SIGNAL(userIdReceived(QString)));
        helper.start();
        // A second start must still give exactly one id per contact on each side.
        helper.start();
        Peer peer(nextPeerName(), {QStringLiteral("helper"), QString::number(NfcHelper::TYPE_TWITTER),
                                   QStringLiteral("bob")});
        QVERIFY(peer.ready());
        QVERIFY(touch(QLatin1String(Phone), peer.device));
        QTRY_COMPARE(received.count(), 1);
        QTRY_COMPARE(peer.received().size(), 1);
        QVERIFY(separate(QLatin1String(Phone), peer.device));

        // After stop, a contact must give nothing in either direction within QuietMs.
        helper.stop();
        QVERIFY(touch(QLatin1String(Phone), peer.device));
        QTest::qWait(QuietMs);
        QCOMPARE(received.count(), 1);
        QCOMPARE(peer.received().size(), 1);
        QVERIFY(separate(QLatin1String(Phone), peer.device));

        // The counts are cumulative, so after restarting, one more contact brings them to two, and
        // two "alice" lines on the peer's side.
        helper.start();
        QVERIFY(touch(QLatin1String(Phone), peer.device));
        QTRY_COMPARE(received.count(), 2);
        QTRY_COMPARE(peer.received(), QStringList({QStringLiteral("alice"), QStringLiteral("alice")}));
    }
};

SOCIAL_TEST_MAIN(TestNfcHelper)
#include "tst_nfchelper.moc"
