// The stand-in for the Facebook client application, proved from outside: calls made with gdbus, signals
// caught as any peer on the bus catches them. The Facebook library's tests rely on what WalldeskRig reads
// back being exactly what arrived, and on the signals being the application's own.
#include "childprocess.h"
#include "programrun.h"
#include "socialtest.h"
#include "walldeskrig.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDomDocument>
#include <QFile>

#include <algorithm>

namespace {

const char Interface[] = "com.brask.walldesk";

using Calls = QList<WalldeskRig::Call>;

using Run = ProgramRun;

//! gdbus with \a arguments against the application's name on the sandbox's session bus.
Run gdbus(const QString &command, const QStringList &arguments)
{
    ChildProcess process;
    process.start(QStringLiteral("gdbus"), QStringList{command, QStringLiteral("--session"),
                                                       QStringLiteral("--dest"), QLatin1String(Interface)}
                                               + arguments);
    return ProgramRun::of(process);
}

//! Calls \a method of the application's interface at its object, arguments in gdbus's notation.
Run call(const QString &method, const QStringList &arguments = {})
{
    return gdbus(QStringLiteral("call"),
                 QStringList{QStringLiteral("--object-path"), QLatin1String(WalldeskRig::ObjectPath),
                             QStringLiteral("--method"), QLatin1String(Interface) + QLatin1Char('.') + method}
                     + arguments);
}

QStringList arguments(const QDomElement &member)
{
    QStringList result;
    for (QDomElement arg = member.firstChildElement(QStringLiteral("arg")); !arg.isNull();
         arg = arg.nextSiblingElement(QStringLiteral("arg"))) {
        // A signal's arguments have one direction; introspection may or may not say so.
        const QString direction = member.tagName() == QLatin1String("signal")
            ? QString()
            : arg.attribute(QStringLiteral("direction"), QStringLiteral("in")) + QLatin1Char(' ');
        result << direction + arg.attribute(QStringLiteral("type")) + QLatin1Char(' ')
                      + arg.attribute(QStringLiteral("name"));
    }
    return result;
}

/*!
 * What introspection XML shows: for each interface, its name, then its members as
 * "<interface> <method|signal|property> name(args)".
 */
QStringList members(const QByteArray &xml)
{
    QDomDocument document;
    if (!document.setContent(xml.trimmed()))
        return {QStringLiteral("unreadable XML")};
    QStringList result;
    for (QDomElement interface = document.documentElement().firstChildElement(QStringLiteral("interface"));
         !interface.isNull(); interface = interface.nextSiblingElement(QStringLiteral("interface"))) {
        const QString name = interface.attribute(QStringLiteral("name"));
        result << name;
        for (QDomElement member = interface.firstChildElement(); !member.isNull();
             member = member.nextSiblingElement()) {
            result << QStringLiteral("%1 %2 %3(%4)")
                          .arg(name, member.tagName(), member.attribute(QStringLiteral("name")),
                               arguments(member).join(QStringLiteral(", ")));
        }
    }
    result.sort();
    return result;
}

//! The messages a peer receives for the signals it subscribed to.
class SignalCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QDBusMessage> caught;

public Q_SLOTS:
    void catchSignal(const QDBusMessage &message) { caught.append(message); }
};

}

class TestWalldeskRig : public QObject
{
    Q_OBJECT

    WalldeskRig rig{Sandbox::instance()};
    SignalCatcher catcher;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(rig.makeActivatable(), qPrintable(rig.errorString()));
        for (const char *member : {"syncDone", "cacheCleared"}) {
            // Only from the name's owner, at the application's object.
            QVERIFY(QDBusConnection::sessionBus().connect(
                QLatin1String(WalldeskRig::BusName), QLatin1String(WalldeskRig::ObjectPath),
                QLatin1String(Interface), QLatin1String(member), &catcher, SLOT(catchSignal(QDBusMessage))));
        }
    }

    void init()
    {
        catcher.caught.clear();
    }

    // First: nothing but the call may start the daemon.
    void firstCallActivatesTheDaemon()
    {
        QVERIFY(!rig.daemonRunning());
        QVERIFY(rig.calls().isEmpty());
        const Run reply = call(QStringLiteral("sync"));
        QVERIFY2(reply.code == 0, qPrintable(reply.err));
        QVERIFY(rig.daemonRunning());
        QCOMPARE(rig.calls(), (Calls{{"sync", {}}}));
    }

    void servesExactlyTheInterfaceFile()
    {
        const Run introspection = gdbus(QStringLiteral("introspect"),
                                        {QStringLiteral("--object-path"), QLatin1String(WalldeskRig::ObjectPath),
                                         QStringLiteral("--xml")});
        QVERIFY2(introspection.code == 0, qPrintable(introspection.err));
        QFile file(QStringLiteral(WALLDESK_INTERFACE_XML));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList declared = members(file.readAll());
        QCOMPARE(declared.size(), 6);

        QStringList served = members(introspection.out.toUtf8());
        // What every object of a QtDBus program serves besides; nothing else, the test's controls included.
        const QStringList standard{QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                   QStringLiteral("org.freedesktop.DBus.Peer"),
                                   QStringLiteral("org.freedesktop.DBus.Properties")};
        served.erase(std::remove_if(served.begin(), served.end(),
                                    [&standard](const QString &entry) {
                                        return standard.contains(entry.section(QLatin1Char(' '), 0, 0));
                                    }),
                     served.end());
        QCOMPARE(served, declared);
    }

    void recordsCallsInOrderWithExactArguments()
    {
        const int before = rig.calls().size();
        const QList<QPair<QString, QStringList>> sent{
            {QStringLiteral("sync"), {}},
            {QStringLiteral("refreshEventFeed"), {}},
            {QStringLiteral("itemSeen"), {QString(), QString()}},
            {QStringLiteral("itemSeen"), {QStringLiteral("'100001234_5678'"), QStringLiteral("'photo'")}},
            // "true" is no GVariant text for a string, so gdbus passes it as it is; the other one is.
            {QStringLiteral("itemSeen"), {QStringLiteral("true"), QStringLiteral("'\"q\" \\\\ \u00e9'")}},
        };
        for (const auto &method : sent) {
            const Run reply = call(method.first, method.second);
            QVERIFY2(reply.code == 0, qPrintable(method.first + QLatin1String(": ") + reply.err));
        }
        QVERIFY(rig.waitForCalls(before + sent.size()));
        QCOMPARE(rig.calls().mid(before),
                 (Calls{{"sync", {}},
                        {"refreshEventFeed", {}},
                        {"itemSeen", {"", ""}},
                        {"itemSeen", {"100001234_5678", "photo"}},
                        {"itemSeen", {"true", "\"q\" \\ \u00e9"}}}));
    }

    void refusesWhatTheInterfaceDoesNotDeclare_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("arguments"); // as dbus-send takes them
        QTest::addColumn<QString>("error");

        const QString path = QLatin1String(WalldeskRig::ObjectPath);
        const QString unknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
        QTest::newRow("itemSeen(s)") << path << "com.brask.walldesk.itemSeen" << QStringList{"string:1"}
                                     << unknownMethod;
        QTest::newRow("sync(s)") << path << "com.brask.walldesk.sync" << QStringList{"string:now"} << unknownMethod;
        QTest::newRow("a control on the application's interface")
            << path << "com.brask.walldesk.emitSyncDone" << QStringList{"string:"} << unknownMethod;
        QTest::newRow("the application's method at the control object")
            << "/control" << "com.brask.walldesk.sync" << QStringList()
            << "org.freedesktop.DBus.Error.UnknownInterface";
    }

    // dbus-send, unlike gdbus, sends what it is told without asking the daemon first.
    void refusesWhatTheInterfaceDoesNotDeclare()
    {
        QFETCH(QString, path);
        QFETCH(QString, member);
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);

        const int before = rig.calls().size();
        ChildProcess dbusSend;
        dbusSend.start(QStringLiteral("dbus-send"),
                       QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                   QStringLiteral("--dest=") + QLatin1String(Interface), path, member}
                           + arguments);
        const ProgramRun reply = ProgramRun::of(dbusSend);
        QVERIFY(reply.code > 0);
        QVERIFY2(reply.err.contains(error), qPrintable(reply.err));
        // Calls are recorded in order: once the next one is, the refused one never will be.
        QCOMPARE(call(QStringLiteral("refreshEventFeed")).code, 0);
        QVERIFY(rig.waitForCalls(before + 1));
        QCOMPARE(rig.calls().mid(before), (Calls{{"refreshEventFeed", {}}}));
        QVERIFY(catcher.caught.isEmpty());
    }

    void sendsTheSignalsOnRequest_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");

        QTest::newRow("syncDone: no error") << "syncDone" << QVariantList{QString()};
        QTest::newRow("syncDone: an error") << "syncDone" << QVariantList{QStringLiteral("Network error")};
        QTest::newRow("cacheCleared") << "cacheCleared" << QVariantList();
    }

    void sendsTheSignalsOnRequest()
    {
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);

        const int before = rig.calls().size();
        if (member == QLatin1String("syncDone"))
            QVERIFY2(rig.emitSyncDone(arguments.first().toString()), qPrintable(rig.errorString()));
        else
            QVERIFY2(rig.emitCacheCleared(), qPrintable(rig.errorString()));
        QTRY_COMPARE(catcher.caught.size(), 1);
        const QDBusMessage message = catcher.caught.first();
        QCOMPARE(message.type(), QDBusMessage::SignalMessage);
        QCOMPARE(message.path(), QLatin1String(WalldeskRig::ObjectPath));
        QCOMPARE(message.interface(), QLatin1String(Interface));
        QCOMPARE(message.member(), member);
        QCOMPARE(message.signature(), arguments.isEmpty() ? QString() : QStringLiteral("s"));
        QCOMPARE(message.arguments(), arguments);
        // The test's requests are not the application's calls.
        QCOMPARE(rig.calls().size(), before);
        QTest::qWait(100);
        QCOMPARE(catcher.caught.size(), 1);
    }

    void stoppedDaemonIsActivatedAgainAndRecordsOn()
    {
        const Calls earlier = rig.calls();
        QVERIFY(!earlier.isEmpty());
        QVERIFY2(rig.stopDaemon(), qPrintable(rig.errorString()));
        QVERIFY(!rig.daemonRunning());

        // Signals come from a running application only; asking for one starts nothing.
        QVERIFY(!rig.emitSyncDone(QString()));
        QVERIFY(!rig.errorString().isEmpty());
        QVERIFY(!rig.daemonRunning());

        QCOMPARE(call(QStringLiteral("itemSeen"), {QStringLiteral("'7'"), QStringLiteral("'status'")}).code, 0);
        QVERIFY(rig.daemonRunning());
        QCOMPARE(rig.calls(), (earlier + Calls{{"itemSeen", {"7", "status"}}}));
        QVERIFY2(rig.emitCacheCleared(), qPrintable(rig.errorString()));
        QTRY_COMPARE(catcher.caught.size(), 1);
    }

    // The rig's own start, for a test that wants the daemon up before the first call.
    void startedByTheRig()
    {
        QVERIFY2(rig.stopDaemon(), qPrintable(rig.errorString()));
        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        QVERIFY(rig.daemonRunning());
        const int before = rig.calls().size();
        QCOMPARE(call(QStringLiteral("sync")).code, 0);
        QCOMPARE(rig.calls().mid(before), (Calls{{"sync", {}}}));
        QVERIFY2(rig.emitSyncDone(QStringLiteral("done")), qPrintable(rig.errorString()));
        QTRY_COMPARE(catcher.caught.size(), 1);
        QVERIFY2(rig.stopDaemon(), qPrintable(rig.errorString()));
        QVERIFY(!rig.daemonRunning());
    }
};

SOCIAL_TEST_MAIN(TestWalldeskRig)
#include "tst_walldeskrig.moc"
