// Another process may take an entry name after the UI adapter has asked
// whether it is taken and before the adapter claims it. This test program's
// bus refuses the question (NameHasOwner), which the adapter counts as "not
// taken", so every name another connection holds is lost exactly in that
// window: the claim (RequestName) is the first the adapter learns of it.
// Built once per library (LIBRARY_TWITTER or LIBRARY_FACEBOOK).

#include "entryserver.h"
#include "entrytable.h"
#include "sandbox.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QScopeGuard>
#include <QTest>

#include <cstdio>

class TestUiClaimRace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Without the refusal this would test nothing but the ordinary taken name.
        const QDBusReply<bool> asked =
            QDBusConnection::sessionBus().interface()->isServiceRegistered(entryLibrary().rows.first().name);
        QVERIFY(!asked.isValid());
        QCOMPARE(asked.error().type(), QDBusError::AccessDenied);
    }

    void nameTakenBeforeClaim_data()
    {
        QTest::addColumn<QList<int>>("taken");
        // The row given up while "serve --wait" waits for one; -1: none, and no --wait.
        QTest::addColumn<int>("freed");
        const QList<int> all = entryLibrary().allRows();
        QTest::newRow("none") << QList<int>() << -1;
        QTest::newRow("two") << QList<int>{1, all.last()} << -1;
        // Every name but the one given up is lost in the window.
        QTest::newRow("all, then the first given up") << all << 0;
    }

    void nameTakenBeforeClaim()
    {
        QFETCH(QList<int>, taken);
        QFETCH(int, freed);
        const EntryLibrary &library = entryLibrary();
        QDBusConnection bus = QDBusConnection::sessionBus();
        QList<int> held = taken;
        for (int row : held)
            QVERIFY(bus.registerService(library.rows.at(row).name));
        auto release = qScopeGuard([&] {
            for (int row : held)
                bus.unregisterService(library.rows.at(row).name);
        });

        // The adapter runs in a process of its own: giving up on a lost name would end it.
        EntryServer server(true, freed < 0 ? QStringList() : QStringList{QStringLiteral("--wait")});
        QVERIFY(server.launch());
        if (freed >= 0) {
            QCOMPARE(server.readLine(), QStringLiteral("waiting: another process owns every %1")
                                            .arg(library.names.chopped(1)));
            QVERIFY(bus.unregisterService(library.rows.at(freed).name));
            held.removeAll(freed);
        }
        QVERIFY2(server.waitForServing(), qPrintable(server.startupLines.join('\n')));
        QCOMPARE(server.startupLines.filter(QStringLiteral("REGISTER")), library.registeredAlreadyLines(held));
        QCOMPARE(server.servingLine, library.servingLine(held));

        // The free names are served.
        for (int entry = 0; entry < library.rows.size(); ++entry) {
            if (held.contains(entry))
                continue;
            const EntryRow &row = library.rows.at(entry);
            const ProgramRun reply = gdbusCall(row, row.sampleArgs());
            QVERIFY2(reply.code == 0, qPrintable(reply.err));
            QCOMPARE(server.linesUntilMarker(library.markerRow(held)), row.callLines(row.sampleArgs()));
        }
        QVERIFY(server.stop());
    }

    // Every name owned by another process before serve starts: it tells by the owners, not by the
    // question this bus refuses, and fails at once in one line instead of serving nothing.
    void everyNameTaken()
    {
        const EntryLibrary &library = entryLibrary();
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (const EntryRow &row : library.rows)
            QVERIFY(bus.registerService(row.name));
        auto release = qScopeGuard([&] {
            for (const EntryRow &row : library.rows)
                bus.unregisterService(row.name);
        });

        EntryServer server;
        QVERIFY(server.launch());
        QVERIFY(server.process.waitForFinished(10000));
        QCOMPARE(server.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.process.exitCode(), 3);
        QCOMPARE(server.readLine(0), QStringLiteral("socialctl: %1 serve: another process owns every %2; "
                                                    "--wait waits for one to come free")
                                         .arg(library.command, library.names.chopped(1)));
        QCOMPARE(server.readLine(0), QString());
    }
};

int main(int argc, char **argv)
{
    Sandbox sandbox;
    sandbox.addSessionBusPolicy(QStringLiteral(
        R"(<deny send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus" )"
        R"(send_member="NameHasOwner"/>)"));
    if (!sandbox.start()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    QCoreApplication app(argc, argv);
    TestUiClaimRace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uiclaimrace.moc"
