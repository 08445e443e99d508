#include "sandbox.h"
#include "uiserver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <cstdio>

/*
 * Another process may take an entry name after the UI adapter has asked
 * whether it is taken and before the adapter claims it. This test program's
 * bus refuses the question (NameHasOwner), which the adapter counts as "not
 * taken", so every name another connection holds is lost exactly in that
 * window: the claim (RequestName) is the first the adapter learns of it.
 */
class TestTwUiClaimRace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Without the refusal this would test nothing but the ordinary taken name.
        const QDBusReply<bool> asked =
            QDBusConnection::sessionBus().interface()->isServiceRegistered(entryServices().first().name);
        QVERIFY(!asked.isValid());
        QCOMPARE(asked.error().type(), QDBusError::AccessDenied);
    }

    void nameTakenBeforeClaim_data()
    {
        QTest::addColumn<QList<int>>("taken");
        QTest::newRow("two") << QList<int>{1, 4};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6};
    }

    void nameTakenBeforeClaim()
    {
        QFETCH(QList<int>, taken);
        QDBusConnection bus = QDBusConnection::sessionBus();
        QStringList takenNames;
        for (int row : taken) {
            QVERIFY(bus.registerService(entryServices().at(row).name));
            takenNames << entryServices().at(row).name;
        }
        auto release = qScopeGuard([&] {
            for (const QString &name : takenNames)
                bus.unregisterService(name);
        });

        // The adapter runs in a process of its own: giving up on a lost name would end it.
        UiServer server;
        QVERIFY2(server.start(), qPrintable(server.startupLines.join('\n')));
        QCOMPARE(server.startupCount(QStringLiteral("TwUiMeego REGISTERED ALREADY")), taken.size());
        QString serving = QStringLiteral("serving %1 of 7 Twitter entry names").arg(7 - taken.size());
        if (!taken.isEmpty())
            serving += QStringLiteral("; taken by another process: ") + takenNames.join(QStringLiteral(", "));
        QCOMPARE(server.servingLine, serving);

        // The free names are served.
        for (int row = 0; row < 7; ++row) {
            if (taken.contains(row))
                continue;
            const QStringList lines = server.linesFor(row, sampleArgs(row));
            QCOMPARE(lines.filter(QRegularExpression("^show")), QStringList{sampleSignal(row)});
        }

        QCOMPARE(server.process.state(), QProcess::Running);
        ::kill(pid_t(server.pid()), SIGTERM);
        QVERIFY(server.process.waitForFinished(10000));
        QCOMPARE(server.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.process.exitCode(), 0);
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
    TestTwUiClaimRace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_twuiclaimrace.moc"
