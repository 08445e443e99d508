#include "socialtest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

namespace {

struct Result {
    int code;
    QString out;
    QString err;
};

Result socialctl(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(SOCIALCTL), args);
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}

class TestSocialctl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList() << 2 << QString();
        QTest::newRow("unknown command") << QStringList{"tweet"} << 2 << "unknown command \"tweet\"";
        QTest::newRow("unknown verb") << QStringList{"twitter", "post"} << 2 << "bad verb";
        QTest::newRow("get nothing") << QStringList{"twitter", "get"} << 2 << "bad verb";
        QTest::newRow("unknown key") << QStringList{"twitter", "get", "events", "colour"} << 2
                                     << "unknown key \"colour\"";
        QTest::newRow("no value") << QStringList{"twitter", "set", "events"} << 2 << "expected KEY=VALUE";
        QTest::newRow("bad value") << QStringList{"twitter", "set", "events=maybe"} << 2 << "expected KEY=VALUE";
        QTest::newRow("bad count") << QStringList{"twitter", "watch", "--count", "x"} << 2 << "--count";
        QTest::newRow("login junk") << QStringList{"twitter", "login", "--loud"} << 2 << "unexpected \"--loud\"";
        QTest::newRow("no account: login") << QStringList{"twitter", "login"} << 1 << "no Twitter account";
        QTest::newRow("unknown request") << QStringList{"twitter", "request", "retweet"} << 2 << "bad request";
        QTest::newRow("request without id") << QStringList{"twitter", "request", "delete-tweet"} << 2 << "bad request";
        QTest::newRow("suspend maybe") << QStringList{"twitter", "request", "suspend", "maybe"} << 2 << "on or off";
        QTest::newRow("serve junk") << QStringList{"twitter", "serve", "--count", "0"} << 2 << "--count N";
        QTest::newRow("sandbox junk") << QStringList{"sandbox", "--bogus"} << 2 << "unexpected \"--bogus\"";
        QTest::newRow("no account: status") << QStringList{"twitter", "status"} << 1 << "no Twitter account";
        QTest::newRow("no account: set") << QStringList{"twitter", "set", "events=1"} << 1 << "no Twitter account";
    }

    void badArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Result result = socialctl(args);
        QCOMPARE(result.code, code);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("usage");
        QTest::newRow("socialctl") << QStringList{"--help"} << "Usage: socialctl [-v] <command>";
        QTest::newRow("twitter") << QStringList{"twitter", "--help"} << "Usage: socialctl twitter <verb>";
        QTest::newRow("twitter verb") << QStringList{"twitter", "watch", "--help"} << "Usage: socialctl twitter <verb>";
        QTest::newRow("sandbox") << QStringList{"sandbox", "--help"} << "Usage: socialctl sandbox";
    }

    void help()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, usage);
        const Result result = socialctl(args);
        QCOMPARE(result.code, 0);
        QVERIFY2(result.out.startsWith(usage), qPrintable(result.out));
    }

    void statusGetSet()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("Ann"), false);
        AgTool::setValue(id, QStringLiteral("bool:events"), QStringLiteral("1"));

        Result result = socialctl({"twitter", "status"});
        QCOMPARE(result.code, 0);
        QVERIFY(result.out.startsWith("Twitter account: Ann\n"));
        QVERIFY(result.out.contains(QRegularExpression("Global: +off")));
        QVERIFY(result.out.contains(QRegularExpression("Event: +on")));
        QVERIFY(result.out.contains(QRegularExpression("Notification: +off")));

        result = socialctl({"twitter", "set", "tw-notif-msg=off", "tw-notif-anyone=yes"});
        QCOMPARE(result.code, 0);
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:tw-notif-msg")), QStringLiteral("0"));
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:tw-notif-anyone")), QStringLiteral("1"));

        result = socialctl({"twitter", "get", "tw-notif-msg", "tw-notif-main"});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QStringLiteral("tw-notif-msg=false\ntw-notif-main=true\n"));
    }

    void watchPrintsSignals()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("Ann"), true);
        QProcess watch;
        watch.start(QStringLiteral(SOCIALCTL), {"twitter", "watch", "--count", "4", "tw-notif-msg"});
        QVERIFY(watch.waitForReadyRead(10000));
        QVERIFY(watch.readLine().startsWith("watching the Twitter account \"Ann\""));

        AgTool::setValue(id, QStringLiteral("bool:events"), QStringLiteral("0"));
        AgTool::setValue(id, QStringLiteral("bool:tw-notif-msg"), QStringLiteral("0"));
        AgTool::deleteAccount(id);
        QVERIFY(watch.waitForFinished(10000));
        QCOMPARE(watch.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(watch.readAllStandardOutput()),
                 QStringLiteral("accountStateChanged Event off\n"
                                "settingsChanged events false\n"
                                "settingsChanged tw-notif-msg false\n"
                                "accountRemoved\n"));
    }

    void watchStopsOnInterrupt()
    {
        QProcess watch;
        watch.start(QStringLiteral(SOCIALCTL), {"twitter", "watch"});
        QVERIFY(watch.waitForReadyRead(10000));
        QVERIFY(watch.readLine().contains("(none yet)"));
        ::kill(pid_t(watch.processId()), SIGINT);
        QVERIFY(watch.waitForFinished(10000));
        QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watch.exitCode(), 0);
    }

    void sandboxRunsCommandInPrivateWorld()
    {
        // A sandbox inside this test's sandbox: its own bus and store, two accounts, the command's exit code.
        const Result result = socialctl({"sandbox", "--", "sh", "-c",
                                         "echo $DBUS_SESSION_BUS_ADDRESS; ag-tool list-accounts; exit 7"});
        QCOMPARE(result.code, 7);
        QVERIFY(!result.out.contains(Sandbox::instance()->sessionBusAddress()));
        QVERIFY(result.out.contains(QRegularExpression("twitter +Demo Twitter")));
        QVERIFY(result.out.contains(QRegularExpression("facebook +Demo Facebook")));
        QVERIFY(AgTool::accounts().isEmpty());
    }

    void requestsReachTheDaemonStartedOnDemand()
    {
        // In the sandbox nothing runs as the client daemon until the first request.
        const Result result = socialctl({"sandbox", "--", "sh", "-c",
                                         "socialctl twitter request refresh && socialctl twitter request last-id 'a b' && "
                                         "cat \"$SOCIAL_SANDBOX/chirpdesk-calls.log\""});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QStringLiteral("sent refreshEventFeed\nsent updateLastId \"a b\"\n"
                                            "{\"args\":[],\"method\":\"refreshEventFeed\"}\n"
                                            "{\"args\":[\"a b\"],\"method\":\"updateLastId\"}\n"));
    }

    void loginInSandbox()
    {
        // The sandbox signs in against its loopback provider; the tokens are never printed whole.
        const Result result = socialctl({"sandbox", "--", "sh", "-c",
                                         "socialctl twitter login && cat \"$SOCIAL_SANDBOX/oauth-provider.log\""});
        QCOMPARE(result.code, 0);
        QVERIFY2(result.out.startsWith("signed in as demo_user (user id 783214)\n"), qPrintable(result.out));
        const QString loginOutput = result.out.section(QLatin1Char('{'), 0, 0);
        QString token;
        QString secret;
        for (const QString &line : result.out.split(QLatin1Char('\n'))) {
            const QJsonObject reply = QJsonDocument::fromJson(line.toUtf8()).object().value("reply").toObject();
            if (reply.contains("oauth_token_secret") && reply.contains("user_id")) {
                token = reply.value("oauth_token").toString();
                secret = reply.value("oauth_token_secret").toString();
            }
        }
        QVERIFY(!token.isEmpty() && !secret.isEmpty());
        QVERIFY(loginOutput.contains(token.left(4) + "..."));
        QVERIFY(!loginOutput.contains(token));
        QVERIFY(!loginOutput.contains(secret));
    }
};

SOCIAL_TEST_MAIN(TestSocialctl)

#include "tst_socialctl.moc"
