#include "programrun.h"
#include "signinrig.h"
#include "signondouble.h"
#include "socialtest.h"
#include "walldeskrig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

namespace {

using Result = ProgramRun;

Result socialctl(const QStringList &args)
{
    return ProgramRun::of(QStringLiteral(SOCIALCTL), args);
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

        QTest::newRow("facebook: unknown verb") << QStringList{"facebook", "post"} << 2 << "bad verb";
        QTest::newRow("facebook: get nothing") << QStringList{"facebook", "get"} << 2 << "bad verb";
        QTest::newRow("facebook: get option") << QStringList{"facebook", "get", "--all"} << 2
                                              << "\"--all\" is not a setting name";
        QTest::newRow("facebook: no value") << QStringList{"facebook", "set", "chat"} << 2 << "expected KEY=VALUE";
        QTest::newRow("facebook: no key") << QStringList{"facebook", "set", "=on"} << 2 << "expected KEY=VALUE";
        QTest::newRow("facebook: bad value") << QStringList{"facebook", "set", "chat=maybe"} << 2
                                             << "expected KEY=VALUE";
        QTest::newRow("facebook: bad count") << QStringList{"facebook", "watch", "--count", "-1"} << 2 << "--count";
        QTest::newRow("facebook: services") << QStringList{"facebook", "services"} << 2 << "bad verb";
        QTest::newRow("facebook: services toggle") << QStringList{"facebook", "services", "toggle"} << 2
                                                   << "enable|disable";
        QTest::newRow("facebook: services extra") << QStringList{"facebook", "services", "enable", "IM", "x"} << 2
                                                  << "bad verb";
        QTest::newRow("facebook: login junk") << QStringList{"facebook", "login", "--silent"} << 2
                                              << "unexpected \"--silent\"";
        QTest::newRow("facebook: api key missing") << QStringList{"facebook", "login", "--api-key"} << 2
                                                   << "unexpected \"--api-key\"";
        QTest::newRow("facebook: logout extra") << QStringList{"facebook", "logout", "now"} << 2 << "bad verb";
        QTest::newRow("facebook: serve junk") << QStringList{"facebook", "serve", "--all"} << 2 << "--count N";
        QTest::newRow("facebook: sync extra") << QStringList{"facebook", "sync", "now"} << 2 << "bad arguments";
        QTest::newRow("facebook: item-seen one") << QStringList{"facebook", "item-seen", "42"} << 2
                                                 << "bad arguments";
        for (const QStringList &verb : {QStringList{"status"}, QStringList{"get", "chat"}, QStringList{"set", "chat=1"},
                                        QStringList{"services", "enable"}, QStringList{"login"},
                                        QStringList{"logout"}})
            QTest::newRow(qPrintable("facebook: no account: " + verb.first()))
                << QStringList{"facebook"} + verb << 1 << "no Facebook account";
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
        QTest::newRow("facebook") << QStringList{"facebook", "--help"} << "Usage: socialctl facebook <verb>";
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

    void facebookStatusGetSet()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("Bea \"B\" Lee"), false);
        Result result = socialctl({"facebook", "status"});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QStringLiteral("Facebook account: Bea \"B\" Lee (id %1)\n"
                                            "  enabled:     off\n"
                                            "  IM service:  off\n").arg(id));

        AgTool::setEnabled(id, true);
        AgTool::setServiceEnabled(id, QStringLiteral("facebook-im"), true);
        result = socialctl({"facebook", "status"});
        QVERIFY(result.out.contains(QRegularExpression("enabled: +on\n  IM service: +on\n")));

        result = socialctl({"facebook", "set", "chat-notify=off", "photo-sync=yes"});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QStringLiteral("chat-notify=false\nphoto-sync=true\n"));
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:chat-notify")), QStringLiteral("0"));
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:photo-sync")), QStringLiteral("1"));

        AgTool::setValue(id, QStringLiteral("bool:photo-sync"), QStringLiteral("0"));
        result = socialctl({"facebook", "get", "photo-sync", "chat-notify", "never-written"});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QStringLiteral("photo-sync=false\nchat-notify=false\nnever-written=true\n"));
    }

    void facebookServices()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("Bea"), true);
        const QStringList enabledServices = {QStringLiteral("list-enabled"), QString::number(id)};
        Result result = socialctl({"facebook", "services", "enable"});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QStringLiteral("enableService \"IM\": true\n"));
        QVERIFY(AgTool::run(enabledServices).contains(QStringLiteral("facebook-im")));

        result = socialctl({"facebook", "services", "disable", "IM"});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QStringLiteral("disableService \"IM\": true\n"));
        QVERIFY(!AgTool::run(enabledServices).contains(QStringLiteral("facebook-im")));

        // Twitter's service type is no service of a Facebook account.
        result = socialctl({"facebook", "services", "enable", "social"});
        QCOMPARE(result.code, 3);
        QCOMPARE(result.out, QStringLiteral("enableService \"social\": false\n"));
    }

    void facebookWatchPrintsSignals()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("Bea"), true);
        AgTool::setServiceEnabled(id, QStringLiteral("facebook-im"), true);
        QProcess watch;
        watch.start(QStringLiteral(SOCIALCTL), {"facebook", "watch", "--count", "6", "chat-notify"});
        QVERIFY(watch.waitForReadyRead(10000));
        QCOMPARE(watch.readLine(), QByteArray("watching the Facebook account \"Bea\"; keys: chat-notify\n"));

        AgTool::setValue(id, QStringLiteral("bool:chat-notify"), QStringLiteral("0"));
        // Another key changes unwatched.
        AgTool::setValue(id, QStringLiteral("bool:photo-sync"), QStringLiteral("0"));
        AgTool::setServiceEnabled(id, QStringLiteral("facebook-im"), false);
        AgTool::setEnabled(id, false);
        AgTool::deleteAccount(id);
        QVERIFY(watch.waitForFinished(10000));
        QCOMPARE(watch.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(watch.readAllStandardOutput()),
                 QStringLiteral("settingsChanged chat-notify false\n"
                                "serviceDisabled \"IM\"\n"
                                "accountEnabled\n"
                                "serviceDisabled \"IM\"\n"
                                "accountDisabled\n"
                                "accountRemoved\n"));
    }

    void facebookLogoutDeletesTheAccount()
    {
        const quint32 twitter = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("Ann"), true);
        const quint32 id = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("Bea"), true);
        const Result result = socialctl({"facebook", "logout"});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out,
                 QStringLiteral("deleting the Facebook account \"Bea\" (id %1)\naccountRemoved\n").arg(id));
        QCOMPARE(AgTool::accounts(), QStringList{QStringLiteral("%1 twitter").arg(twitter)});
    }

    void facebookRequestsAndReports()
    {
        // The client application is not running; the bus starts it on the first request.
        WalldeskRig walldesk(Sandbox::instance());
        QVERIFY2(walldesk.makeActivatable(), qPrintable(walldesk.errorString()));
        QVERIFY(!walldesk.daemonRunning());
        QCOMPARE(socialctl({"facebook", "sync"}).out, QStringLiteral("sent sync\n"));
        QCOMPARE(socialctl({"facebook", "refresh"}).out, QStringLiteral("sent refreshEventFeed\n"));
        QCOMPARE(socialctl({"facebook", "item-seen", "a b", ""}).out, QStringLiteral("sent itemSeen \"a b\" \"\"\n"));
        const QList<WalldeskRig::Call> expected = {{"sync", {}}, {"refreshEventFeed", {}}, {"itemSeen", {"a b", ""}}};
        // Each call has left socialctl when it returns; the application records it a moment later.
        QVERIFY(walldesk.waitForCalls(expected.size()));
        QCOMPARE(walldesk.calls(), expected);

        // What the application reports reaches "serve", which prints it.
        QProcess serve;
        serve.start(QStringLiteral(SOCIALCTL), {"facebook", "serve", "--count", "3"});
        QVERIFY(serve.waitForReadyRead(10000));
        QCOMPARE(serve.readLine(), QByteArray("serving 4 of 4 Facebook entry names\n"));
        // One report at a time: each is its own bus signal, and only what each carries is asserted.
        const auto nextLine = [&serve] {
            if (!QTest::qWaitFor([&serve] { return serve.canReadLine() || serve.waitForReadyRead(100); }, 10000))
                return QStringLiteral("(no line)");
            return QString::fromUtf8(serve.readLine());
        };
        QVERIFY2(walldesk.emitSyncDone(QString()), qPrintable(walldesk.errorString()));
        QCOMPARE(nextLine(), QStringLiteral("syncedFromNetwork \"\"\n"));
        QVERIFY2(walldesk.emitSyncDone(QStringLiteral("network \"down\"")), qPrintable(walldesk.errorString()));
        QCOMPARE(nextLine(), QStringLiteral("syncedFromNetwork \"network \\\"down\\\"\"\n"));
        QVERIFY2(walldesk.emitCacheCleared(), qPrintable(walldesk.errorString()));
        QCOMPARE(nextLine(), QStringLiteral("cacheCleared\n"));
        QVERIFY(serve.waitForFinished(10000));
        QCOMPARE(serve.exitCode(), 0);
        QCOMPARE(serve.readAllStandardOutput(), QByteArray());
        QVERIFY(walldesk.stopDaemon());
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
                                         "log=\"$SOCIAL_SANDBOX/chirpdesk-calls.log\" && "
                                         "for i in $(seq 50); do [ $(wc -l < \"$log\") -ge 2 ] && break; sleep 0.1; done; "
                                         "cat \"$log\""});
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

    void facebookLogin_data()
    {
        // How the sign-on plugin answers, the options, and what socialctl makes of it.
        QTest::addColumn<QString>("answer");   // a token, or "error N"
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");   // a line of it
        QTest::addColumn<int>("uiPolicy");
        const QString token = QStringLiteral("EAAGm0PX4ZCpsBAKZCZA");
        const QString signedIn =
            QStringLiteral("signed in to Facebook as \"Bea\"\n  access token: EAAG... (20 characters)\n");
        QTest::newRow("signed in") << token << QStringList() << 0 << signedIn << QString() << 0;
        QTest::newRow("renew") << token << QStringList{"--renew"} << 0 << signedIn << QString() << 1;
        QTest::newRow("no interaction") << token << QStringList{"--no-interaction", "--renew"} << 0 << signedIn
                                        << QString() << 2;
        QTest::newRow("user cancelled") << "error 311" << QStringList() << 3 << QString()
                                        << "socialctl: sign-in failed: user cancelled" << 0;
        QTest::newRow("no network") << "error 307" << QStringList() << 3 << QString()
                                    << "socialctl: sign-in failed (" << 0;
        QTest::newRow("no token") << "" << QStringList() << 3 << QString() << "socialctl: sign-in failed (" << 0;
    }

    void facebookLogin()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, uiPolicy);
        // The sign-on daemon of this test's sandbox, with the plugin double as the "facebook" method.
        static const bool signOn = Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir());
        QVERIFY(signOn);
        const quint32 identity = SignInRig::storeFacebookIdentity();
        QVERIFY(identity);
        const quint32 id = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("Bea"), true);
        AgTool::setValue(id, QStringLiteral("uint:CredentialsId"), QString::number(identity));
        SignOnDouble::reset();
        if (answer.startsWith(QLatin1String("error ")))
            SignOnDouble::failWith(answer.mid(6).toInt(), QStringLiteral("refused"));
        else
            SignOnDouble::replyWith({{QStringLiteral("AccessToken"), answer}});

        const Result result = socialctl(QStringList{"facebook", "login", "--api-key", "app-7"} + options);
        QCOMPARE(result.code, code);
        QCOMPARE(result.out, out);
        QVERIFY2(result.err.contains(err), qPrintable(result.err));
        QVERIFY(!result.err.contains(QLatin1String("user cancelled")) || answer == QLatin1String("error 311"));
        const QList<SignOnDouble::Call> calls = SignOnDouble::calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().method, QStringLiteral("facebook"));
        QCOMPARE(calls.first().sessionData.value("ApiKey").toString(), QStringLiteral("app-7"));
        QCOMPARE(calls.first().sessionData.value("UiPolicy").toInt(), uiPolicy);
        QCOMPARE(calls.first().sessionData.value("RenewToken").toBool(), options.contains("--renew"));
    }

    void facebookLoginInSandbox()
    {
        // The sandbox's sign-on double answers with a demo token, never printed whole.
        const Result result = socialctl({"sandbox", "--", "sh", "-c",
                                         "socialctl facebook login --api-key app-7 --secret-key s3cr3t && "
                                         "ag-tool get-service 2 facebook-im string:social-uid && "
                                         "cat \"$XDG_RUNTIME_DIR/signon-double/steering.json\" "
                                         "\"$XDG_RUNTIME_DIR/signon-double/calls.jsonl\""});
        QCOMPARE(result.code, 0);
        const QStringList lines = result.out.split(QLatin1Char('\n'));
        const QString json = lines.mid(3).join(QLatin1Char('\n'));
        const QRegularExpression tokenPattern(R"re("AccessToken": \[\s*"QString",\s*"(\w+)")re");
        const QString token = tokenPattern.match(json).captured(1);
        QVERIFY2(token.size() == 64, qPrintable(json));
        QCOMPARE(lines.mid(0, 3), QStringList({"signed in to Facebook as \"Demo Facebook\"",
                                               "  access token: " + token.left(4) + "... (64 characters)",
                                               "social-uid = facebook:Demo Facebook"}));
        // The keys reached the sign-on plugin.
        QVERIFY(json.contains("\"ApiKey\":[\"QString\",\"app-7\"]"));
        QVERIFY(json.contains("\"SecretKey\":[\"QString\",\"s3cr3t\"]"));
    }
};

SOCIAL_TEST_MAIN(TestSocialctl)

#include "tst_socialctl.moc"
