/*
 * Drives TwAccountMeego::login against the sign-on double and an account store changed through
 * AgTool, and checks that each sign-in ends in exactly one loginResponse or loginError. Each test
 * creates an account whose CredentialsId points at a stored identity offering chosen methods. init
 * clears the accounts, resets the double and removes the timeout variable before every test. The
 * tests cover the session data sent, what a success records on the account, conversion of the
 * identity's methods, how sign-on errors map to login errors, reloading of the identity,
 * overlapping and timed-out sign-ins, account removal and keeping secrets out of debug output.
 */
#include "signondouble.h"
#include "signonidentities.h"
#include "socialtest.h"
#include "twaccountmeego.h"

#include <QLoggingCategory>
#include <QUrl>
#include <QSignalSpy>
#include <QTemporaryDir>

using TwMeego::TwAccountMeego;
using TwPlatform::TwPlatformAccount;

namespace {

// The provider name used for every account these tests create.
const QString Twitter = QStringLiteral("twitter");
const QString Service = QStringLiteral("twitter-microblog");
// The adapter is expected to send exactly these consumer values in the session data and to return
// them in loginResponse.
const QString ConsumerKey = QStringLiteral("Qm7pLk2VxR9sTd4WnBcZa");
const QString ConsumerSecret = QStringLiteral("a9KdPq3TzW7mXv2LcR8sNf5HbJ4yGe6UoQ1iEt0r");

// A complete reply from the sign-on double; success and several other tests check that its token
// and screen name come back.
const QVariantMap GoodReply = {
    {"AccessToken", "access-7f3a"}, {"TokenSecret", "secret-91bc"},
    {"UserId", "4242"}, {"ScreenName", "ann_example"}};

// The outcome of one sign-in: exactly one of the two signals.
class Outcome : public QObject
{
public:
    // Each signal appends one entry to results: a response as a list of six strings, or an error
    // as a pair of the error type and its text. wait returns true as soon as the first entry
    // arrives. response() and error() read only entry 0, so a test checks results.size() to catch
    // any later entry.
    explicit Outcome(TwPlatformAccount *account)
    {
        connect(account, &TwPlatformAccount::loginResponse, this,
                [this](const QString &token, const QString &secret, const QString &userId,
                       const QString &userName, const QString &key, const QString &consumerSecret) {
                    results << QVariant(QStringList{token, secret, userId, userName, key, consumerSecret});
                });
        connect(account, &TwPlatformAccount::loginError, this,
                [this](TwLoginError::TwLoginError type, const QString &text) {
                    results << QVariant(QVariantList{int(type), text});
                });
    }
    // By default it waits up to 10000 ms for the first outcome.
    bool wait(int timeout = 10000)
    {
        return QTest::qWaitFor([this] { return !results.isEmpty(); }, timeout);
    }
    QStringList response() const { return results.value(0).toStringList(); }
    QVariantList error() const { return results.value(0).toList(); }
    QVariantList results;
};

QtMessageHandler previousHandler = nullptr;
QStringList *capturedLog = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (capturedLog)
        capturedLog->append(message);
    previousHandler(type, context, message);
}

}

class TestTwSignIn : public QObject
{
    Q_OBJECT

private:
    // A Twitter account whose credentials are a stored identity offering \a methods.
    quint32 accountWithIdentity(const QMap<QString, QStringList> &methods)
    {
        const quint32 id = AgTool::createAccount(Twitter, QStringLiteral("tw"), true);
        // The identity id is kept in the member so tests can inspect or remove the identity
        // afterwards.
        identityId = SignOnIdentities::storeIdentity(methods);
        // This links the account to the identity through a uint setting, which is where the
        // adapter looks for its credentials.
        AgTool::setValue(id, QStringLiteral("uint:CredentialsId"), QString::number(identityId));
        return id;
    }

    // Holds the identity stored by the latest accountWithIdentity; it is read by identityMethods
    // and identityReleasedAfterOutcome.
    quint32 identityId = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // Points sign-on at the double's plugin directory once for the whole test case.
        QVERIFY(Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir()));
    }

    void init()
    {
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
        SignOnDouble::reset();
        // Without this, a timeout set in signInThatNeverEnds would leak into the tests that follow
        // it.
        qunsetenv("TWLINK_SIGNIN_TIMEOUT_MS");
    }

    void sessionParameters_data()
    {
        QTest::addColumn<bool>("renew");
        QTest::addColumn<bool>("silent");
        QTest::newRow("interactive") << false << false;
        QTest::newRow("silent, renew") << true << true;
    }

    void sessionParameters()
    {
        QFETCH(bool, renew);
        QFETCH(bool, silent);
        // Each test in this file with a stored identity uses a single oauth2 method offering
        // HMAC-SHA1, and the mechanism checked below comes from it.
        accountWithIdentity({{"oauth2", {"HMAC-SHA1"}}});
        SignOnDouble::replyWith(GoodReply);
        TwAccountMeego adapter;
        Outcome outcome(&adapter);
        adapter.login(renew, silent);
        QVERIFY(outcome.wait());

        const QList<SignOnDouble::Call> calls = SignOnDouble::calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().mechanism, QStringLiteral("HMAC-SHA1"));
        const QVariantMap data = calls.first().sessionData;
        // UiPolicy must be stored as an int, not merely something convertible to one.
        QCOMPARE(data.value("UiPolicy").userType(), int(QMetaType::Int));
        // The value depends only on the silent flag, and RenewToken on the next line depends only
        // on renew.
        QCOMPARE(data.value("UiPolicy").toInt(), silent ? 2 : 0);
        QCOMPARE(data.value("RenewToken"), QVariant(renew));
        QCOMPARE(data.value("DisplayCallback"), QVariant(false));
        QCOMPARE(data.value("ConsumerKey").toString(), ConsumerKey);
        QCOMPARE(data.value("ConsumerSecret").toString(), ConsumerSecret);
        QCOMPARE(data.value("RequestEndpoint").toString(), QStringLiteral("https://api.twitter.com/oauth/request_token"));
        QCOMPARE(data.value("TokenEndpoint").toString(), QStringLiteral("https://api.twitter.com/oauth/access_token"));
        QCOMPARE(data.value("AuthorizationEndpoint").toString(), QStringLiteral("https://api.twitter.com/oauth/authorize"));
        // Only the scheme and path of the callback are fixed; its host and port are left free.
        const QUrl callback(data.value("Callback").toString());
        QCOMPARE(callback.scheme(), QStringLiteral("http"));
        QCOMPARE(callback.path(), QStringLiteral("/"));
    }

    void success()
    {
        const quint32 id = accountWithIdentity({{"oauth2", {"HMAC-SHA1"}}});
        SignOnDouble::replyWith(GoodReply);
        TwAccountMeego adapter;
        Outcome outcome(&adapter);
        adapter.login(false, false);
        QVERIFY(outcome.wait());
        // The response order is token, token secret, user id, screen name, consumer key and
        // consumer secret.
        QCOMPARE(outcome.response(), QStringList({"access-7f3a", "secret-91bc", "4242", "ann_example",
                                                  ConsumerKey, ConsumerSecret}));

        // Another process sees what sign-in recorded on the account.
        QVERIFY(AgTool::run({"list-settings", QString::number(id)}).contains("name = ann_example"));
        // The recorded uid is the provider name, a colon and the screen name from the reply.
        QVERIFY(AgTool::run({"get-service", QString::number(id), Service, "string:social-uid"})
                    .contains("social-uid = twitter:ann_example"));
        QCOMPARE(adapter.accountName(), QStringLiteral("ann_example"));
        // The global scope is selected again: global reads see global values.
        AgTool::setValue(id, "bool:tw-notif-main", "1");
        // QTRY_VERIFY polls, because the setting written by another process reaches the adapter
        // only through the event loop.
        QTRY_VERIFY(adapter.isAccountServicetypeEnabled(TwServiceType::Notification));
    }

    void successWithoutSocialService()
    {
        // A store that knows no "social" service: the account has none.
        QTemporaryDir noServices;
        const QByteArray services = qgetenv("AG_SERVICES");
        // An empty temporary directory means the store offers no services at all.
        qputenv("AG_SERVICES", noServices.path().toUtf8());
        const quint32 id = accountWithIdentity({{"oauth2", {"HMAC-SHA1"}}});
        SignOnDouble::replyWith(GoodReply);
        {
            // The braces destroy the adapter before AG_SERVICES is restored and the account is
            // read back.
            TwAccountMeego adapter;
            Outcome outcome(&adapter);
            adapter.login(false, false);
            QVERIFY(outcome.wait());
            QCOMPARE(outcome.response().value(3), QStringLiteral("ann_example"));
        }
        qputenv("AG_SERVICES", services);
        QVERIFY(AgTool::run({"list-settings", QString::number(id)}).contains("name = ann_example"));
    }

    void identityMethods_data()
    {
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QVariantList>("error");   // empty: signs in
        QTest::addColumn<QStringList>("storedAfter");
        // Interactive sign-in with an xauth-only identity fails and leaves the identity unchanged.
        QTest::newRow("xauth only, interactive") << QStringList{"xauth"} << false
            << QVariantList{7, "Invalid credentials - XAuth"} << QStringList{"xauth"};
        // Silent sign-in rewrites the identity to oauth2 and then signs in.
        QTest::newRow("xauth only, silent: converted") << QStringList{"xauth"} << true
            << QVariantList() << QStringList{"oauth2"};
        QTest::newRow("no methods") << QStringList() << true
            << QVariantList{7, "Missing auth method"} << QStringList();
    }

    void identityMethods()
    {
        QFETCH(QStringList, methods);
        QFETCH(bool, silent);
        QFETCH(QVariantList, error);
        QFETCH(QStringList, storedAfter);
        QMap<QString, QStringList> stored;
        for (const QString &method : methods)
            stored.insert(method, {"password"});
        accountWithIdentity(stored);
        SignOnDouble::replyWith(GoodReply);

        TwAccountMeego adapter;
        Outcome outcome(&adapter);
        adapter.login(false, silent);
        QVERIFY(outcome.wait());
        if (error.isEmpty()) {
            QCOMPARE(outcome.response().value(0), QStringLiteral("access-7f3a"));
            QCOMPARE(SignOnDouble::calls().size(), 1);
        } else {
            QCOMPARE(outcome.error(), error);
            // For the error rows the double sees no session at all: the adapter fails before
            // starting one.
            QCOMPARE(SignOnDouble::calls().size(), 0);
        }
        const QMap<QString, QStringList> after = SignOnIdentities::identityMethods(identityId);
        // QMap keys are sorted, so the stored method names can be compared as one list.
        QCOMPARE(QStringList(after.keys()), storedAfter);
        if (storedAfter.contains("oauth2"))
            QCOMPARE(after.value("oauth2"), QStringList({"HMAC-SHA1"}));
    }

    void failures_data()
    {
        QTest::addColumn<QVariantMap>("reply");      // empty: failWith
        QTest::addColumn<int>("signOnError");
        QTest::addColumn<QVariantList>("error");
        // The reply does arrive but lacks TokenSecret, so the adapter itself reports error 4.
        QTest::newRow("token without secret")
            << QVariantMap{{"AccessToken", "access-7f3a"}, {"ScreenName", "ann_example"}} << 0
            << QVariantList{4, "No accessToken/accessTokenSecret"};
        // The error numbers follow the sign-on error map: 307 gives 6, 319 gives 1, 311 gives 17,
        // and 401, which is absent from the map, gives 100. The plugin's text is passed through
        // unchanged.
        QTest::newRow("no network") << QVariantMap() << 307 << QVariantList{6, "plugin says 307"};
        QTest::newRow("incorrect date") << QVariantMap() << 319 << QVariantList{1, "plugin says 319"};
        QTest::newRow("cancelled") << QVariantMap() << 311 << QVariantList{17, "plugin says 311"};
        QTest::newRow("user type") << QVariantMap() << 401 << QVariantList{100, "plugin says 401"};
    }

    void failures()
    {
        QFETCH(QVariantMap, reply);
        QFETCH(int, signOnError);
        QFETCH(QVariantList, error);
        const quint32 id = accountWithIdentity({{"oauth2", {"HMAC-SHA1"}}});
        if (signOnError)
            SignOnDouble::failWith(signOnError, QStringLiteral("plugin says %1").arg(signOnError));
        else
            SignOnDouble::replyWith(reply);

        TwAccountMeego adapter;
        Outcome outcome(&adapter);
        adapter.login(false, false);
        QVERIFY(outcome.wait());
        QCOMPARE(outcome.error(), error);
        // After a failure the account keeps the name "tw" it was created with, and no social uid
        // is recorded.
        QCOMPARE(adapter.accountName(), QStringLiteral("tw"));
        QVERIFY(!AgTool::run({"get-service", QString::number(id), Service, "string:social-uid"})
                     .contains("social-uid ="));
    }

    void identityProblems_data()
    {
        QTest::addColumn<QString>("credentialsId");
        QTest::addColumn<QVariantList>("error");
        // A CredentialsId of "0" means the account has no identity to load.
        QTest::newRow("no identity") << "0" << QVariantList{3, "Failed to load existingIdentity"};
        // Nothing stored under the id: the daemon refuses the query.
        QTest::newRow("unknown identity") << "9999" << QVariantList{11};
    }

    void identityProblems()
    {
        QFETCH(QString, credentialsId);
        QFETCH(QVariantList, error);
        const quint32 id = AgTool::createAccount(Twitter, QStringLiteral("tw"), true);
        AgTool::setValue(id, "uint:CredentialsId", credentialsId);
        TwAccountMeego adapter;
        Outcome outcome(&adapter);
        adapter.login(false, false);
        QVERIFY(outcome.wait());
        // Only a prefix of the error is compared, so the "unknown identity" row checks just the
        // type and not the daemon's text.
        QCOMPARE(outcome.error().mid(0, error.size()), error);
    }

    void identityReleasedAfterOutcome()
    {
        accountWithIdentity({{"oauth2", {"HMAC-SHA1"}}});
        SignOnDouble::replyWith(GoodReply);
        TwAccountMeego adapter;
        Outcome first(&adapter);
        adapter.login(false, false);
        QVERIFY(first.wait());
        QCOMPARE(first.response().value(0), QStringLiteral("access-7f3a"));

        // The next sign-in loads the identity anew: once it is gone, it fails.
        QVERIFY(SignOnIdentities::removeIdentity(identityId));
        Outcome second(&adapter);
        adapter.login(false, false);
        QVERIFY(second.wait());
        QVERIFY(!second.error().isEmpty());
        // The second sign-in never reaches a session, because it loads the now-missing identity
        // anew, so the double's total stays at 1.
        QCOMPARE(SignOnDouble::calls().size(), 1);
    }

    void secondLoginWhileRunning()
    {
        // The daemon allows one session per method on an identity: a second
        // sign-in asked for meanwhile joins the running one.
        accountWithIdentity({{"oauth2", {"HMAC-SHA1"}}});
        // The reply is delayed by 500 ms so that the second login() is made while the first
        // sign-in is still running.
        SignOnDouble::replyWith(GoodReply, 500);
        TwAccountMeego adapter;
        Outcome outcome(&adapter);
        adapter.login(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(SignOnDouble::calls().size(), 1, 5000);
        adapter.login(true, false);
        QVERIFY(outcome.wait());
        // The extra wait gives a second outcome time to appear; exactly one result and one session
        // must remain.
        QTest::qWait(300);
        QCOMPARE(outcome.results.size(), 1);
        QCOMPARE(outcome.response().value(0), QStringLiteral("access-7f3a"));
        QCOMPARE(SignOnDouble::calls().size(), 1);
    }

    void accountRemovedDuringSignIn()
    {
        const quint32 id = accountWithIdentity({{"oauth2", {"HMAC-SHA1"}}});
        // The reply is delayed by 1000 ms, so the account is deleted while the sign-in is still
        // pending.
        SignOnDouble::replyWith(GoodReply, 1000);
        TwAccountMeego adapter;
        Outcome outcome(&adapter);
        QSignalSpy removed(&adapter, SIGNAL(accountRemoved()));
        adapter.login(false, false);
        AgTool::deleteAccount(id);
        QVERIFY(removed.wait(5000));
        QVERIFY(outcome.wait());
        // Removing the account ends the pending sign-in with error type 2.
        QCOMPARE(outcome.error(), (QVariantList{2, "No valid account!"}));
    }

    void signInThatNeverEnds()
    {
        accountWithIdentity({{"oauth2", {"HMAC-SHA1"}}});
        SignOnDouble::neverAnswer();
        // With a 500 ms timeout, the sign-in fails on its own when the double never answers.
        qputenv("TWLINK_SIGNIN_TIMEOUT_MS", "500");
        TwAccountMeego adapter;
        Outcome outcome(&adapter);
        adapter.login(false, false);
        QVERIFY(outcome.wait());
        QCOMPARE(outcome.error(), (QVariantList{18, "Sign-in timed out"}));
        // Exactly one outcome, and the next sign-in starts afresh.
        QTest::qWait(700);
        QCOMPARE(outcome.results.size(), 1);
        SignOnDouble::replyWith(GoodReply);
        Outcome next(&adapter);
        // A new sign-in after the timeout must reach the double and succeed.
        adapter.login(false, false);
        QVERIFY(next.wait());
        QCOMPARE(next.response().value(0), QStringLiteral("access-7f3a"));
    }

    void noSecretsInLogs()
    {
        // An xauth identity forces the conversion path, so its log output is included in the
        // check.
        accountWithIdentity({{"xauth", {"password"}}});
        SignOnDouble::replyWith(GoodReply);
        QStringList log;
        capturedLog = &log;
        // The returned handler is kept so captureMessage can forward to it and it can be put back
        // afterwards.
        previousHandler = qInstallMessageHandler(captureMessage);
        // Every category's debug output is enabled so that everything the sign-in logs is
        // captured.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        {
            TwAccountMeego adapter;
            Outcome outcome(&adapter);
            adapter.login(true, true);   // converts the identity, then signs in
            QVERIFY(outcome.wait());
            QCOMPARE(outcome.response().value(1), QStringLiteral("secret-91bc"));
        }
        qInstallMessageHandler(previousHandler);
        capturedLog = nullptr;

        // Requiring more than 5 lines makes sure logging was actually captured, so the search
        // below cannot pass on an empty log.
        QVERIFY(log.size() > 5);
        // Neither the token, the token secret nor the consumer secret may appear in any captured
        // line.
        for (const QString &secret : {QStringLiteral("access-7f3a"), QStringLiteral("secret-91bc"), ConsumerSecret})
            for (const QString &line : log)
                QVERIFY2(!line.contains(secret), qPrintable(line));
    }
};

SOCIAL_TEST_MAIN(TestTwSignIn)

#include "tst_twsignin.moc"
