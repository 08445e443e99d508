/*
 * Tests FbAccountMeego's sign-in. login finds the Facebook account and reads its CredentialsId. It
 * then asks SignOnDouble for a session with method "facebook" and mechanism "AuthLogin", and
 * reports each attempt through loginResponse, or through logOutFailed for one error. Accounts and
 * settings are made with AgTool, identities with SignOnIdentities. SignOnDouble is told, per test,
 * to reply, fail, delay or stay silent, and it records each session call and cancel. SignalLog
 * writes the adapter's signals as lines; outcomes picks out the sign-in results. init deletes
 * every account, resets SignOnDouble and clears the timeout variable, so each slot starts from an
 * empty store.
 */
#include "fbaccountmeego.h"
#include "fbtestsupport.h"
#include "signondouble.h"
#include "signonidentities.h"
#include "socialtest.h"

#include <SignOn/Error>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>

#include <sqlite3.h>

using FbMeego::FbAccountMeego;
using FbPlatform::FbPlatformAccount;
using FbTest::Facebook;
using FbTest::ImService;
using FbTest::SecondImService;
using FbTest::SignalLog;

namespace {

const QString DisplayName = QStringLiteral("Ann Example");
const QString ApiKey = QStringLiteral("api-key-3c9d21");
const QString SecondKey = QStringLiteral("second-key-55e0");
const QString SecretKey = QStringLiteral("sk-4f1e8a2b90c7");
const QString Token = QStringLiteral("EAAB-token-7d1f02");
const QString LoginSecret = QStringLiteral("7f47b1430b5f7f153baa201049ecd3c2");
// The reply carries only AccessToken. Succeeded expects this token as loginResponse's string.
const QVariantMap GoodReply = {{"AccessToken", Token}};

// The outcomes of sign-ins as SignalLog writes them.
QStringList outcomes(const SignalLog &log)
{
    QStringList result;
    for (const QString &line : log.lines)
        if (line.startsWith(QLatin1String("loginResponse")) || line == QLatin1String("logOutFailed"))
            result << line;
    return result;
}

// As these constants show, SignalLog puts the string argument in brackets and the bool as 0 or 1.
// Failed is an empty string with false; Succeeded is "loginResponse [EAAB-token-7d1f02] 1".
const QString Failed = QStringLiteral("loginResponse [] 0");
const QString Succeeded = QStringLiteral("loginResponse [%1] 1").arg(Token);

// A number the store's database gives for \a query, read with a connection of
// its own; -1 on failure. Only while this process holds no Manager.
qint64 storeNumber(const QString &query)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(qEnvironmentVariable("ACCOUNTS") + QStringLiteral("/accounts.db"));
    qint64 number = -1;
    // The connection is read-only, with a busy timeout so it waits for a write in progress instead
    // of failing at once.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            number = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    // sqlite3_open_v2 can hand out a handle even when it fails, so the close runs either way.
    sqlite3_close(db);
    return number;
}

QString socialUid(quint32 id, const QString &service)
{
    // Asks agtool for the service-scope social-uid and keeps what follows "social-uid = ", which
    // is 13 characters; the result is empty if no line has it.
    const QStringList lines = AgTool::run({QStringLiteral("get-service"), QString::number(id), service,
                                           QStringLiteral("string:social-uid")})
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("social-uid = ")))
            return line.mid(13);
    return QString();
}

}

class TestFbSignIn : public QObject
{
    Q_OBJECT

private:
    // A Facebook account whose credentials are a stored identity offering the "facebook" method.
    quint32 accountWithIdentity()
    {
        const quint32 id = AgTool::createAccount(Facebook, DisplayName, true);
        QString error;
        // The identity offers method "facebook" with mechanism "AuthLogin". If storing fails,
        // identityId is 0 and only a warning is printed; the account is still made and returned.
        identityId = SignOnIdentities::storeIdentity({{"facebook", {"AuthLogin"}}}, QStringLiteral("ann"),
                                                      QString(), &error);
        if (!identityId)
            qWarning() << "cannot store the identity:" << error;
        AgTool::setValue(id, QStringLiteral("uint:CredentialsId"), QString::number(identityId));
        return id;
    }

    // Waits for the \a count-th outcome, then a while for any more: there must be none.
    bool waitForOutcomes(const SignalLog &log, int count)
    {
        // Fails if count outcomes do not arrive within 10 s. The 300 ms after catches a late extra
        // one, so exactly count must exist.
        if (!QTest::qWaitFor([&] { return outcomes(log).size() >= count; }, 10000))
            return false;
        QTest::qWait(300);
        return outcomes(log).size() == count;
    }

    quint32 identityId = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(FbTest::addSecondImService(&error), qPrintable(error));
        // Some checks are on the adapter's debug lines: whatever the environment says, they are on.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
        // Sign-on is enabled in the Sandbox with SignOnDouble's plugin directory.
        QVERIFY(Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir()));
    }

    void init()
    {
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
        SignOnDouble::reset();
        qunsetenv("FBLINK_SIGNIN_TIMEOUT_MS");
    }

    void sessionData_data()
    {
        QTest::addColumn<bool>("renewToken");
        QTest::addColumn<bool>("noUserInteraction");
        QTest::addColumn<int>("uiPolicy");
        // The expected UiPolicy per row: noUserInteraction gives 2 whatever renewToken is,
        // renewToken alone gives 1, and neither gives 0.
        QTest::newRow("default") << false << false << 0;
        QTest::newRow("renew") << true << false << 1;
        QTest::newRow("no interaction") << false << true << 2;
        QTest::newRow("renew, no interaction") << true << true << 2;
    }

    void sessionData()
    {
        QFETCH(bool, renewToken);
        QFETCH(bool, noUserInteraction);
        QFETCH(int, uiPolicy);
        accountWithIdentity();
        SignOnDouble::replyWith(GoodReply);
        FbAccountMeego adapter;
        SignalLog log(&adapter);

        // The second string is not sent: two sign-ins that differ only in it send the same.
        adapter.login(ApiKey, QString(), SecretKey, renewToken, noUserInteraction);
        QVERIFY(waitForOutcomes(log, 1));
        adapter.login(ApiKey, SecondKey, SecretKey, renewToken, noUserInteraction);
        QVERIFY(waitForOutcomes(log, 2));
        QCOMPARE(outcomes(log), QStringList({Succeeded, Succeeded}));

        const QList<SignOnDouble::Call> calls = SignOnDouble::calls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).method, QStringLiteral("facebook"));
        QCOMPARE(calls.at(0).mechanism, QStringLiteral("AuthLogin"));
        const QVariantMap data = calls.at(0).sessionData;
        // UiPolicy must travel as an int, not as another numeric type.
        QCOMPARE(data.value("UiPolicy").userType(), int(QMetaType::Int));
        QCOMPARE(data.value("UiPolicy").toInt(), uiPolicy);
        QCOMPARE(data.value("RenewToken"), QVariant(renewToken));
        QCOMPARE(data.value("ApiKey").toString(), ApiKey);
        QCOMPARE(data.value("SecretKey").toString(), SecretKey);
        // LoginSecret is sent only when renewing, and its value must equal the constant.
        if (renewToken)
            QCOMPARE(data.value("LoginSecret").toString(), LoginSecret);
        else
            QVERIFY(!data.contains("LoginSecret"));

        QCOMPARE(calls.at(1).method, calls.at(0).method);
        QCOMPARE(calls.at(1).mechanism, calls.at(0).mechanism);
        QCOMPARE(calls.at(1).sessionData, data);
        // No sent value may even contain the second key.
        for (const QVariant &value : data)
            QVERIFY(!value.toString().contains(SecondKey));
    }

    void success()
    {
        const quint32 id = accountWithIdentity();
        SignOnDouble::replyWith(GoodReply);
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        QVERIFY(waitForOutcomes(log, 1));
        QCOMPARE(outcomes(log), QStringList({Succeeded}));

        // Every "IM" service of the account records the user, for another process to see.
        const QString expected = QStringLiteral("facebook:") + DisplayName;
        // Each service counts: ImService and SecondImService both get "facebook:Ann Example",
        // while the account-level value must not get it.
        QCOMPARE(socialUid(id, ImService), expected);
        QCOMPARE(socialUid(id, SecondImService), expected);
        QVERIFY(!AgTool::value(id, QStringLiteral("string:social-uid")).contains(QStringLiteral("facebook:")));

        // The global scope is selected again: global reads see global values.
        AgTool::setValue(id, QStringLiteral("bool:fb-notif_main"), QStringLiteral("0"));
        // The setting is written after the sign-in. Reading it back as false shows global reads
        // see global values; the default true makes a missing key fail. QTRY allows for the change
        // to arrive later.
        QTRY_COMPARE_WITH_TIMEOUT(adapter.getSettings({"fb-notif_main"}).value("fb-notif_main", true), false, 5000);
        QVERIFY(!adapter.userCanceledLogin());
    }

    void noToken()
    {
        const quint32 id = accountWithIdentity();
        // The reply has no AccessToken. The adapter warns with the Response text in brackets,
        // reports failure and writes no social-uid.
        SignOnDouble::replyWith({{"Response", "rate limited (#4)"}, {"Expires", "3600"}});
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "No access token: \\[rate limited \\(#4\\)\\]")));
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        QVERIFY(waitForOutcomes(log, 1));
        QCOMPARE(outcomes(log), QStringList({Failed}));
        QCOMPARE(socialUid(id, ImService), QString());
        QCOMPARE(socialUid(id, SecondImService), QString());
    }

    void noAccount()
    {
        // Only a twitter account exists, so there is no Facebook account to sign in with.
        AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("tw"), true);
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        QTest::ignoreMessage(QtWarningMsg, "login No valid account!");
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        // Not from inside the call: a caller connects after calling, too.
        QCOMPARE(outcomes(log), QStringList());
        QVERIFY(waitForOutcomes(log, 1));
        QCOMPARE(outcomes(log), QStringList({Failed}));
        // The check fails before any session is asked for.
        QCOMPARE(SignOnDouble::calls().size(), 0);
    }

    void noCredentials()
    {
        AgTool::createAccount(Facebook, DisplayName, true);
        SignOnDouble::replyWith(GoodReply);
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        // This ignored message is a debug line; initTestCase turned default debug output on so it
        // is printed and can be matched.
        QTest::ignoreMessage(QtDebugMsg, "\"social facebook doesn't exist\"");
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        // Unlike noAccount, this failure comes synchronously inside login. waitForOutcomes then
        // confirms that no second result follows.
        QCOMPARE(outcomes(log), QStringList({Failed}));   // at once
        QVERIFY(waitForOutcomes(log, 1));
        QCOMPARE(SignOnDouble::calls().size(), 0);
    }

    void unknownIdentity()
    {
        const quint32 id = AgTool::createAccount(Facebook, DisplayName, true);
        // CredentialsId names no stored identity, so no session call is made and nothing is
        // written.
        AgTool::setValue(id, QStringLiteral("uint:CredentialsId"), QStringLiteral("9999"));
        SignOnDouble::replyWith(GoodReply);
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        QVERIFY(waitForOutcomes(log, 1));
        QCOMPARE(outcomes(log), QStringList({Failed}));
        QCOMPARE(SignOnDouble::calls().size(), 0);
        QCOMPARE(socialUid(id, ImService), QString());
    }

    void userCanceled()
    {
        accountWithIdentity();
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        QVERIFY(!adapter.userCanceledLogin());

        // Error 311 sets userCanceledLogin. Below, a success keeps it set and a different error,
        // 307, clears it.
        SignOnDouble::failWith(311, QStringLiteral("the user canceled"));
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        QVERIFY(waitForOutcomes(log, 1));
        QCOMPARE(outcomes(log), QStringList({Failed}));
        QVERIFY(adapter.userCanceledLogin());

        // A success leaves it as it was.
        SignOnDouble::replyWith(GoodReply);
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        QVERIFY(waitForOutcomes(log, 2));
        QCOMPARE(outcomes(log).last(), Succeeded);
        QVERIFY(adapter.userCanceledLogin());

        // Another error clears it.
        SignOnDouble::failWith(307, QStringLiteral("no network"));
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        QVERIFY(waitForOutcomes(log, 3));
        QCOMPARE(outcomes(log).last(), Failed);
        QVERIFY(!adapter.userCanceledLogin());
        QCOMPARE(SignOnDouble::calls().size(), 3);
    }

    void signOutFailed()
    {
        // signond turns plugin errors below 300 into 1: error 205 (SignOutFailed)
        // is handed to the adapter's error handling directly.
        accountWithIdentity();
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        // invokeMethod on the same thread calls onError directly, so logOutFailed is in the log at
        // once. The wait shows it is not followed by a loginResponse.
        QVERIFY(QMetaObject::invokeMethod(&adapter, "onError",
                                          Q_ARG(SignOn::Error, SignOn::Error(205, QStringLiteral("x")))));
        QCOMPARE(outcomes(log), QStringList({"logOutFailed"}));
        QTest::qWait(200);
        QCOMPARE(outcomes(log), QStringList({"logOutFailed"}));
        QVERIFY(!adapter.userCanceledLogin());
    }

    void daemonNeverAnswers()
    {
        accountWithIdentity();
        SignOnDouble::neverAnswer();
        // The variable sets the sign-in timeout to 500 ms. The check allows 450 ms for timer
        // granularity.
        qputenv("FBLINK_SIGNIN_TIMEOUT_MS", "500");
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        QTest::ignoreMessage(QtWarningMsg, "login Sign-in timed out");
        QElapsedTimer timer;
        timer.start();
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        QVERIFY(QTest::qWaitFor([&] { return !outcomes(log).isEmpty(); }, 10000));
        QVERIFY2(timer.elapsed() >= 450, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(outcomes(log), QStringList({Failed}));
        // The plugin is asked to cancel; the daemon's answer to that is not a second outcome.
        QTRY_VERIFY_WITH_TIMEOUT(SignOnDouble::cancels() >= 1, 5000);
        // The 700 ms wait lets the daemon answer the cancel, and that answer must add no outcome.
        QTest::qWait(700);
        QCOMPARE(outcomes(log), QStringList({Failed}));

        // The next sign-in starts afresh.
        SignOnDouble::replyWith(GoodReply);
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        QVERIFY(waitForOutcomes(log, 2));
        QCOMPARE(outcomes(log).last(), Succeeded);
    }

    void secondLoginWhileRunning()
    {
        // The daemon allows one session per method on an identity: a second
        // sign-in asked for meanwhile joins the running one.
        accountWithIdentity();
        // The reply is held back 500 ms. The second login, even with renewToken set, makes no
        // session call of its own and shares the first one's single outcome.
        SignOnDouble::replyWith(GoodReply, 500);
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        QTRY_COMPARE_WITH_TIMEOUT(SignOnDouble::calls().size(), 1, 5000);
        adapter.login(ApiKey, SecondKey, SecretKey, true, false);
        QVERIFY(waitForOutcomes(log, 1));
        QCOMPARE(outcomes(log), QStringList({Succeeded}));
        QCOMPARE(SignOnDouble::calls().size(), 1);

        // Once it has ended, the next sign-in runs on its own.
        adapter.login(ApiKey, SecondKey, SecretKey, false, false);
        QVERIFY(waitForOutcomes(log, 2));
        QCOMPARE(outcomes(log).last(), Succeeded);
        QCOMPARE(SignOnDouble::calls().size(), 2);
    }

    void accountRemovedWhileSigningIn()
    {
        const quint32 id = accountWithIdentity();
        // The reply is held back 2 s so the account can be deleted while the session runs. The
        // adapter must then report accountRemoved before its failure.
        SignOnDouble::replyWith(GoodReply, 2000);
        {
            FbAccountMeego adapter;
            SignalLog log(&adapter);
            QTest::ignoreMessage(QtWarningMsg, "login No valid account!");
            adapter.login(ApiKey, SecondKey, SecretKey, false, false);
            QTRY_VERIFY_WITH_TIMEOUT(SignOnDouble::calls().size() == 1, 5000);
            AgTool::deleteAccount(id);
            QVERIFY(waitForOutcomes(log, 1));
            QCOMPARE(outcomes(log), QStringList({Failed}));
            // The removal came first (an event of the account's creation may come before it).
            QVERIFY(log.lines.contains(QStringLiteral("accountRemoved")));
            QVERIFY(log.lines.indexOf(QStringLiteral("accountRemoved")) < log.lines.indexOf(Failed));
            QVERIFY(!adapter.hasValidAccount());
        }
        // Nothing was written for the gone account: no setting of it is left in the store.
        QCOMPARE(AgTool::accounts(), QStringList());
        QCOMPARE(storeNumber(QStringLiteral("SELECT count(*) FROM Settings WHERE key = 'social-uid'")), qint64(0));
        QCOMPARE(storeNumber(QStringLiteral("SELECT count(*) FROM Settings WHERE account = %1").arg(id)), qint64(0));
    }

    void noSecretsInLogs()
    {
        accountWithIdentity();
        FbTest::LogCapture capture;
        // Every category's debug output is on while the capture runs; initTestCase's rule is
        // restored afterwards.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        {
            FbAccountMeego adapter;
            SignalLog log(&adapter);
            SignOnDouble::replyWith(GoodReply);
            adapter.login(ApiKey, SecondKey, SecretKey, true, false);
            QVERIFY(waitForOutcomes(log, 1));
            SignOnDouble::failWith(307, QStringLiteral("no network"));
            adapter.login(ApiKey, SecondKey, SecretKey, true, true);
            QVERIFY(waitForOutcomes(log, 2));
            SignOnDouble::replyWith({{"Response", "no token today"}});
            adapter.login(ApiKey, SecondKey, SecretKey, true, false);
            QVERIFY(waitForOutcomes(log, 3));
            QCOMPARE(outcomes(log), QStringList({Succeeded, Failed, Failed}));
        }
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
        // The capture saw the adapter's debug and warning lines.
        QVERIFY(capture.lines.contains(QStringLiteral("login")));
        QVERIFY(capture.lines.join('\n').contains(QStringLiteral("307 \"no network\"")));
        QVERIFY(capture.lines.join('\n').contains(QStringLiteral("No access token: [no token today]")));
        // The token, the secret key and the login secret must appear in no captured line.
        for (const QString &secret : {Token, SecretKey, LoginSecret})
            for (const QString &line : capture.lines)
                QVERIFY2(!line.contains(secret), qPrintable(line));
    }
};

SOCIAL_TEST_MAIN(TestFbSignIn)

#include "tst_fbsignin.moc"
