/*
 * Starts the Facebook UI adapter as a child process through FbUiServer and checks, over the
 * session bus, what each of its four entry names does: a matching call comes back empty and is
 * relayed as exactly one printed line, a call that matches no method, object or interface gets an
 * error and relays nothing, and introspection agrees with the installed XML description. One
 * adapter, started lazily by first(), serves most tests. secondProcessServesNothing and takenNames
 * start adapters of their own, and takenNames first stops and drops the shared one so that it can
 * take names before an adapter does. The helpers above the class build the exact startup and
 * serving lines expected for a list of taken rows.
 */
#include "fbuiserver.h"
#include "socialtest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QRegularExpression>
#include <QDomDocument>
#include <QFile>
#include <QScopeGuard>
#include <QScopedPointer>

namespace {

// This is a case-sensitive substring that registeredAlreadyLines() uses to pick out, among all the
// startup lines, the adapter's lines about names it found taken.
const QString RegisteredAlready = QStringLiteral("REGISTERED ALREADY");

// The exact debug lines of the adapter for names it finds taken, in its order.
const QStringList RegisteredAlreadyLines = {
    "FbUiMeego REGISTERED ALREADY: com.brask.facebook.eventfeed",
    "FbUiMeego REGISTERED ALREADY com.brask.facebook.openprofilefb",
    "FbUiMeego REGISTERED ALREADY com.brask.facebook.opencomposefb",
    "FbUiMeego REGISTERED ALREADY com.brask.facebook",
};

// Builds the serving line for the rows in \a taken, naming them in the order given. For example,
// {} gives "serving 4 of 4 Facebook entry names", and {1, 2} gives "serving 2 of 4 …; taken by
// another process: " followed by the names of rows 1 and 2, joined by ", ".
QString servingLine(const QList<int> &taken)
{
    QStringList names;
    for (int row : taken)
        names << fbEntries().at(row).name;
    // The count is 4 minus the size of the list, so \a taken must hold distinct rows from 0 to 3.
    // A duplicated row would lower the count twice.
    QString line = QStringLiteral("serving %1 of 4 Facebook entry names").arg(4 - taken.size());
    if (!taken.isEmpty())
        line += QStringLiteral("; taken by another process: ") + names.join(QStringLiteral(", "));
    return line;
}

QStringList registeredAlreadyLines(const QStringList &lines)
{
    return lines.filter(RegisteredAlready);
}

// Picks the fixed lines by row, in the order \a taken lists them. The data rows list their taken
// rows in ascending order, which is the order of RegisteredAlreadyLines.
QStringList expectedRegisteredAlready(const QList<int> &taken)
{
    QStringList lines;
    for (int row : taken)
        lines << RegisteredAlreadyLines.at(row);
    return lines;
}

// The connection of process \a pid on the session bus.
QString uniqueNameOf(qint64 pid)
{
    // Asks the bus for the PID of every unique name, the ones that start with ':', and returns the
    // first name whose PID matches. It returns an empty string when no connection of that process
    // is found.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    for (const QString &name : bus->registeredServiceNames().value())
        if (name.startsWith(QLatin1Char(':')) && bus->servicePid(name).value() == pid)
            return name;
    return QString();
}

// An interface as "name method(arg:type:direction, ...)", from introspection data.
QStringList describeInterfaces(const QString &xml, bool skipStandard)
{
    QDomDocument document;
    // Text that is not XML gives one marker entry instead of an empty list, so a comparison with
    // the expected interfaces fails and shows the marker.
    if (!document.setContent(xml))
        return {QStringLiteral("(not XML)")};
    QStringList result;
    // elementsByTagName also finds <interface> elements nested below the root, not only its direct
    // children.
    const QDomNodeList interfaces = document.documentElement().elementsByTagName(QStringLiteral("interface"));
    for (int i = 0; i < interfaces.size(); ++i) {
        const QDomElement interface = interfaces.at(i).toElement();
        const QString name = interface.attribute(QStringLiteral("name"));
        // Live introspection also lists the standard org.freedesktop.DBus.* interfaces, which the
        // installed file does not declare. Only the live side passes true, so both lists hold the
        // same interfaces.
        if (skipStandard && name.startsWith(QLatin1String("org.freedesktop.DBus.")))
            continue;
        QStringList members;
        // Every child element of the interface becomes a member, tagged with its element name
        // ("method", "signal" and so on). An unexpected signal or property therefore shows up as a
        // difference.
        for (QDomElement member = interface.firstChildElement(); !member.isNull();
             member = member.nextSiblingElement()) {
            QStringList args;
            // Only <arg> children are kept, so annotations and other elements inside a member are
            // ignored.
            for (QDomElement arg = member.firstChildElement(QStringLiteral("arg")); !arg.isNull();
                 arg = arg.nextSiblingElement(QStringLiteral("arg")))
                args << QStringLiteral("%1:%2:%3").arg(arg.attribute(QStringLiteral("name")),
                                                       arg.attribute(QStringLiteral("type")),
                                                       arg.attribute(QStringLiteral("direction")));
            // Example: "method openView(view:s:in, id:s:in)". An arg with no direction attribute
            // gets an empty third field.
            members << QStringLiteral("%1 %2(%3)").arg(member.tagName(), member.attribute(QStringLiteral("name")),
                                                       args.join(QStringLiteral(", ")));
        }
        result << name + QStringLiteral(": ") + members.join(QStringLiteral("; "));
    }
    return result;
}

}

// Holds the shared adapter in owner. Each test function compares its serving line first, so a
// shared adapter that failed to start shows up in every test that uses it.
class TestFbUiMeego : public QObject
{
    Q_OBJECT

private:
    // The first UI adapter on the bus, holding every entry name.
    FbUiServer *first()
    {
        // The adapter is created on first use only. A failed start only warns, and the servingLine
        // comparison in the calling test then fails.
        if (!owner) {
            owner.reset(new FbUiServer);
            if (!owner->start())
                qWarning() << "the first server did not start:" << owner->startupLines;
        }
        return owner.data();
    }

    // Null until first() runs, and null again once takenNames has stopped and reset it.
    QScopedPointer<FbUiServer> owner;

private Q_SLOTS:
    void calls_data()
    {
        // A call from gdbus (arguments in its notation) and the line the serving process prints for it.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("line");

        // Each row pairs an entry index with arguments in gdbus notation and the one line expected
        // from the adapter. The empty rows check that empty strings are quoted, not dropped.
        QTest::newRow("showItem") << 0 << QStringList{"t-1"} << "showFeedItem \"t-1\"";
        QTest::newRow("showItem empty") << 0 << QStringList{""} << "showFeedItem \"\"";
        QTest::newRow("openProfileFacebook") << 1 << QStringList{"ann.lee"} << "showProfile \"ann.lee\"";
        QTest::newRow("openProfileFacebook empty") << 1 << QStringList{""} << "showProfile \"\"";
        QTest::newRow("openComposeMessage") << 2 << QStringList{"c-1"} << "showMessageCompose \"c-1\"";
        QTest::newRow("openComposeMessage empty") << 2 << QStringList{""} << "showMessageCompose \"\"";
        QTest::newRow("openView") << 3 << QStringList{"photos", "p-9"} << "openView \"photos\" \"p-9\"";
        QTest::newRow("openView empty") << 3 << QStringList{"", ""} << "openView \"\" \"\"";
        QTest::newRow("openView id only") << 3 << QStringList{"", "p-9"} << "openView \"\" \"p-9\"";
        // The argument "%1" must come back literally, so the relayed line is not formatted with
        // the call's arguments.
        QTest::newRow("openView view holding %1") << 3 << QStringList{"%1", "p-9"} << "openView \"%1\" \"p-9\"";
    }

    void calls()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, args);
        QFETCH(QString, line);
        // Checks that the shared adapter holds all four names before the call, so that a call
        // reaching no adapter is not mistaken for a relay fault.
        QCOMPARE(first()->servingLine, servingLine({}));

        const PeerReply reply = gdbusCall(fbEntries().at(entry), args);
        QVERIFY2(reply.code == 0, qPrintable(reply.err));
        // gdbus prints "()" for a reply that carries no values.
        QCOMPARE(reply.out.trimmed(), QStringLiteral("()"));
        // The comparison is with exactly one line, so a call that is relayed twice, or one that
        // leaves extra output, fails here.
        QCOMPARE(first()->relayLines(), QStringList{line});
    }

    void oddStrings_data()
    {
        // Exact strings from a Qt peer, no client tool in between, and how the server prints them.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("line");
        QTest::newRow("quotes and backslash") << 0 << QStringList{"say \"hi\" \\o/"}
                                              << "showFeedItem \"say \\\"hi\\\" \\\\o/\"";
        QTest::newRow("control characters") << 2 << QStringList{QStringLiteral("a\nb\tc\x01")}
                                            << "showMessageCompose \"a\\nb\\tc\\x01\"";
        QTest::newRow("non-ASCII") << 1 << QStringList{QStringLiteral("Zoë 山田 🙂")}
                                   << QStringLiteral("showProfile \"Zoë 山田 🙂\"");
        QTest::newRow("GVariant text") << 3 << QStringList{"('a', 'b')", "@s ''"}
                                       << "openView \"('a', 'b')\" \"@s ''\"";
        // 1 << 20 gives 1048576 'm' characters, sent as the view argument and expected back
        // unaltered inside the quotes.
        const QString mega(1 << 20, QLatin1Char('m'));
        QTest::newRow("a megabyte") << 3 << QStringList{mega, "x"}
                                    << QStringLiteral("openView \"%1\" \"x\"").arg(mega);
    }

    void oddStrings()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, args);
        QFETCH(QString, line);
        const FbEntry &service = fbEntries().at(entry);
        QCOMPARE(first()->servingLine, servingLine({}));

        // The interface name is the bus name itself, and the object path comes from the entry.
        QDBusMessage call = QDBusMessage::createMethodCall(service.name, service.path, service.name, service.method);
        for (const QString &arg : args)
            call << arg;
        // Waits up to 30000 ms for the reply, to leave room for the megabyte row.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        // The method returns nothing, so the reply must carry no arguments.
        QCOMPARE(reply.arguments(), QVariantList());
        QCOMPARE(first()->relayLines(), QStringList{line});
    }

    void badInput_data()
    {
        // Calls that match no method, sent as they are by dbus-send: an error for the caller,
        // nothing for the UI, and the server answers on.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        const QString unknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
        QTest::newRow("showItem int32") << 0 << "" << QStringList{"int32:4"} << unknownMethod;
        QTest::newRow("showItem none") << 0 << "" << QStringList() << unknownMethod;
        QTest::newRow("showItem two") << 0 << "" << QStringList{"string:a", "string:b"} << unknownMethod;
        QTest::newRow("openProfileFacebook path") << 1 << "" << QStringList{"objpath:/ann"} << unknownMethod;
        QTest::newRow("openComposeMessage bool") << 2 << "" << QStringList{"boolean:true"} << unknownMethod;
        QTest::newRow("openComposeMessage array") << 2 << "" << QStringList{"array:string:a,b"} << unknownMethod;
        QTest::newRow("openView one") << 3 << "" << QStringList{"string:a"} << unknownMethod;
        QTest::newRow("openView string int32") << 3 << "" << QStringList{"string:a", "int32:5"} << unknownMethod;
        QTest::newRow("openView three") << 3 << "" << QStringList{"string:a", "string:b", "string:c"}
                                        << unknownMethod;
        // The Twitter library's name for it, and the name of the signal it becomes.
        QTest::newRow("openComposeFacebook") << 2 << "openComposeFacebook" << QStringList{"string:a"}
                                             << unknownMethod;
        QTest::newRow("showMessageCompose") << 2 << "showMessageCompose" << QStringList{"string:a"}
                                            << unknownMethod;
        QTest::newRow("showItem on openView") << 3 << "showItem" << QStringList{"string:a"} << unknownMethod;
    }

    void badInput()
    {
        QFETCH(int, entry);
        QFETCH(QString, member);
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QCOMPARE(first()->servingLine, servingLine({}));

        const PeerReply reply = dbusSend(fbEntries().at(entry), args, member);
        // dbus-send exits with 1 when it gets an error reply and prints "Error " followed by the
        // error name, which the next line matches.
        QCOMPARE(reply.code, 1);
        QVERIFY2(reply.err.startsWith(QStringLiteral("Error ") + error), qPrintable(reply.err));
        QCOMPARE(first()->relayLines(), QStringList());
    }

    void wrongObjectOrInterface()
    {
        QCOMPARE(first()->servingLine, servingLine({}));
        const FbEntry &compose = fbEntries().at(2);
        // "/Compose" is not the entry's object path, so the bus connection reports an unknown
        // object.
        PeerReply reply = runPeer("dbus-send", {"--session", "--print-reply", "--dest=" + compose.name, "/Compose",
                                                compose.name + ".openComposeMessage", "string:a"});
        QCOMPARE(reply.code, 1);
        QVERIFY2(reply.err.startsWith("Error org.freedesktop.DBus.Error.UnknownObject"), qPrintable(reply.err));
        // The objects share the connection, each keeps to its own interface.
        reply = runPeer("dbus-send", {"--session", "--print-reply", "--dest=" + compose.name,
                                      fbEntries().at(0).path, compose.name + ".openComposeMessage", "string:a"});
        QCOMPARE(reply.code, 1);
        QVERIFY2(reply.err.startsWith("Error org.freedesktop.DBus.Error.UnknownInterface"), qPrintable(reply.err));
        QCOMPARE(first()->relayLines(), QStringList());
    }

    void introspection_data()
    {
        QTest::addColumn<int>("entry");
        // Each row is named after its bus name, so a failure names the entry.
        for (int row = 0; row < 4; ++row)
            QTest::newRow(qPrintable(fbEntries().at(row).name)) << row;
    }

    // Each object shows its interface exactly as the installed description declares it.
    void introspection()
    {
        QFETCH(int, entry);
        const FbEntry &service = fbEntries().at(entry);
        QCOMPARE(first()->servingLine, servingLine({}));

        // DBUS_INTERFACES_DIR comes from the build. The file is named after the bus name plus
        // ".xml".
        QFile description(QStringLiteral(DBUS_INTERFACES_DIR "/") + service.name + QStringLiteral(".xml"));
        QVERIFY2(description.open(QIODevice::ReadOnly), qPrintable(description.fileName()));
        const QStringList declared = describeInterfaces(QString::fromUtf8(description.readAll()), false);
        // The file must declare a single method: entry 3 takes view and id, and every other entry
        // takes a single id, all as input strings.
        QCOMPARE(declared, QStringList{QStringLiteral("%1: method %2(%3)")
                                           .arg(service.name, service.method,
                                                entry == 3 ? "view:s:in, id:s:in" : "id:s:in")});

        const PeerReply reply = runPeer("gdbus", {"introspect", "--session", "--xml", "--dest", service.name,
                                                  "--object-path", service.path});
        QVERIFY2(reply.code == 0, qPrintable(reply.err));
        // The live description must equal the installed one once the standard interfaces are
        // dropped.
        QCOMPARE(describeInterfaces(reply.out, true), declared);
    }

    void secondProcessServesNothing()
    {
        QCOMPARE(first()->servingLine, servingLine({}));
        FbUiServer second;
        // The second adapter must start and keep running even though the first adapter owns every
        // name.
        QVERIFY2(second.start(), qPrintable(second.startupLines.join('\n')));
        QCOMPARE(registeredAlreadyLines(second.startupLines), RegisteredAlreadyLines);
        // All four rows are taken, so the expected line is "serving 0 of 4 …" with all four names
        // listed.
        QCOMPARE(second.servingLine, servingLine({0, 1, 2, 3}));

        // Calls keep reaching the first process; the second exports none of the objects.
        const QString secondName = uniqueNameOf(second.pid());
        QVERIFY(!secondName.isEmpty());
        for (int row = 0; row < 4; ++row) {
            const FbEntry &service = fbEntries().at(row);
            QCOMPARE(gdbusCall(service, sampleArgs(row)).code, 0);
            QCOMPARE(first()->relayLines(), QStringList{sampleLine(row)});
            // A call sent to the second connection finds no exported object there, which the error
            // name shows.
            const PeerReply direct = gdbusCall(service, sampleArgs(row), secondName);
            QCOMPARE(direct.code, 1);
            QVERIFY2(direct.err.contains("org.freedesktop.DBus.Error.UnknownObject"), qPrintable(direct.err));
        }
        QVERIFY(second.stop());
        QStringList secondLines;
        // Gathers what readLine(0) returns until it gives a null string, after the second adapter
        // has stopped.
        for (QString line = second.readLine(0); !line.isNull(); line = second.readLine(0))
            secondLines << line;
        // No line starting with "show" or "openView" may appear, so the second adapter relayed
        // none of the calls.
        QCOMPARE(secondLines.filter(QRegularExpression("^(show|openView)")), QStringList());
    }

    void takenNames_data()
    {
        QTest::addColumn<QList<int>>("taken");
        QTest::newRow("com.brask.facebook") << QList<int>{3};
        QTest::newRow("eventfeed") << QList<int>{0};
        QTest::newRow("profile and compose") << QList<int>{1, 2};
    }

    // Each entry name is decided on its own: names owned by another
    // connection before the adapter starts are skipped, the rest served.
    void takenNames()
    {
        QFETCH(QList<int>, taken);
        // Stops the shared adapter if one exists and drops it. The names it held are free before
        // this test claims some of them itself.
        QVERIFY(!owner || owner->stop());  // frees the names the first server held
        owner.reset();
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (int row : taken)
            QVERIFY(bus.registerService(fbEntries().at(row).name));
        // The scope guard runs on every exit from this function, including a failed QVERIFY, so
        // taken names never stay with this test process.
        auto release = qScopeGuard([&] {
            for (int row : taken)
                bus.unregisterService(fbEntries().at(row).name);
        });

        FbUiServer server;
        QVERIFY2(server.start(), qPrintable(server.startupLines.join('\n')));
        QCOMPARE(registeredAlreadyLines(server.startupLines), expectedRegisteredAlready(taken));
        QCOMPARE(server.servingLine, servingLine(taken));
        // marker is the lowest row not taken: {3} gives 0, {0} gives 1, {1, 2} gives 0. The same
        // value goes to every relayLines() call in the loop below.
        int marker = 0;
        while (taken.contains(marker))
            ++marker;
        for (int row = 0; row < 4; ++row) {
            if (taken.contains(row))
                continue;
            const FbEntry &service = fbEntries().at(row);
            const PeerReply reply = gdbusCall(service, sampleArgs(row));
            QVERIFY2(reply.code == 0, qPrintable(reply.err));
            // Each free entry must relay exactly the sample line for its own row.
            QCOMPARE(server.relayLines(marker), QStringList{sampleLine(row)});
        }
        QVERIFY(server.stop());
    }

    void cleanupTestCase()
    {
        // After all that, the first server still runs and ends cleanly.
        if (owner)
            QVERIFY(owner->stop());
    }
};

SOCIAL_TEST_MAIN(TestFbUiMeego)

#include "tst_fbuimeego.moc"
