// The UI adapter of one library (LIBRARY_TWITTER or LIBRARY_FACEBOOK; the
// source is built once per library), served by "socialctl <library> serve"
// in a process of its own and called by other processes: gdbus, dbus-send
// and this test. What differs between the libraries is in entrytable.cpp.

#include "entryserver.h"
#include "entrytable.h"
#include "residentmemory.h"
#include "socialtest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDomDocument>
#include <QFile>
#include <QMetaClassInfo>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QSignalSpy>

// Under AddressSanitizer freed memory waits in a quarantine of up to 256 MB before it is reused, so a
// process's size says nothing about its own growth there; LeakSanitizer checks the leaks instead.
#if defined(__SANITIZE_ADDRESS__)
#define SOCIAL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOCIAL_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

const EntryLibrary &library()
{
    return entryLibrary();
}

const QVector<EntryRow> &rows()
{
    return entryLibrary().rows;
}

// The first row whose method takes \a params arguments.
int firstRowWith(int params)
{
    for (int row = 0; row < rows().size(); ++row)
        if (rows().at(row).params.size() == params)
            return row;
    return -1;
}

// \a args in dbus-send's notation.
QStringList typed(const QStringList &args)
{
    QStringList result;
    for (const QString &arg : args)
        result << QStringLiteral("string:") + arg;
    return result;
}

// An interface as "name: method m(arg:type:direction, ...)", from introspection data.
QStringList describeInterfaces(const QString &xml, bool skipStandard)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return {QStringLiteral("(not XML)")};
    QStringList result;
    const QDomNodeList interfaces = document.documentElement().elementsByTagName(QStringLiteral("interface"));
    for (int i = 0; i < interfaces.size(); ++i) {
        const QDomElement interface = interfaces.at(i).toElement();
        const QString name = interface.attribute(QStringLiteral("name"));
        if (skipStandard && name.startsWith(QLatin1String("org.freedesktop.DBus.")))
            continue;
        QStringList members;
        for (QDomElement member = interface.firstChildElement(); !member.isNull();
             member = member.nextSiblingElement()) {
            QStringList args;
            for (QDomElement arg = member.firstChildElement(QStringLiteral("arg")); !arg.isNull();
                 arg = arg.nextSiblingElement(QStringLiteral("arg")))
                args << QStringLiteral("%1:%2:%3").arg(arg.attribute(QStringLiteral("name")),
                                                       arg.attribute(QStringLiteral("type")),
                                                       arg.attribute(QStringLiteral("direction")));
            members << QStringLiteral("%1 %2(%3)").arg(member.tagName(), member.attribute(QStringLiteral("name")),
                                                       args.join(QStringLiteral(", ")));
        }
        result << name + QStringLiteral(": ") + members.join(QStringLiteral("; "));
    }
    return result;
}

// Debug output of this process while it lives.
class LogCapture
{
public:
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
    static bool isGood(int i) { return i % 10 != 0; }
    static int goodCalls(int from, int count)
    {
        int good = 0;
        for (int i = from; i < from + count; ++i)
            good += isGood(i);
        return good;
    }

    void run(int from, int count)
    {
        next = from;
        end = from + count;
        answered = errors = unexpected = 0;
        firstUnexpected.clear();
        pending = count;
        for (int i = 0; i < 32; ++i)
            send();
    }
    bool done() const { return answered == pending; }

    int answered = 0;
    int errors = 0;
    int unexpected = 0;
    // What the first unexpected answer was, for the failure message.
    QString firstUnexpected;

private:
    QDBusMessage message(int i) const
    {
        const EntryRow &row = rows().at(i % rows().size());
        QDBusMessage call = QDBusMessage::createMethodCall(row.name, row.path, row.name, row.method);
        const QString text = i % 97 == 0 ? mega : QString::number(i);
        if (!isGood(i)) {
            call << i;
        } else {
            for (int param = 0; param < row.params.size(); ++param)
                call << text;
        }
        return call;
    }

    void send()
    {
        if (next >= end)
            return;
        const int i = next++;
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message(i)), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, i, watcher] {
            ++answered;
            bool expected = isGood(i);
            if (watcher->isError()) {
                ++errors;
                expected = !isGood(i) && watcher->error().type() == QDBusError::UnknownMethod;
            }
            if (!expected && ++unexpected == 1) {
                firstUnexpected = QStringLiteral("call %1 (%2, %3): %4 %5")
                                      .arg(i)
                                      .arg(rows().at(i % rows().size()).method)
                                      .arg(isGood(i) ? "good" : "bad argument")
                                      .arg(watcher->error().name(), watcher->error().message());
            }
            watcher->deleteLater();
            send();
        });
    }

    const QString mega = QString(1 << 20, QLatin1Char('x'));
    int next = 0;
    int end = 0;
    int pending = 0;
};

}

class TestUiMeego : public QObject
{
    Q_OBJECT

private:
    // The first UI adapter on the bus, holding every entry name.
    EntryServer *first()
    {
        if (!owner) {
            owner.reset(new EntryServer);
            if (!owner->start())
                qWarning() << "the first server did not start:" << owner->startupLines;
        }
        return owner.data();
    }

    // Ends the first server, which must end cleanly, to free its names.
    bool stopFirst()
    {
        const bool stopped = !owner || owner->stop();
        owner.reset();
        return stopped;
    }

    QScopedPointer<EntryServer> owner;

private Q_SLOTS:
    void calls_data()
    {
        // A call from gdbus (arguments in its notation, all strings here) or dbus-send, and the lines the
        // serving process prints for it: the message object's log line, where it has one, and the UI signal.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("viaDbusSend");
        for (int entry = 0; entry < rows().size(); ++entry) {
            const EntryRow &row = rows().at(entry);
            const QStringList sample = row.sampleArgs();
            QTest::newRow(qPrintable(row.method)) << entry << sample << false;
            QTest::newRow(qPrintable(row.method + " dbus-send")) << entry << sample << true;
            if (sample.isEmpty())
                continue;
            QStringList empty;
            for (int i = 0; i < sample.size(); ++i)
                empty << QString();
            QTest::newRow(qPrintable(row.method + " empty")) << entry << empty << false;
            // The log line is filled in one pass: an argument holding "%1" is not filled in again.
            QStringList percent = sample;
            percent[0] = QStringLiteral("%1");
            QTest::newRow(qPrintable(row.method + " holding %1")) << entry << percent << false;
            if (sample.size() == 2)
                QTest::newRow(qPrintable(row.method + " first empty")) << entry << QStringList{QString(), sample.at(1)}
                                                                       << false;
        }
    }

    void calls()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, args);
        QFETCH(bool, viaDbusSend);
        const EntryRow &row = rows().at(entry);
        QCOMPARE(first()->servingLine, library().servingLine({}));

        if (viaDbusSend) {
            const ProgramRun reply = dbusSend(row, typed(args));
            QVERIFY2(reply.code == 0, qPrintable(reply.err));
            // dbus-send prints the reply's header and one line per argument: none.
            QCOMPARE(reply.out.trimmed().split(QLatin1Char('\n')).size(), 1);
            QVERIFY(reply.out.startsWith(QLatin1String("method return ")));
        } else {
            const ProgramRun reply = gdbusCall(row, args);
            QVERIFY2(reply.code == 0, qPrintable(reply.err));
            QCOMPARE(reply.out.trimmed(), QStringLiteral("()"));
        }
        QCOMPARE(first()->linesUntilMarker(library().markerRow()), row.callLines(args));
    }

    void oddStrings_data()
    {
        // Exact strings from a Qt peer, no client tool in between, and how the server prints them.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("printed");
        const int one = firstRowWith(1);
        const int two = firstRowWith(2);
        QTest::newRow("quotes and backslash") << one << QStringList{"say \"hi\" \\o/"}
                                              << QStringList{"say \\\"hi\\\" \\\\o/"};
        QTest::newRow("control characters") << one << QStringList{QStringLiteral("a\nb\tc\x01")}
                                            << QStringList{"a\\nb\\tc\\x01"};
        QTest::newRow("non-ASCII") << one << QStringList{QStringLiteral("Zoë 山田 🙂")}
                                   << QStringList{QStringLiteral("Zoë 山田 🙂")};
        QTest::newRow("GVariant text") << two << QStringList{"('a', 'b')", "@s ''"}
                                       << QStringList{"('a', 'b')", "@s ''"};
        const QString mega(1 << 20, QLatin1Char('m'));
        QTest::newRow("a megabyte") << two << QStringList{mega, "x"} << QStringList{mega, "x"};
    }

    void oddStrings()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, args);
        QFETCH(QStringList, printed);
        const EntryRow &row = rows().at(entry);
        QCOMPARE(first()->servingLine, library().servingLine({}));

        QDBusMessage call = QDBusMessage::createMethodCall(row.name, row.path, row.name, row.method);
        for (const QString &arg : args)
            call << arg;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QCOMPARE(reply.arguments(), QVariantList());
        QStringList relayed;
        for (const QString &line : first()->linesUntilMarker(library().markerRow()))
            if (library().isRelayLine(line))
                relayed << line;
        QCOMPARE(relayed, QStringList{row.relayLine(printed)});
    }

    void badInput_data()
    {
        // Calls that match no method, sent as they are by dbus-send: an error for the caller, nothing for
        // the UI, and the server answers on.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("member");  // empty: the row's method
        QTest::addColumn<QStringList>("args");
        for (int entry = 0; entry < rows().size(); ++entry) {
            const EntryRow &row = rows().at(entry);
            const QStringList strings = typed(row.sampleArgs());
            const QString method = row.method;
            if (strings.isEmpty()) {
                QTest::newRow(qPrintable(method + " int32")) << entry << QString() << QStringList{"int32:4"};
            } else {
                const QStringList rest = strings.mid(1);
                QTest::newRow(qPrintable(method + " int32")) << entry << QString() << QStringList{"int32:4"} + rest;
                QTest::newRow(qPrintable(method + " path")) << entry << QString()
                                                            << QStringList{"objpath:/ann"} + rest;
                QTest::newRow(qPrintable(method + " array")) << entry << QString()
                                                             << QStringList{"array:string:a,b"} + rest;
                QTest::newRow(qPrintable(method + " one short")) << entry << QString() << rest;
            }
            QTest::newRow(qPrintable(method + " one more")) << entry << QString() << strings + QStringList{"string:x"};
            // Names of the way a call goes inside the process are not methods on the bus.
            if (row.signal != method)
                QTest::newRow(qPrintable(row.signal + " on " + method)) << entry << row.signal << strings;
            if (row.slot != method && row.slot != row.signal)
                QTest::newRow(qPrintable(row.slot + " on " + method)) << entry << QString::fromLatin1(row.slot)
                                                                      << strings;
            // Each object keeps to its own method.
            const EntryRow &next = rows().at((entry + 1) % rows().size());
            QTest::newRow(qPrintable(next.method + " on " + method)) << entry << next.method
                                                                     << typed(next.sampleArgs());
        }
    }

    void badInput()
    {
        QFETCH(int, entry);
        QFETCH(QString, member);
        QFETCH(QStringList, args);
        QCOMPARE(first()->servingLine, library().servingLine({}));

        const ProgramRun reply = dbusSend(rows().at(entry), args, member);
        QCOMPARE(reply.code, 1);
        QVERIFY2(reply.err.startsWith(QLatin1String("Error org.freedesktop.DBus.Error.UnknownMethod")),
                 qPrintable(reply.err));
        QCOMPARE(first()->linesUntilMarker(library().markerRow()), QStringList());
    }

    void wrongObjectOrInterface_data()
    {
        QTest::addColumn<int>("entry");
        for (int entry = 0; entry < rows().size(); ++entry)
            QTest::newRow(qPrintable(rows().at(entry).name)) << entry;
    }

    void wrongObjectOrInterface()
    {
        QFETCH(int, entry);
        const EntryRow &row = rows().at(entry);
        const EntryRow &next = rows().at((entry + 1) % rows().size());
        QCOMPARE(first()->servingLine, library().servingLine({}));

        ProgramRun reply = dbusSend(row, typed(row.sampleArgs()), QString(), QStringLiteral("/NoSuchObject"));
        QCOMPARE(reply.code, 1);
        QVERIFY2(reply.err.startsWith("Error org.freedesktop.DBus.Error.UnknownObject"), qPrintable(reply.err));
        // The objects share a connection, and each keeps to its own interface.
        reply = dbusSend(row, typed(row.sampleArgs()), QString(), next.path);
        QCOMPARE(reply.code, 1);
        QVERIFY2(reply.err.startsWith("Error org.freedesktop.DBus.Error.UnknownInterface"), qPrintable(reply.err));
        QCOMPARE(first()->linesUntilMarker(library().markerRow()), QStringList());
    }

    void introspection_data()
    {
        QTest::addColumn<int>("entry");
        for (int entry = 0; entry < rows().size(); ++entry)
            QTest::newRow(qPrintable(rows().at(entry).name)) << entry;
    }

    // Each object shows its interface exactly as the installed description declares it.
    void introspection()
    {
        QFETCH(int, entry);
        const EntryRow &row = rows().at(entry);
        QCOMPARE(first()->servingLine, library().servingLine({}));

        QFile description(QStringLiteral(DBUS_INTERFACES_DIR "/") + row.name + QStringLiteral(".xml"));
        QVERIFY2(description.open(QIODevice::ReadOnly), qPrintable(description.fileName()));
        const QStringList declared = describeInterfaces(QString::fromUtf8(description.readAll()), false);
        QStringList args;
        for (const QString &param : row.params)
            args << param + QStringLiteral(":s:in");
        QCOMPARE(declared, QStringList{QStringLiteral("%1: method %2(%3)")
                                           .arg(row.name, row.method, args.join(QStringLiteral(", ")))});

        const ProgramRun reply = ProgramRun::of("gdbus", {"introspect", "--session", "--xml", "--dest", row.name,
                                                          "--object-path", row.path});
        QVERIFY2(reply.code == 0, qPrintable(reply.err));
        QCOMPARE(describeInterfaces(reply.out, true), declared);
    }

    void messageObjects_data()
    {
        QTest::addColumn<int>("entry");
        for (int entry = 0; entry < rows().size(); ++entry)
            QTest::newRow(rows().at(entry).slot.constData()) << entry;
    }

    // Each message object used directly, without the bus: its slot logs as a call on the bus does and emits.
    void messageObjects()
    {
        QFETCH(int, entry);
        const EntryRow &row = rows().at(entry);
        QScopedPointer<QObject> message(row.create());
        const QMetaObject *meta = message->metaObject();
        QCOMPARE(QString::fromLatin1(meta->classInfo(meta->indexOfClassInfo("D-Bus Interface")).value()), row.name);
        QSignalSpy spy(message.data(), row.messageSignal.constData());
        QVERIFY(spy.isValid());

        const QStringList args = row.sampleArgs();
        LogCapture capture;
        bool invoked = false;
        if (args.isEmpty())
            invoked = QMetaObject::invokeMethod(message.data(), row.slot.constData());
        else if (args.size() == 1)
            invoked = QMetaObject::invokeMethod(message.data(), row.slot.constData(), Q_ARG(QString, args.at(0)));
        else
            invoked = QMetaObject::invokeMethod(message.data(), row.slot.constData(), Q_ARG(QString, args.at(0)),
                                                Q_ARG(QString, args.at(1)));
        QVERIFY(invoked);
        QCOMPARE(capture.lines, row.logLines(args));
        QCOMPARE(spy.size(), 1);
        QStringList emitted;
        for (const QVariant &value : spy.first())
            emitted << value.toString();
        QCOMPARE(emitted, args);
    }

    // A second process finds every name owned by the first: it says so and ends, before any adapter is
    // made, so that nothing of it could answer a call.
    void secondProcessFailsAtOnce()
    {
        QCOMPARE(first()->servingLine, library().servingLine({}));
        EntryServer second;
        QVERIFY(second.launch());
        QVERIFY(second.process.waitForFinished(10000));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 3);
        QCOMPARE(second.readLine(0), QStringLiteral("socialctl: %1 serve: another process owns every %2; "
                                                    "--wait waits for one to come free")
                                         .arg(library().command, library().names.chopped(1)));
        QCOMPARE(second.readLine(0), QString());
    }

    // Asked to wait, a second process serves nothing while the first lives: calls keep reaching the first,
    // and none of the second's connections exports the objects. Once the first ends, the second takes
    // every name and answers.
    void secondProcessWaits()
    {
        QCOMPARE(first()->servingLine, library().servingLine({}));
        EntryServer second(true, {QStringLiteral("--wait")});
        QVERIFY(second.launch());
        QCOMPARE(second.readLine(), QStringLiteral("waiting: another process owns every %1")
                                        .arg(library().names.chopped(1)));

        const QStringList secondNames = uniqueNamesOf(second.pid());
        QVERIFY(!secondNames.isEmpty());
        for (const EntryRow &row : rows()) {
            QCOMPARE(gdbusCall(row, row.sampleArgs()).code, 0);
            QCOMPARE(first()->linesUntilMarker(library().markerRow()), row.callLines(row.sampleArgs()));
            for (const QString &name : secondNames) {
                const ProgramRun direct = gdbusCall(row, row.sampleArgs(), name);
                QCOMPARE(direct.code, 1);
                QVERIFY2(direct.err.contains("org.freedesktop.DBus.Error.UnknownObject")
                             || direct.err.contains("org.freedesktop.DBus.Error.UnknownMethod"),
                         qPrintable(direct.err));
            }
        }
        QCOMPARE(second.readLine(0), QString());

        QVERIFY(stopFirst());
        QVERIFY2(second.waitForServing(), qPrintable(second.startupLines.join('\n')));
        QCOMPARE(second.startupLines.filter(QStringLiteral("REGISTER")), QStringList());
        QCOMPARE(second.servingLine, library().servingLine({}));
        for (const EntryRow &row : rows()) {
            QCOMPARE(gdbusCall(row, row.sampleArgs()).code, 0);
            QCOMPARE(second.linesUntilMarker(library().markerRow()), row.callLines(row.sampleArgs()));
        }
        QVERIFY(second.stop());
    }

    void takenNames_data()
    {
        QTest::addColumn<QList<int>>("taken");
        const int last = rows().size() - 1;
        QList<int> allButOne = library().allRows();
        allButOne.removeAll(last - 1);
        QTest::newRow("none") << QList<int>();
        QTest::newRow("first") << QList<int>{0};
        QTest::newRow("last") << QList<int>{last};
        QTest::newRow("two in the middle") << QList<int>{1, 2};
        QTest::newRow("all but one") << allButOne;
    }

    // Each entry name is decided on its own: names owned by another
    // connection before the adapter starts are skipped, the rest served.
    void takenNames()
    {
        QFETCH(QList<int>, taken);
        QVERIFY(stopFirst());
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (int row : taken)
            QVERIFY(bus.registerService(rows().at(row).name));
        auto release = qScopeGuard([&] {
            for (int row : taken)
                bus.unregisterService(rows().at(row).name);
        });

        EntryServer server;
        QVERIFY2(server.start(), qPrintable(server.startupLines.join('\n')));
        QCOMPARE(server.startupLines.filter(QStringLiteral("REGISTER")), library().registeredAlreadyLines(taken));
        QCOMPARE(server.servingLine, library().servingLine(taken));
        for (int entry = 0; entry < rows().size(); ++entry) {
            if (taken.contains(entry))
                continue;
            const EntryRow &row = rows().at(entry);
            const ProgramRun reply = gdbusCall(row, row.sampleArgs());
            QVERIFY2(reply.code == 0, qPrintable(reply.err));
            QCOMPARE(server.linesUntilMarker(library().markerRow(taken)), row.callLines(row.sampleArgs()));
        }
        QVERIFY(server.stop());
    }

    // Many calls, good and bad, some of a megabyte: all answered, each good one relayed, and the serving
    // process does not grow with them.
    void burst()
    {
        QVERIFY(stopFirst());
        EntryServer server(false);
        QVERIFY2(server.start(), qPrintable(server.startupLines.join('\n')));
        QCOMPARE(server.servingLine, library().servingLine({}));
        int printed = 0;
        const auto countPrinted = [&] { return printed += server.skipLines(); };
        CallBurst calls;
        // A call that failed (a timeout on a loaded machine) would otherwise show only as a missing line; the
        // failure says which call, and what the server said meanwhile.
        const auto failure = [&] {
            return QStringLiteral("%1\nthe server %2; its standard error: %3")
                .arg(calls.firstUnexpected,
                     server.process.state() == QProcess::Running ? QStringLiteral("runs")
                                                                   : QStringLiteral("has ended"),
                     server.errorOutput());
        };

        // A warm-up settles the allocator; then 10,000 calls in a burst.
        calls.run(0, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(calls.done(), 60000);
        QVERIFY2(calls.unexpected == 0, qPrintable(failure()));
        QTRY_COMPARE_WITH_TIMEOUT(countPrinted(), CallBurst::goodCalls(0, 1000), 30000);
        const qint64 before = ResidentMemory::kilobytes(server.pid());

        calls.run(1000, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(calls.done(), 120000);
        QVERIFY2(calls.unexpected == 0, qPrintable(failure()));
        QCOMPARE(calls.errors, 10000 - CallBurst::goodCalls(1000, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(countPrinted(), CallBurst::goodCalls(0, 11000), 30000);
        const qint64 after = ResidentMemory::kilobytes(server.pid());
#ifdef SOCIAL_ADDRESS_SANITIZER
        QVERIFY(server.stop());
        QSKIP("the serving process's size under AddressSanitizer is its quarantine of freed memory; the burst "
              "was answered and relayed, and LeakSanitizer checks the process for leaks as it ends");
#endif
        qInfo("serving process RSS: %lld kB after the warm-up, %lld kB after 10000 more calls", before, after);
        QVERIFY(before > 0 && after > 0);
        QVERIFY2(after - before < 16 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(after - before)));

        QVERIFY(server.stop());
    }
};

SOCIAL_TEST_MAIN(TestUiMeego)

#include "tst_uimeego.moc"
