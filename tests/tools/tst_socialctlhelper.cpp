// "socialctl settings", "socialctl account-setup" and "socialctl chat" as a person runs them:
// socialctl in a process of its own, the control panel, the setup program and the messaging
// application's stand-in in others, the store read back by ag-tool.
#include "messagingrig.h"
#include "programrun.h"
#include "socialtest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace {

using Result = ProgramRun;

Result socialctl(const QStringList &args)
{
    return ProgramRun::of(QStringLiteral(SOCIALCTL), args);
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QString ControlPanelName = QStringLiteral("com.brask.ControlPanel");

/*
 * A mistake in the command line, as the helper that runs the verb reports it under socialctl's name: what
 * is wrong in one line starting with \a message, then where the help of \a helpFor is; nothing else.
 */
bool isUsageError(const Result &result, const QString &message, const QString &helpFor)
{
    const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const bool usage = result.code == 2 && result.out.isEmpty() && lines.size() == 2
                       && lines.at(0).startsWith(message)
                       && lines.at(1) == QStringLiteral("Try \"socialctl %1 --help\" for more information.").arg(helpFor);
    if (!usage)
        qWarning("exit code %d, standard error:\n%s", result.code, qPrintable(result.err));
    return usage;
}

}

class TestSocialctlHelper : public QObject
{
    Q_OBJECT

private:
    MessagingRig messaging{Sandbox::instance()};
    const QString panelOutput = Sandbox::instance()->rootPath() + QStringLiteral("/controlpanel-serve.out");

private Q_SLOTS:
    void chatWithoutAMessagingApplication()
    {
        const Result chat = socialctl({"chat", "3"});
        QCOMPARE(chat.out, QString());
        QVERIFY2(chat.err.contains(QStringLiteral("com.brask.messaging")), qPrintable(chat.err));
        QCOMPARE(chat.code, 3);
    }

    void chatBadNumbers_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString range = QStringLiteral("socialctl: chat: N is a number from 0 to 4294967295, not ");
        QTest::newRow("none") << QStringList{"chat"} << "socialctl: chat: missing N";
        QTest::newRow("negative") << QStringList{"chat", "-1"} << "socialctl: chat: ";
        QTest::newRow("plus sign") << QStringList{"chat", "+3"} << range + "\"+3\"";
        QTest::newRow("above 32 bits") << QStringList{"chat", "4294967296"} << range + "\"4294967296\"";
        QTest::newRow("word") << QStringList{"chat", "three"} << range + "\"three\"";
        QTest::newRow("empty") << QStringList{"chat", ""} << range + "\"\"";
        QTest::newRow("two") << QStringList{"chat", "3", "4"} << "socialctl: chat: unexpected argument \"4\"";
    }

    void chatBadNumbers()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QVERIFY2(messaging.makeActivatable(), qPrintable(messaging.errorString()));
        QVERIFY(isUsageError(socialctl(args), message, QStringLiteral("chat")));
        // Refused before anything was sent: the bus started nothing.
        QVERIFY(!messaging.daemonRunning());
    }

    void chatOpensTheInbox_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("sent");
        // The first row has the bus start the application, after socialctl has sent its call.
        QTest::newRow("3") << "3" << 3;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("UINT_MAX arrives as -1") << "4294967295" << -1;
    }

    void chatOpensTheInbox()
    {
        QFETCH(QString, number);
        QFETCH(int, sent);
        QVERIFY2(messaging.makeActivatable(), qPrintable(messaging.errorString()));
        const int before = messaging.calls().size();
        const Result chat = socialctl({"chat", number});
        QCOMPARE(chat.code, 0);
        QCOMPARE(chat.out, QStringLiteral("asked the messaging application for showInbox %1 true\n").arg(sent));
        // The call was handed to the application before socialctl exited, even when the bus had to start it;
        // the application records it a moment later.
        QVERIFY(messaging.waitForCalls(before + 1));
        QCOMPARE(messaging.calls().mid(before), QList<MessagingRig::Call>{MessagingRig::showInbox(sent, true)});
    }

    void settingsWithoutAControlPanel()
    {
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(ControlPanelName));
        const Result open = socialctl({"settings", "open", "events-feed"});
        QCOMPARE(open.out, QString());
        QVERIFY2(open.err.contains(ControlPanelName), qPrintable(open.err));
        QCOMPARE(open.code, 3);
    }

    void settingsBadViews_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("helpFor");
        QTest::newRow("no view") << QStringList{"settings", "open"} << "socialctl: settings open: missing VIEW"
                                 << "settings open";
        QTest::newRow("2, no view") << QStringList{"settings", "open", "2"}
                                    << "socialctl: settings open: no view \"2\"" << "settings open";
        QTest::newRow("unknown name") << QStringList{"settings", "open", "twitter-notifications"}
                                      << "socialctl: settings open: no view \"twitter-notifications\""
                                      << "settings open";
        QTest::newRow("two views") << QStringList{"settings", "open", "0", "1"}
                                   << "socialctl: settings open: unexpected argument \"1\"" << "settings open";
        QTest::newRow("other verb") << QStringList{"settings", "close", "0"}
                                    << "socialctl: settings: unknown verb \"close\"" << "settings";
    }

    void settingsBadViews()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(QString, helpFor);
        QVERIFY(isUsageError(socialctl(args), message, helpFor));
    }

    void settingsOpensThePage_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("opened");
        const QString category = QStringLiteral("categoryPage \"qtn_home_events_settings_title\"");
        const QString applet = QStringLiteral("appletPage \"FacebookNotifications\"");
        QTest::newRow("events-feed") << "events-feed" << category;
        QTest::newRow("0") << "0" << category;
        QTest::newRow("facebook-notifications") << "facebook-notifications" << applet;
        QTest::newRow("1") << "1" << applet;
        QTest::newRow("events-category") << "events-category" << category;
        QTest::newRow("10") << "10" << category;
    }

    void settingsOpensThePage()
    {
        QFETCH(QString, view);
        QFETCH(QString, opened);
        // As on the device: the bus starts the control panel on the first call.
        QVERIFY(Sandbox::instance()->addSessionService(
            ControlPanelName, QStringLiteral("/bin/sh -c 'QT_QPA_PLATFORM=offscreen exec \"%1\" serve >>\"%2\" 2>&1'")
                                  .arg(QStringLiteral(CONTROLPANEL), panelOutput)));
        const int before = fileText(panelOutput).count(QLatin1Char('\n'));
        const Result open = socialctl({"settings", "open", view});
        QCOMPARE(open.code, 0);
        QCOMPARE(open.out, QStringLiteral("asked the control panel for %1\n").arg(opened));
        // The control panel answers once it has opened the page: its line is there when socialctl is done.
        QStringList lines = fileText(panelOutput).split(QLatin1Char('\n')).mid(before);
        lines.removeAll(QStringLiteral("serving com.brask.ControlPanel"));
        QCOMPARE(lines, (QStringList{opened, QString()}));
    }

    void accountSetupBadArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no provider") << QStringList{"account-setup"} << "socialctl: account-setup: missing ";
        QTest::newRow("unknown provider") << QStringList{"account-setup", "myspace"}
                                          << "socialctl: account-setup: no provider \"myspace\"";
        QTest::newRow("--name without a name") << QStringList{"account-setup", "twitter", "--name"}
                                               << "socialctl: account-setup: missing value after \"--name\"";
        QTest::newRow("empty name") << QStringList{"account-setup", "twitter", "--name", ""}
                                    << "socialctl: account-setup: --name is empty";
        QTest::newRow("unknown option") << QStringList{"account-setup", "twitter", "--bogus", "x"}
                                        << "socialctl: account-setup: unknown option \"--bogus\"";
    }

    void accountSetupBadArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QVERIFY(isUsageError(socialctl(args), message, QStringLiteral("account-setup")));
        QCOMPARE(AgTool::accounts(), QStringList());
    }

    void accountSetupWithoutAProgram()
    {
        qputenv("ACCOUNT_SETUP_PROGRAM", "/nonexistent/account-setup");
        const Result setup = socialctl({"account-setup", "twitter"});
        qunsetenv("ACCOUNT_SETUP_PROGRAM");
        QVERIFY2(setup.err.contains(QStringLiteral("/nonexistent/account-setup")), qPrintable(setup.err));
        QCOMPARE(setup.code, 3);
        QCOMPARE(AgTool::accounts(), QStringList());
    }

    void accountSetupCreatesThenEdits()
    {
        // No account-setup program is configured: socialctl finds this build's.
        QVERIFY(qEnvironmentVariableIsEmpty("ACCOUNT_SETUP_PROGRAM"));
        const Result created = socialctl({"account-setup", "twitter", "--name", "Setup \"Twitter\""});
        QCOMPARE(created.code, 0);
        const QStringList accounts = AgTool::accounts();
        QCOMPARE(accounts.size(), 1);
        const quint32 id = accounts.first().section(QLatin1Char(' '), 0, 0).toUInt();
        QCOMPARE(accounts.first(), QStringLiteral("%1 twitter").arg(id));
        // The setup program's own report, then socialctl's look at the store.
        const QString listed = QStringLiteral("twitter account %1 \"Setup \\\"Twitter\\\"\": enabled, "
                                              "\"social\" service enabled\n")
                                   .arg(id);
        QVERIFY2(created.out.startsWith(QStringLiteral("created account %1 ").arg(id)), qPrintable(created.out));
        QVERIFY2(created.out.endsWith(QLatin1Char('\n') + listed), qPrintable(created.out));

        // Disabled by another process, the account is set up again rather than a second one made.
        AgTool::setEnabled(id, false);
        const Result edited = socialctl({"account-setup", "twitter", "--name", "Unused"});
        QCOMPARE(edited.code, 0);
        QCOMPARE(AgTool::accounts(), accounts);
        QVERIFY2(edited.out.endsWith(QLatin1Char('\n') + listed), qPrintable(edited.out));

        // Facebook's accounts are apart: a new one, with its "IM" service on. The option may come first,
        // its value after "=".
        const Result facebook = socialctl({"account-setup", "--name=Setup Facebook", "facebook"});
        QCOMPARE(facebook.code, 0);
        QVERIFY2(facebook.out.contains(QRegularExpression(
                     "\nfacebook account \\d+ \"Setup Facebook\": enabled, \"IM\" service enabled\n$")),
                 qPrintable(facebook.out));
        QCOMPARE(AgTool::accounts().size(), 2);
    }

    void sandboxServesThem()
    {
        // A sandbox inside this test's: the bus starts its control panel, which draws the page, and its
        // messaging application's stand-in.
        const Result result = socialctl(
            {"sandbox", "--", "sh", "-c",
             "socialctl settings open events-feed && cat \"$SOCIAL_SANDBOX/controlpanel.log\" && "
             "test -s \"$SOCIAL_SANDBOX/panel/qtn_home_events_settings_title.png\" && "
             "socialctl chat 7 && log=\"$SOCIAL_SANDBOX/messaging-calls.log\" && "
             "for i in $(seq 50); do [ -s \"$log\" ] && break; sleep 0.1; done; cat \"$log\""});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QStringLiteral("asked the control panel for categoryPage "
                                            "\"qtn_home_events_settings_title\"\n"
                                            "serving com.brask.ControlPanel\n"
                                            "categoryPage \"qtn_home_events_settings_title\"\n"
                                            "asked the messaging application for showInbox 7 true\n"
                                            "{\"args\":[7,true],\"method\":\"showInbox\"}\n"));
    }

    // What a sandbox's bus started ends with the sandbox. A control panel that never opened the account
    // store (asked for a page it does not have) holds no connection that would end it with the bus.
    void sandboxEndsWhatItsBusStarted()
    {
        QTemporaryDir scratch;
        const QString pids = scratch.filePath(QStringLiteral("pids"));
        const Result result = socialctl(
            {"sandbox", "--", "sh", "-c",
             "gdbus call --session --dest com.brask.ControlPanel --object-path / --method "
             "com.brask.ControlPanelIf.appletPage NoSuchApplet && gdbus call --session --dest "
             "org.freedesktop.DBus --object-path /org/freedesktop/DBus --method "
             "org.freedesktop.DBus.GetConnectionUnixProcessID com.brask.ControlPanel >" + pids});
        QVERIFY2(result.code == 0, qPrintable(result.err));
        QFile started(pids);
        QVERIFY(started.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch pid =
            QRegularExpression(QStringLiteral("^\\(uint32 (\\d+),\\)$")).match(QString::fromUtf8(started.readAll()).trimmed());
        QVERIFY(pid.hasMatch());
        const QString stat = QStringLiteral("/proc/%1/stat").arg(pid.captured(1));
        // Gone, or a zombie that this machine's first process has not reaped.
        QFile file(stat);
        const bool ended = !file.open(QIODevice::ReadOnly)
            || QRegularExpression(QStringLiteral("\\) [ZX] ")).match(QString::fromUtf8(file.readAll())).hasMatch();
        QVERIFY2(ended, qPrintable(QStringLiteral("the control panel (%1) still runs after its sandbox ended").arg(stat)));
    }
};

SOCIAL_TEST_MAIN(TestSocialctlHelper)
#include "tst_socialctlhelper.moc"
