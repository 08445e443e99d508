/*
 * Tests the UI adapter run by UiServer in a separate process that serves seven entry services. A
 * call with the right arguments makes the server print the adapter's log line, if any, and then
 * the matching UI signal, while a call with the wrong signature gets UnknownMethod and prints
 * nothing. The tests also cover a second server, which finds every name taken and serves nothing,
 * and names held by this process before start-up, which are skipped one by one. Message objects
 * are also invoked directly without the bus, and a burst of 11000 asynchronous calls checks error
 * counts and memory growth. The first server is started lazily and shared; takenNames and burst
 * reset it to free the names.
 */
#include "socialtest.h"
#include "uiserver.h"

#include "eventfeedmessage.h"
#include "opencomposemessage.h"
#include "opendirectmessage.h"
#include "opendirectmessages.h"
#include "openmention.h"
#include "openmentions.h"
#include "openprofilemessage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QSignalSpy>

#include <csignal>
#include <functional>

namespace {

const QString RegisteredAlready = QStringLiteral("TwUiMeego REGISTERED ALREADY");

// Builds the expected summary line; for example, taken {1, 4} gives "serving 5 of 7 …" followed by
// the names of rows 1 and 4 in that order.
QString servingLine(const QList<int> &taken)
{
    QStringList names;
    for (int row : taken)
        names << entryServices().at(row).name;
    QString line = QStringLiteral("serving %1 of 7 Twitter entry names").arg(7 - taken.size());
    if (!taken.isEmpty())
        line += QStringLiteral("; taken by another process: ") + names.join(QStringLiteral(", "));
    return line;
}

// The connection of process \a pid on the session bus.
QString uniqueNameOf(qint64 pid)
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    for (const QString &name : bus->registeredServiceNames().value())
        if (name.startsWith(QLatin1Char(':')) && bus->servicePid(name).value() == pid)
            return name;
    return QString();
}

// Debug output of this process while it lives.
class LogCapture
{
public:
    // Only one capture may exist at a time, since the static handler writes to current. The
    // handler does not forward, so output is swallowed while capturing. The destructor restores
    // the previous handler.
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); current = this; }
    ~LogCapture() { qInstallMessageHandler(previous); current = nullptr; }
    QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        current->lines << message;
    }
    static LogCapture *current;
    QtMessageHandler previous;
};
LogCapture *LogCapture::current = nullptr;

// Calls to the entry services from this process, a window of them in flight
// at a time (the bus limits the replies a connection may await). Every 10th
// call has an argument of the wrong type; every 97th carries a megabyte.
class CallBurst : public QObject
{
public:
    // Every index divisible by 10 is a bad call, so goodCalls(0, 1000) is 900 and goodCalls(1000,
    // 10000) is 9000.
    static bool isGood(int i) { return i % 10 != 0; }
    static int goodCalls(int from, int count)
    {
        int good = 0;
        for (int i = from; i < from + count; ++i)
            good += isGood(i);
        return good;
    }

    // Resets the counters and sends 32 calls; each answer sends the next call, so at most 32 are
    // in flight. With count below 32, send stops early once next reaches end. done() holds when
    // every call is answered.
    void run(int from, int count)
    {
        next = from;
        end = from + count;
        answered = errors = unexpected = 0;
        pending = count;
        for (int i = 0; i < 32; ++i)
            send();
    }
    bool done() const { return answered == pending; }

    int answered = 0;
    int errors = 0;
    int unexpected = 0;

private:
    // Index i targets entry i % 7. A bad call carries one int. Entry 3 gets two strings, entries 4
    // and 6 get none, and the rest get one string. Every 97th index sends the megabyte text in
    // place of the number.
    QDBusMessage message(int i) const
    {
        const EntryService &service = entryServices().at(i % 7);
        QDBusMessage call = QDBusMessage::createMethodCall(service.name, service.path, service.name, service.method);
        const QString text = i % 97 == 0 ? mega : QString::number(i);
        if (!isGood(i))
            call << i;
        else if (i % 7 == 3)
            call << text << text;
        else if (i % 7 != 4 && i % 7 != 6)
            call << text;
        return call;
    }

    void send()
    {
        if (next >= end)
            return;
        const int i = next++;
        // The watcher is parented to the burst, and each one is also deleted after its answer.
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message(i)), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, i, watcher] {
            ++answered;
            if (watcher->isError()) {
                ++errors;
                // A bad call must fail with UnknownMethod; any other error type, an error on a
                // good call, or a bad call that succeeds counts as unexpected.
                if (isGood(i) || watcher->error().type() != QDBusError::UnknownMethod)
                    ++unexpected;
            } else if (!isGood(i)) {
                ++unexpected;
            }
            watcher->deleteLater();
            send();
        });
    }

    // 1 << 20 gives 1048576 characters.
    const QString mega = QString(1 << 20, QLatin1Char('x'));
    int next = 0;
    int end = 0;
    int pending = 0;
};

}

class TestTwUiMeego : public QObject
{
    Q_OBJECT

private:
    // The first UI adapter on the bus, holding every entry name.
    UiServer *first()
    {
        // The server is started at most once; a failed start only warns, so the servingLine
        // comparisons in the callers then fail.
        if (!owner) {
            owner.reset(new UiServer);
            if (!owner->start())
                qWarning() << "the first server did not start:" << owner->startupLines;
        }
        return owner.data();
    }

    // The first UI adapter's process; resetting it ends the process and frees its names.
    QScopedPointer<UiServer> owner;

private Q_SLOTS:
    void calls_data()
    {
        // A call in dbus-send's notation, and the lines the serving process
        // prints for it: the adapter's log, then the UI signal.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");   // empty: an empty reply
        QTest::addColumn<QStringList>("lines");

        // Entries 0 to 2 print a log line before the signal, entries 3 to 6 print the signal only,
        // and an empty string argument is passed through.
        QTest::newRow("showItem") << 0 << QStringList{"string:t-1"} << QString()
                                  << QStringList{"Got showItem message. Id: \"t-1\"", "showFeedItem \"t-1\""};
        QTest::newRow("showItem empty") << 0 << QStringList{"string:"} << QString()
                                        << QStringList{"Got showItem message. Id: \"\"", "showFeedItem \"\""};
        QTest::newRow("openProfileTwitter") << 1 << QStringList{"string:ann"} << QString()
            << QStringList{"Got openProfileTwitter message. Id: \"ann\"", "showProfile \"ann\""};
        QTest::newRow("openProfileTwitter empty") << 1 << QStringList{"string:"} << QString()
            << QStringList{"Got openProfileTwitter message. Id: \"\"", "showProfile \"\""};
        QTest::newRow("openComposeTwitter") << 2 << QStringList{"string:ann"} << QString()
            << QStringList{"Got openComposeTwitter message. Id: \"ann\"", "showCompose \"ann\""};
        QTest::newRow("openComposeTwitter empty") << 2 << QStringList{"string:"} << QString()
            << QStringList{"Got openComposeTwitter message. Id: \"\"", "showCompose \"\""};
        QTest::newRow("showMessage") << 3 << QStringList{"string:ann lee", "string:m-5"} << QString()
                                     << QStringList{"showMessage \"ann lee\" \"m-5\""};
        QTest::newRow("showMessage empty") << 3 << QStringList{"string:", "string:"} << QString()
                                           << QStringList{"showMessage \"\" \"\""};
        QTest::newRow("showDirectMessages") << 4 << QStringList() << QString() << QStringList{"showDirectMessages"};
        QTest::newRow("showMention") << 5 << QStringList{"string:t-9"} << QString()
                                     << QStringList{"showMention \"t-9\""};
        QTest::newRow("showMention empty") << 5 << QStringList{"string:"} << QString()
                                           << QStringList{"showMention \"\""};
        QTest::newRow("showMentions") << 6 << QStringList() << QString() << QStringList{"showMentions"};

        // Calls that match no method: an error for the caller, nothing for the UI.
        const QString unknown = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
        // Wrong argument types, extra arguments or missing arguments all match no method.
        QTest::newRow("showItem int32") << 0 << QStringList{"int32:4"} << unknown << QStringList();
        QTest::newRow("showItem extra") << 0 << QStringList{"string:a", "string:b"} << unknown << QStringList();
        QTest::newRow("showItem none") << 0 << QStringList() << unknown << QStringList();
        QTest::newRow("openProfileTwitter path") << 1 << QStringList{"objpath:/ann"} << unknown << QStringList();
        QTest::newRow("openComposeTwitter extra") << 2 << QStringList{"string:a", "int32:1"} << unknown
                                                  << QStringList();
        QTest::newRow("showMessage one") << 3 << QStringList{"string:a"} << unknown << QStringList();
        QTest::newRow("showMessage int32") << 3 << QStringList{"string:a", "int32:5"} << unknown << QStringList();
        QTest::newRow("showMessage three") << 3 << QStringList{"string:a", "string:b", "string:c"} << unknown
                                           << QStringList();
        QTest::newRow("showDirectMessages extra") << 4 << QStringList{"string:a"} << unknown << QStringList();
        QTest::newRow("showMention int32") << 5 << QStringList{"int32:4"} << unknown << QStringList();
        QTest::newRow("showMentions extra") << 6 << QStringList{"boolean:true"} << unknown << QStringList();
    }

    void calls()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QFETCH(QStringList, lines);
        // Each row requires the shared first server to hold all 7 names.
        QCOMPARE(first()->servingLine, servingLine({}));

        BusCall reply;
        // Passing &reply captures dbus-send's exit code and output alongside the lines the server
        // printed.
        QCOMPARE(first()->linesFor(entry, args, &reply), lines);
        if (error.isEmpty()) {
            QVERIFY2(reply.code == 0, qPrintable(reply.err));
            // dbus-send prints the reply's header and one line per argument: none.
            QCOMPARE(reply.out.trimmed().split(QLatin1Char('\n')).size(), 1);
            QVERIFY(reply.out.startsWith(QLatin1String("method return ")));
        } else {
            // dbus-send exits with 1 when the call returns an error, and its stderr starts with
            // "Error " and the error name.
            QCOMPARE(reply.code, 1);
            QVERIFY2(reply.err.startsWith(QStringLiteral("Error ") + error), qPrintable(reply.err));
        }
    }

    void secondProcessServesNothing()
    {
        QCOMPARE(first()->servingLine, servingLine({}));
        UiServer second;
        QVERIFY2(second.start(), qPrintable(second.startupLines.join('\n')));
        QCOMPARE(second.startupCount(RegisteredAlready), 7);
        QCOMPARE(second.servingLine, servingLine({0, 1, 2, 3, 4, 5, 6}));

        // Calls keep reaching the first process; the second exports none of the objects.
        const QString secondName = uniqueNameOf(second.pid());
        QVERIFY(!secondName.isEmpty());
        for (int row = 0; row < 7; ++row) {
            const EntryService &service = entryServices().at(row);
            QCOMPARE(first()->linesFor(row, sampleArgs(row)).filter(QRegularExpression("^show")),
                     QStringList{sampleSignal(row)});
            const BusCall direct = busCall(service, sampleArgs(row), secondName);
            // A direct call to the second process finds no exported object there.
            QVERIFY2(direct.code == 1 && direct.err.startsWith("Error org.freedesktop.DBus.Error.UnknownObject"),
                     qPrintable(direct.err));
        }
        ::kill(pid_t(second.pid()), SIGTERM);
        QVERIFY(second.process.waitForFinished(10000));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);
        // The second process printed no UI signal line during its whole life.
        QCOMPARE(QString::fromUtf8(second.process.readAll()).split('\n').filter(QRegularExpression("^show")),
                 QStringList());
    }

    void takenNames_data()
    {
        QTest::addColumn<QList<int>>("taken");
        QTest::newRow("none") << QList<int>();
        QTest::newRow("two apart") << QList<int>{1, 4};
        QTest::newRow("first and last") << QList<int>{0, 6};
        QTest::newRow("all but one") << QList<int>{0, 1, 2, 3, 4, 6};
    }

    // Each entry name is decided on its own: names owned by another
    // connection before the adapter starts are skipped, the rest served.
    void takenNames()
    {
        QFETCH(QList<int>, taken);
        // This frees the names the first server held, so this process can claim the chosen rows
        // before a new server starts.
        owner.reset();  // frees the names the first server held
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (int row : taken)
            QVERIFY(bus.registerService(entryServices().at(row).name));
        // The guard releases the claimed names even if a check fails, so later tests find them
        // free.
        auto release = qScopeGuard([&] {
            for (int row : taken)
                bus.unregisterService(entryServices().at(row).name);
        });

        UiServer server;
        QVERIFY2(server.start(), qPrintable(server.startupLines.join('\n')));
        QCOMPARE(server.startupCount(RegisteredAlready), taken.size());
        QCOMPARE(server.servingLine, servingLine(taken));
        for (int row = 0; row < 7; ++row) {
            if (taken.contains(row))
                continue;
            const QStringList lines = server.linesFor(row, sampleArgs(row), nullptr, taken.contains(5) ? 3 : 5);
            QCOMPARE(lines.filter(QRegularExpression("^show")), QStringList{sampleSignal(row)});
        }
    }

    void messageObjects_data()
    {
        // Each message object used directly, without the bus.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("EventFeedMessage") << 0 << "showItem" << QStringList{"t-1"}
                                          << QByteArray(SIGNAL(showFeedItem(QString)))
                                          << QStringList{"Got showItem message. Id: \"t-1\""};
        QTest::newRow("OpenProfileMessage") << 1 << "openProfileTwitter" << QStringList{""}
                                            << QByteArray(SIGNAL(showProfile(QString)))
                                            << QStringList{"Got openProfileTwitter message. Id: \"\""};
        QTest::newRow("OpenComposeMessage") << 2 << "openComposeTwitter" << QStringList{"ann"}
                                            << QByteArray(SIGNAL(showCompose(QString)))
                                            << QStringList{"Got openComposeTwitter message. Id: \"ann\""};
        QTest::newRow("OpenDirectMessage") << 3 << "openMessage" << QStringList{"ann", "m-5"}
                                           << QByteArray(SIGNAL(showMessage(QString,QString))) << QStringList();
        QTest::newRow("OpenDirectMessages") << 4 << "openDirectMessages" << QStringList()
                                            << QByteArray(SIGNAL(showDirectMessages())) << QStringList();
        QTest::newRow("OpenMention") << 5 << "openMention" << QStringList{"t-9"}
                                     << QByteArray(SIGNAL(showMention(QString))) << QStringList();
        QTest::newRow("OpenMentions") << 6 << "openMentions" << QStringList()
                                      << QByteArray(SIGNAL(showMentions())) << QStringList();
    }

    void messageObjects()
    {
        QFETCH(int, entry);
        QFETCH(QString, slot);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, signal);
        QFETCH(QStringList, log);

        // Indexed by entry, in the same order as entryServices; the D-Bus Interface class info
        // check below confirms each pairing.
        const std::function<QObject *()> create[] = {
            [] { return new EventFeedMessage(nullptr); }, [] { return new OpenProfileMessage(nullptr); },
            [] { return new OpenComposeMessage(nullptr); }, [] { return new OpenDirectMessage(nullptr); },
            [] { return new OpenDirectMessages(nullptr); }, [] { return new OpenMention(nullptr); },
            [] { return new OpenMentions(nullptr); }};
        QScopedPointer<QObject> message(create[entry]());
        QCOMPARE(QString::fromLatin1(message->metaObject()->classInfo(
                     message->metaObject()->indexOfClassInfo("D-Bus Interface")).value()),
                 entryServices().at(entry).name);
        // The spy is set up from a SIGNAL() string, so isValid() fails if that signal does not
        // exist on the object.
        QSignalSpy spy(message.data(), signal.constData());
        QVERIFY(spy.isValid());

        // Capture covers only the invocation, so the comparison sees just the objects' own log
        // lines, which only the first three classes produce.
        LogCapture capture;
        bool invoked = false;
        const QByteArray member = slot.toLatin1();
        // The slot is invoked with zero, one or two QString arguments, depending on the row.
        if (args.isEmpty())
            invoked = QMetaObject::invokeMethod(message.data(), member.constData());
        else if (args.size() == 1)
            invoked = QMetaObject::invokeMethod(message.data(), member.constData(), Q_ARG(QString, args.at(0)));
        else
            invoked = QMetaObject::invokeMethod(message.data(), member.constData(), Q_ARG(QString, args.at(0)),
                                                Q_ARG(QString, args.at(1)));
        QVERIFY(invoked);
        QCOMPARE(capture.lines, log);
        QCOMPARE(spy.size(), 1);
        QStringList emitted;
        // The signal's arguments, turned into strings, must equal the ones passed to the slot.
        for (const QVariant &value : spy.first())
            emitted << value.toString();
        QCOMPARE(emitted, args);
    }

    void burst()
    {
        // The burst needs the names free for its own server.
        owner.reset();
        UiServer server(false);
        QVERIFY2(server.start(), qPrintable(server.startupLines.join('\n')));
        QCOMPARE(server.servingLine, servingLine({}));
        int printed = 0;
        // Each printed line is counted; the server is expected to print one line per good call.
        QObject::connect(&server.process, &QProcess::readyReadStandardOutput, [&] {
            printed += int(server.process.readAllStandardOutput().count('\n'));
        });
        CallBurst calls;

        // A warm-up settles the allocator; then 10,000 calls in a burst.
        calls.run(0, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(calls.done(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(printed, CallBurst::goodCalls(0, 1000), 30000);
        const qint64 before = residentKilobytes(server.pid());

        calls.run(1000, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(calls.done(), 120000);
        QCOMPARE(calls.unexpected, 0);
        // Of the 10000 calls, 1000 are bad and must be the only errors.
        QCOMPARE(calls.errors, 10000 - CallBurst::goodCalls(1000, 10000));
        // The lines printed in total must reach goodCalls(0, 11000), which is 9900.
        QTRY_COMPARE_WITH_TIMEOUT(printed, CallBurst::goodCalls(0, 11000), 30000);
        const qint64 after = residentKilobytes(server.pid());
        qInfo("serving process RSS: %lld kB after the warm-up, %lld kB after 10000 more calls", before, after);
        QVERIFY(before > 0 && after > 0);
        // The resident size may grow by less than 16 * 1024 kB, that is 16 MB, across the 10000
        // calls.
        QVERIFY2(after - before < 16 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(after - before)));

        QCOMPARE(server.process.state(), QProcess::Running);
        ::kill(pid_t(server.pid()), SIGTERM);
        QVERIFY(server.process.waitForFinished(10000));
        QCOMPARE(server.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.process.exitCode(), 0);
    }
};

SOCIAL_TEST_MAIN(TestTwUiMeego)

#include "tst_twuimeego.moc"
