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
        const QList<int> all = entryLibrary().allRows();
        QTest::newRow("none") << QList<int>();
        QTest::newRow("two") << QList<int>{1, all.last()};
        QTest::newRow("all") << all;
    }

    void nameTakenBeforeClaim()
    {
        QFETCH(QList<int>, taken);
        const EntryLibrary &library = entryLibrary();
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (int row : taken)
            QVERIFY(bus.registerService(library.rows.at(row).name));
        auto release = qScopeGuard([&] {
            for (int row : taken)
                bus.unregisterService(library.rows.at(row).name);
        });

        // The adapter runs in a process of its own: giving up on a lost name would end it.
        EntryServer server;
        QVERIFY2(server.start(), qPrintable(server.startupLines.join('\n')));
        QCOMPARE(server.startupLines.filter(QStringLiteral("REGISTER")), library.registeredAlreadyLines(taken));
        QCOMPARE(server.servingLine, library.servingLine(taken));

        // The free names are served.
        for (int entry = 0; entry < library.rows.size(); ++entry) {
            if (taken.contains(entry))
                continue;
            const EntryRow &row = library.rows.at(entry);
            const ProgramRun reply = gdbusCall(row, row.sampleArgs());
            QVERIFY2(reply.code == 0, qPrintable(reply.err));
            QCOMPARE(server.linesUntilMarker(library.markerRow(taken)), row.callLines(row.sampleArgs()));
        }
        QVERIFY(server.stop());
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
