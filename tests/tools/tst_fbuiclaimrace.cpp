#include "fbuiserver.h"
#include "sandbox.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QScopeGuard>
#include <QTest>

#include <cstdio>

/*
 * Another process may take an entry name after the Facebook UI adapter has
 * asked whether it is taken and before the adapter claims it. This test
 * program's bus refuses the question (NameHasOwner), which the adapter counts
 * as "not taken", so every name another connection holds is lost exactly in
 * that window: the claim (RequestName) is the first the adapter learns of it.
 */
class TestFbUiClaimRace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Without the refusal this would test nothing but the ordinary taken name.
        const QDBusReply<bool> asked =
            QDBusConnection::sessionBus().interface()->isServiceRegistered(fbEntries().first().name);
        QVERIFY(!asked.isValid());
        QCOMPARE(asked.error().type(), QDBusError::AccessDenied);
    }

    void nameTakenBeforeClaim_data()
    {
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<QStringList>("skipped");
        QTest::newRow("none") << QList<int>() << QStringList();
        QTest::newRow("profile and view")
            << QList<int>{1, 3}
            << QStringList{"FbUiMeego REGISTERED ALREADY com.brask.facebook.openprofilefb",
                           "FbUiMeego REGISTERED ALREADY com.brask.facebook"};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3}
                             << QStringList{"FbUiMeego REGISTERED ALREADY: com.brask.facebook.eventfeed",
                                            "FbUiMeego REGISTERED ALREADY com.brask.facebook.openprofilefb",
                                            "FbUiMeego REGISTERED ALREADY com.brask.facebook.opencomposefb",
                                            "FbUiMeego REGISTERED ALREADY com.brask.facebook"};
    }

    void nameTakenBeforeClaim()
    {
        QFETCH(QList<int>, taken);
        QFETCH(QStringList, skipped);
        QDBusConnection bus = QDBusConnection::sessionBus();
        QStringList takenNames;
        for (int row : taken) {
            QVERIFY(bus.registerService(fbEntries().at(row).name));
            takenNames << fbEntries().at(row).name;
        }
        auto release = qScopeGuard([&] {
            for (const QString &name : takenNames)
                bus.unregisterService(name);
        });

        // The adapter runs in a process of its own: giving up on a lost name would end it.
        FbUiServer server;
        QVERIFY2(server.start(), qPrintable(server.startupLines.join('\n')));
        QCOMPARE(server.startupLines.filter(QStringLiteral("REGISTERED")), skipped);
        QString serving = QStringLiteral("serving %1 of 4 Facebook entry names").arg(4 - taken.size());
        if (!taken.isEmpty())
            serving += QStringLiteral("; taken by another process: ") + takenNames.join(QStringLiteral(", "));
        QCOMPARE(server.servingLine, serving);

        // The free names are served.
        for (int row = 0; row < 4; ++row) {
            if (taken.contains(row))
                continue;
            const FbEntry &service = fbEntries().at(row);
            const PeerReply reply = gdbusCall(service, sampleArgs(row));
            QVERIFY2(reply.code == 0, qPrintable(reply.err));
            QCOMPARE(server.relayLines(row), QStringList{sampleLine(row)});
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
    TestFbUiClaimRace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fbuiclaimrace.moc"
