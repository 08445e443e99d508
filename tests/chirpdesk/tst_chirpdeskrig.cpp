// The stand-ins for the Twitter client's daemon and its start script, proved from outside: calls
// made with dbus-send, the script run as the library runs it. The library's feed and notification
// tests rely on what ChirpdeskRig reads back being exactly what arrived, with its types.
#include "childprocess.h"
#include "programrun.h"
#include "chirpdeskrig.h"
#include "socialtest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

// The bus name and the interface name are this one string; refusesWrongCalls spells it out again
// inside its member names, so a change here must be made there as well.
const char Interface[] = "com.brask.chirpdesk";
// The rows of refusesWrongCalls expect a call to a path below this one, such as
// "/chirpdesk/feeds", to be answered with UnknownObject.
const char ObjectPath[] = "/chirpdesk";

using Calls = QList<ChirpdeskRig::Call>;

using Run = ProgramRun;

// A child process: it ends with this test should the test stop midway.
Run run(const QString &program, const QStringList &arguments)
{
    // The process is handed to ProgramRun::of while still in scope, so its exit code and output
    // are taken before it is destroyed.
    ChildProcess process;
    process.start(program, arguments);
    return ProgramRun::of(process);
}

//! dbus-send to the daemon's name on the sandbox's session bus.
Run dbusSend(const QStringList &arguments)
{
    // --session makes dbus-send use whatever DBUS_SESSION_BUS_ADDRESS this process has, which is
    // the sandbox's bus. The caller's arguments follow the options: path, then member, then
    // TYPE:VALUE arguments.
    return run(QStringLiteral("dbus-send"),
               QStringList{QStringLiteral("--session"), QStringLiteral("--dest=") + QLatin1String(Interface)}
                   + arguments);
}

//! Calls METHOD of the daemon's interface with dbus-send's TYPE:VALUE arguments and waits for the reply.
Run callDaemon(const QString &method, const QStringList &arguments = {})
{
    // For example, callDaemon("deleteTweet", {"string:1"}) runs "dbus-send --session
    // --dest=com.brask.chirpdesk --print-reply /chirpdesk com.brask.chirpdesk.deleteTweet
    // string:1". --print-reply makes dbus-send wait for the answer, so a nonzero code means the
    // call was refused or nobody owned the name.
    return dbusSend(QStringList{QStringLiteral("--print-reply"), QLatin1String(ObjectPath),
                                QLatin1String(Interface) + QLatin1Char('.') + method}
                    + arguments);
}

//! The methods of the daemon's interface in introspection XML, as "name(direction type name, ...)".
QStringList methods(const QByteArray &xml)
{
    // On a parse failure a single marker entry is returned instead of an empty list. Two
    // unreadable documents would otherwise compare equal, and the size check in
    // servesExactlyTheInterfaceFile fails on the marker.
    QDomDocument document;
    if (!document.setContent(xml.trimmed()))
        return {QStringLiteral("unreadable XML")};
    QStringList result;
    // Introspection also lists standard interfaces such as Introspectable. Only the daemon's
    // interface is kept, so the file and the live reply are compared on the same methods.
    const QDomNodeList interfaces = document.documentElement().elementsByTagName(QStringLiteral("interface"));
    for (int i = 0; i < interfaces.size(); ++i) {
        const QDomElement interface = interfaces.at(i).toElement();
        if (interface.attribute(QStringLiteral("name")) != QLatin1String(Interface))
            continue;
        for (QDomElement method = interface.firstChildElement(QStringLiteral("method")); !method.isNull();
             method = method.nextSiblingElement(QStringLiteral("method"))) {
            QStringList arguments;
            // A missing direction counts as "in", as it does for method arguments in D-Bus. So
            // <arg type="s" name="id"/> and <arg direction="in" type="s" name="id"/> both become
            // "in s id".
            for (QDomElement arg = method.firstChildElement(QStringLiteral("arg")); !arg.isNull();
                 arg = arg.nextSiblingElement(QStringLiteral("arg")))
                arguments << QStringList{arg.attribute(QStringLiteral("direction"), QStringLiteral("in")),
                                         arg.attribute(QStringLiteral("type")),
                                         arg.attribute(QStringLiteral("name"))}.join(QLatin1Char(' '));
            // A method deleteTweet with one string argument id gives "deleteTweet(in s id)". The
            // arguments keep their order because the order is part of the signature.
            result << method.attribute(QStringLiteral("name")) + QLatin1Char('(')
                          + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
    }
    // Only the order of the methods is made irrelevant, since the XML file and introspection need
    // not list them alike.
    result.sort();
    return result;
}

// Returns an empty array when the file cannot be opened. trimmed() drops the final newline, so
// last() is the last record rather than an empty tail; split always yields at least one element.
QByteArray lastLine(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed().split('\n').last();
}

//! A bus of its own for a daemon that a test ends, away from the sandbox's.
struct ScratchBus
{
    // Held by pointer so start() can create the bus process only after its config file is written.
    std::unique_ptr<ChildProcess> process;
    // The line dbus-daemon prints for --print-address. daemonEnds gives it to the daemon as
    // DBUS_SESSION_BUS_ADDRESS and to its own connectToBus.
    QString address;

    bool start(const QString &directory)
    {
        // The config listens on a socket in the given directory and lets any connection own any
        // name and send anywhere. Both the daemon and a second copy of it can therefore try for
        // the name.
        const QString config = directory + QStringLiteral("/scratch-bus.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<auth>EXTERNAL</auth><policy context=\"default\">"
                                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                  "<allow own=\"*\"/></policy></busconfig>\n")
                       .arg(directory)
                       .toUtf8());
        file.close();
        process.reset(new ChildProcess);
        // --nofork keeps dbus-daemon as this child, so stopping the process ends the bus itself;
        // the "bus ends" row of daemonEnds relies on this.
        process->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                       QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // Each wait lasts up to 10 seconds. The loop repeats while output comes without a full
        // line, and gives up as soon as one wait passes with nothing.
        while (!process->canReadLine()) {
            if (!process->waitForReadyRead(10000))
                return false;
        }
        address = QString::fromUtf8(process->readLine()).trimmed();
        return true;
    }
};

}

// One ChirpdeskRig serves every test, and its call log grows across them. Each test first brings
// the daemon to the state it needs, and the tests run in declaration order, with activation last.
class TestChirpdeskRig : public QObject
{
    Q_OBJECT

    ChirpdeskRig rig{Sandbox::instance()};

    //! Runs the start script as the library does: the path from TWLINK_DAEMON_START_SCRIPT, our environment.
    static Run runScript(const QStringList &arguments = {})
    {
        // rig.start set this variable, and initTestCase checks that it names the rig's script.
        return run(qEnvironmentVariable("TWLINK_DAEMON_START_SCRIPT"), arguments);
    }

    // Asks the bus which process owns the daemon's name. The result is 0 when nobody owns it or
    // the query fails.
    static uint daemonPid()
    {
        const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(QLatin1String(Interface));
        return pid.isValid() ? pid.value() : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The script starts the daemon until the last test makes the bus do it.
        QVERIFY2(rig.start(ChirpdeskRig::Launch::Script), qPrintable(rig.errorString()));
        QCOMPARE(qEnvironmentVariable("TWLINK_DAEMON_START_SCRIPT"), ChirpdeskRig::scriptPath());
    }

    void servesExactlyTheInterfaceFile()
    {
        // startDaemon is called in each test because an earlier test may have stopped the daemon.
        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        const Run introspection = dbusSend({QStringLiteral("--print-reply=literal"), QLatin1String(ObjectPath),
                                            QStringLiteral("org.freedesktop.DBus.Introspectable.Introspect")});
        QVERIFY2(introspection.code == 0, qPrintable(introspection.err));
        QFile file(QStringLiteral(CHIRPDESK_INTERFACE_XML));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList declared = methods(file.readAll());
        // This guards against the interface file shrinking unnoticed, and against both lists being
        // the same marker.
        QCOMPARE(declared.size(), 6);
        QCOMPARE(methods(introspection.out.toUtf8()), declared);
    }

    void recordsEachCall_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("arguments"); // as dbus-send takes them
        // The values the call log must hold, with their types: a bool must come back as a bool and
        // a string as a string.
        QTest::addColumn<QVariantList>("recorded");

        QTest::newRow("clearMentionNotifications") << "clearMentionNotifications" << QStringList() << QVariantList();
        QTest::newRow("clearMessageNotifications") << "clearMessageNotifications" << QStringList() << QVariantList();
        // A 19-digit id passed as a string must come back as the same string, not as a number.
        QTest::newRow("deleteTweet") << "deleteTweet" << QStringList{"string:1434567890123456789"}
                                     << QVariantList{"1434567890123456789"};
        QTest::newRow("deleteTweet: empty id") << "deleteTweet" << QStringList{"string:"} << QVariantList{""};
        // Quote, backslash, tab, newline and non-ASCII characters must survive the JSON line the
        // call is logged as. An unescaped newline would split the record across two lines.
        QTest::newRow("deleteTweet: characters JSON escapes")
            << "deleteTweet" << QStringList{"string:\"q\" \\ \t\n\u00e9\u2713"}
            << QVariantList{"\"q\" \\ \t\n\u00e9\u2713"};
        QTest::newRow("refreshEventFeed") << "refreshEventFeed" << QStringList() << QVariantList();
        QTest::newRow("suspendNotifications(true)") << "suspendNotifications" << QStringList{"boolean:true"}
                                                    << QVariantList{true};
        QTest::newRow("suspendNotifications(false)") << "suspendNotifications" << QStringList{"boolean:false"}
                                                     << QVariantList{false};
        // A string that reads as a boolean stays a string.
        QTest::newRow("updateLastId") << "updateLastId" << QStringList{"string:true"} << QVariantList{"true"};
    }

    void recordsEachCall()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, arguments);
        QFETCH(QVariantList, recorded);

        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        // The log already holds the calls of earlier rows and tests. If it held 4, the test waits
        // for 5 and mid(4) is exactly this call.
        const int before = rig.calls().size();
        const Run reply = callDaemon(method, arguments);
        QVERIFY2(reply.code == 0, qPrintable(reply.err));
        QVERIFY(rig.waitForCalls(before + 1));
        // The comparison covers argument types too, so QVariant(true) and QVariant("true") count
        // as different.
        QCOMPARE(rig.calls().mid(before), (Calls{{method, recorded}}));
        // The line holds the call and nothing else.
        QCOMPARE(QJsonDocument::fromJson(lastLine(rig.callLogPath())).object().keys(),
                 (QStringList{"args", "method"}));
    }

    // As the library sends them: one after another on one connection, no reply awaited.
    void recordsOneWayCallsInOrder()
    {
        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        // Every method appears at least once. suspendNotifications is sent both ways with other
        // calls between, so a reordering would show.
        const Calls sent{{"updateLastId", {"1001"}},
                         {"suspendNotifications", {true}},
                         {"deleteTweet", {"1002"}},
                         {"clearMessageNotifications", {}},
                         {"suspendNotifications", {false}},
                         {"clearMentionNotifications", {}},
                         {"refreshEventFeed", {}}};
        const int before = rig.calls().size();
        for (const ChirpdeskRig::Call &call : sent) {
            // send() queues the message without waiting for a reply. Messages on one connection
            // reach the daemon in the order sent, so the log must match sent exactly.
            QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(Interface), QLatin1String(ObjectPath),
                                                                  QLatin1String(Interface), call.method);
            message.setArguments(call.args);
            QVERIFY(QDBusConnection::sessionBus().send(message));
        }
        QVERIFY(rig.waitForCalls(before + sent.size()));
        QCOMPARE(rig.calls().mid(before), sent);
    }

    void refusesWrongCalls_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");

        // dbus-send splits the member at its last dot into interface and method. That is how the
        // "other interface" row reaches an interface com.brask.chirpdesk.Feeds.
        const QString path = QLatin1String(ObjectPath);
        const QString unknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
        // The rows expect a wrong argument signature to be answered with UnknownMethod, the same
        // as a method name the daemon lacks.
        QTest::newRow("deleteTweet(i)") << path << "com.brask.chirpdesk.deleteTweet" << QStringList{"int32:42"}
                                        << unknownMethod;
        QTest::newRow("deleteTweet()") << path << "com.brask.chirpdesk.deleteTweet" << QStringList() << unknownMethod;
        QTest::newRow("deleteTweet(ss)") << path << "com.brask.chirpdesk.deleteTweet"
                                         << QStringList{"string:1", "string:2"} << unknownMethod;
        QTest::newRow("suspendNotifications(s)") << path << "com.brask.chirpdesk.suspendNotifications"
                                                 << QStringList{"string:true"} << unknownMethod;
        QTest::newRow("suspendNotifications()") << path << "com.brask.chirpdesk.suspendNotifications"
                                                << QStringList() << unknownMethod;
        QTest::newRow("updateLastId(b)") << path << "com.brask.chirpdesk.updateLastId" << QStringList{"boolean:true"}
                                         << unknownMethod;
        QTest::newRow("refreshEventFeed(s)") << path << "com.brask.chirpdesk.refreshEventFeed"
                                             << QStringList{"string:now"} << unknownMethod;
        QTest::newRow("clearMentionNotifications(b)") << path << "com.brask.chirpdesk.clearMentionNotifications"
                                                      << QStringList{"boolean:true"} << unknownMethod;
        QTest::newRow("unknown method") << path << "com.brask.chirpdesk.clearAllNotifications" << QStringList()
                                        << unknownMethod;
        QTest::newRow("other interface") << path << "com.brask.chirpdesk.Feeds.refreshEventFeed" << QStringList()
                                         << "org.freedesktop.DBus.Error.UnknownInterface";
        QTest::newRow("other object") << "/chirpdesk/feeds" << "com.brask.chirpdesk.refreshEventFeed" << QStringList()
                                      << "org.freedesktop.DBus.Error.UnknownObject";
    }

    void refusesWrongCalls()
    {
        QFETCH(QString, path);
        QFETCH(QString, member);
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);

        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        const int before = rig.calls().size();
        const Run reply = dbusSend(QStringList{QStringLiteral("--print-reply"), path, member} + arguments);
        // dbus-send exits with a nonzero code when the answer is an error.
        QVERIFY(reply.code > 0);
        QVERIFY2(reply.err.contains(error), qPrintable(reply.err));
        // Calls are recorded in order: once the next one is, the refused one never will be.
        QCOMPARE(callDaemon(QStringLiteral("clearMessageNotifications")).code, 0);
        QVERIFY(rig.waitForCalls(before + 1));
        QCOMPARE(rig.calls().mid(before), (Calls{{"clearMessageNotifications", {}}}));
    }

    void daemonEnds_data()
    {
        // The exit code expected is 0 when the daemon ends through SIGTERM or through the loss of
        // its bus. It is 2 when its name is already owned.
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("exitCode");

        QTest::newRow("SIGTERM") << "SIGTERM" << 0;
        QTest::newRow("the bus goes away") << "bus ends" << 0;
        QTest::newRow("the name is taken") << "name taken" << 2;
    }

    void daemonEnds()
    {
        QFETCH(QString, event);
        QFETCH(int, exitCode);

        // A scratch bus, so that ending the bus or racing for the name leaves the sandbox's bus
        // and the rig's daemon alone.
        ScratchBus scratch;
        QVERIFY(scratch.start(Sandbox::instance()->rootPath()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The daemon gets this process's environment with only the bus address replaced.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), scratch.address);
        // Named for the row: a row that failed halfway leaves its connection behind.
        const QString connection = QStringLiteral("scratch ") + QLatin1String(QTest::currentDataTag());
        // This test's own connection to the scratch bus, used only to see who owns the daemon's
        // name.
        QDBusConnection bus = QDBusConnection::connectToBus(scratch.address, connection);
        // A failed query gives a default reply value, false, which counts as not owned.
        auto owned = [&bus] { return bus.interface()->isServiceRegistered(QLatin1String(Interface)).value(); };

        ChildProcess daemon;
        daemon.setProcessEnvironment(environment);
        daemon.start(ChirpdeskRig::daemonProgram(), QStringList());
        QVERIFY(daemon.waitForStarted());
        // The test waits until the name is owned: SIGTERM must not land during startup, and the
        // second daemon must find the name taken.
        QVERIFY(QTest::qWaitFor(owned, 10000));

        // ending is the process expected to exit: the first daemon for SIGTERM and bus loss, the
        // second one for the name-taken row.
        ChildProcess *ending = &daemon;
        ChildProcess second;
        if (event == QLatin1String("SIGTERM")) {
            daemon.terminate();
        } else if (event == QLatin1String("bus ends")) {
            QDBusConnection::disconnectFromBus(connection);
            // With --nofork this ends the bus itself. The daemon loses its connection and is
            // expected to exit with 0.
            scratch.process->stop();
        } else {
            // A second daemon on the same bus, started while the first owns the name. It should
            // give up with 2 while the first keeps running.
            second.setProcessEnvironment(environment);
            second.start(ChirpdeskRig::daemonProgram(), QStringList());
            ending = &second;
        }
        QVERIFY2(ending->waitForFinished(5000), qPrintable(event));
        QCOMPARE(ending->exitStatus(), QProcess::NormalExit);
        QCOMPARE(ending->exitCode(), exitCode);
        // Only in the name-taken row must the first daemon still run and still own the name after
        // the second has gone.
        if (ending == &second) {
            QVERIFY2(second.readAllStandardError().contains(Interface), "says which name it could not own");
            QCOMPARE(daemon.state(), QProcess::Running);
            QVERIFY(owned());
        }
        QDBusConnection::disconnectFromBus(connection);
    }

    void scriptStartsTheDaemonOnlyWhenNotRunning()
    {
        QVERIFY2(rig.stopDaemon(), qPrintable(rig.errorString()));
        // scriptStarts() counts every run of the script, and indexes scriptRuns(). The total rises
        // by two here, though only the first run starts a daemon.
        const int runs = rig.scriptStarts();

        // It returns while the daemon it started runs on.
        const Run first = runScript();
        QVERIFY2(first.code == 0, qPrintable(first.err));
        // The script returns before the daemon owns its name, hence the wait of up to 5 seconds.
        QVERIFY(QTest::qWaitFor([this] { return rig.daemonRunning(); }, 5000));
        const uint pid = daemonPid();

        const Run second = runScript({QStringLiteral("--now"), QStringLiteral("a b")});
        QVERIFY2(second.code == 0, qPrintable(second.err));
        // Arguments are recorded joined by tabs, so "a b" stays one argument: "running\t--now\ta
        // b".
        QCOMPARE(rig.scriptRuns().mid(runs), (QStringList{"started", "running\t--now\ta b"}));
        QCOMPARE(rig.scriptStarts(), runs + 2);
        // The same pid proves the second run neither replaced nor restarted the daemon.
        QCOMPARE(daemonPid(), pid);

        // The daemon it started records where the rig reads.
        const int before = rig.calls().size();
        QCOMPARE(callDaemon(QStringLiteral("refreshEventFeed")).code, 0);
        QVERIFY(rig.waitForCalls(before + 1));
        QCOMPARE(rig.calls().mid(before), (Calls{{"refreshEventFeed", {}}}));
        QVERIFY2(rig.stopDaemon(), qPrintable(rig.errorString()));
    }

    // What Launch::Script means for the library: the request it sends right after starting the script is lost.
    void callToAStoppedDaemonIsLostWithoutActivation()
    {
        QVERIFY2(rig.stopDaemon(), qPrintable(rig.errorString()));
        // Without activation the bus answers a call to an unowned name with ServiceUnknown and
        // starts nothing.
        const Run reply = callDaemon(QStringLiteral("refreshEventFeed"));
        QVERIFY(reply.code != 0);
        QVERIFY2(reply.err.contains(QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")),
                 qPrintable(reply.err));
        QVERIFY(!rig.daemonRunning());
    }

    // Last: there is no way back from activation.
    void activatedDaemonReceivesTheFirstCall()
    {
        QVERIFY2(rig.stopDaemon(), qPrintable(rig.errorString()));
        // After this the bus starts the daemon for any call to its name, so
        // callToAStoppedDaemonIsLostWithoutActivation could no longer hold.
        QVERIFY2(rig.makeActivatable(), qPrintable(rig.errorString()));
        const int runs = rig.scriptStarts();
        const int before = rig.calls().size();

        // The script leaves the start to the bus.
        const Run script = runScript();
        QVERIFY2(script.code == 0, qPrintable(script.err));
        // Once the daemon is activatable, the script records "activatable" and does not start it.
        QCOMPARE(rig.scriptRuns().mid(runs), QStringList{"activatable"});
        QVERIFY(!rig.daemonRunning());

        // A one-way call to the name nobody owns starts the daemon, and the bus hands the call over
        // once it owns the name; the sender stays connected until then, as the library's process does.
        QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(Interface), QLatin1String(ObjectPath),
                                                              QLatin1String(Interface), QStringLiteral("updateLastId"));
        message << QStringLiteral("42");
        QVERIFY(QDBusConnection::sessionBus().send(message));
        // This test waits up to 10 seconds, longer than elsewhere, because the bus must first
        // start the daemon.
        QVERIFY(rig.waitForCalls(before + 1, 10000));
        QCOMPARE(rig.calls().mid(before), (Calls{{"updateLastId", {"42"}}}));
        QVERIFY(rig.daemonRunning());

        // Once it runs, the script finds it running.
        QVERIFY(runScript().code == 0);
        // "running" shows the script now finds the daemon that the bus started.
        QCOMPARE(rig.scriptRuns().mid(runs), (QStringList{"activatable", "running"}));
    }
};

SOCIAL_TEST_MAIN(TestChirpdeskRig)
#include "tst_chirpdeskrig.moc"
