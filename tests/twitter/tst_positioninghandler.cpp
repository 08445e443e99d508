/*
 * Checks that PositioningHandler emits termsRejected only for a termsRejected signal on
 * ClientInterface at ClientPath, whatever arguments it carries. Each row has a separate gdbus
 * process broadcast one signal on the session bus. A Probe matching exactly that signal on the
 * same connection shows when the connection has dispatched it, and only then are two independent
 * handlers' spies counted. Rows that change the path, interface or member one at a time must leave
 * both handlers silent.
 */
#include "positioninghandler.h"
#include "socialtest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>

using TwMeego::PositioningHandler;

namespace {

// The only path and interface the handler should react to; rows vary the path, interface or member
// one at a time.
const QString ClientPath = QStringLiteral("/com/brask/positioningd/client");
const QString ClientInterface = QStringLiteral("com.brask.positioningd.client");

}

// Counts the bus signals this process's connection dispatches for one match.
class Probe : public QObject
{
    Q_OBJECT

public:
    // Incremented by onSignal for each matching signal the connection dispatches; the test waits
    // for it to reach 1.
    int seen = 0;

public Q_SLOTS:
    void onSignal() { ++seen; }
};

class TestPositioningHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void termsRejected_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("args");   // GVariant text, as gdbus takes them
        QTest::addColumn<int>("emitted");        // by each handler

        QTest::newRow("no arguments") << ClientPath << ClientInterface << "termsRejected" << QStringList() << 1;
        QTest::newRow("a string") << ClientPath << ClientInterface << "termsRejected" << QStringList{"'maps'"} << 1;
        QTest::newRow("several") << ClientPath << ClientInterface << "termsRejected"
                                 << QStringList{"42", "'maps'", "true", "['a', 'b']"} << 1;
        // The match is on the exact path: neither the parent of ClientPath nor a child path below
        // it counts.
        QTest::newRow("parent path") << "/com/brask/positioningd" << ClientInterface << "termsRejected"
                                     << QStringList() << 0;
        QTest::newRow("child path") << ClientPath + "/1" << ClientInterface << "termsRejected" << QStringList()
                                    << 0;
        QTest::newRow("other interface") << ClientPath << "com.brask.positioningd.server" << "termsRejected"
                                         << QStringList() << 0;
        QTest::newRow("other member") << ClientPath << ClientInterface << "termsAccepted" << QStringList() << 0;
    }

    void termsRejected()
    {
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QStringList, args);
        QFETCH(int, emitted);

        // Two handlers, one with a parent and one without; each must count exactly emitted
        // signals, so neither takes the signal away from the other.
        PositioningHandler first(this);
        PositioningHandler second(nullptr);
        QSignalSpy firstSpy(&first, &PositioningHandler::termsRejected);
        QSignalSpy secondSpy(&second, &PositioningHandler::termsRejected);

        // The probe listens for exactly what is sent, on the handlers' connection.
        QDBusConnection bus = QDBusConnection::sessionBus();
        Probe probe;
        // An empty service name matches any sender, which is needed because gdbus emits from its
        // own connection. The match must be accepted or the wait below would be meaningless.
        QVERIFY(bus.connect(QString(), path, interface, member, &probe, SLOT(onSignal())));

        // Sent by another process, to nobody in particular.
        QProcess gdbus;
        gdbus.start(QStringLiteral("gdbus"), QStringList{"emit", "--session", "--object-path", path, "--signal",
                                                         interface + QLatin1Char('.') + member}
                                                 + args);
        // gdbus must end within 10 s with exit code 0; otherwise its stderr is shown.
        QVERIFY(gdbus.waitForFinished(10000));
        QVERIFY2(gdbus.exitCode() == 0, gdbus.readAllStandardError().constData());

        // Once the connection has dispatched the signal to the probe, it has
        // to the handlers too; a round trip on it flushes what is queued.
        QTRY_COMPARE_WITH_TIMEOUT(probe.seen, 1, 10000);
        bus.interface()->serviceOwner(QStringLiteral("org.freedesktop.DBus"));
        // Delivers whatever the round trip queued before the spies are read; for rows expecting 0
        // this is what makes a zero count mean the handler ignored the signal.
        QCoreApplication::processEvents();
        QCOMPARE(firstSpy.size(), emitted);
        QCOMPARE(secondSpy.size(), emitted);
        // Removes the probe's match from the shared session connection before the next row builds
        // its own.
        bus.disconnect(QString(), path, interface, member, &probe, SLOT(onSignal()));
    }
};

SOCIAL_TEST_MAIN(TestPositioningHandler)

#include "tst_positioninghandler.moc"
