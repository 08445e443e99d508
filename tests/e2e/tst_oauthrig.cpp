// The end-to-end sign-in rig, proved with the real signond, Debian's OAuth plugin and plain
// libsignon-qt calls: the loopback provider and the UI service stand-in must carry a complete
// OAuth 1.0a exchange, and the provider must only hand out tokens for correctly signed requests.
#include "childprocess.h"
#include "signonidentities.h"
#include "socialtest.h"

#include <SignOn/AuthSession>
#include <SignOn/Error>
#include <SignOn/Identity>
#include <SignOn/SessionData>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QUrlQuery>

#include <csignal>

namespace {

// Sent in every sign-in through parameters(); the failure rows override one of these two to make
// the provider answer 401.
const char ConsumerKey[] = "Qm7pLk2VxR9sTd4WnBcZa";
const char ConsumerSecret[] = "a9KdPq3TzW7mXv2LcR8sNf5HbJ4yGe6UoQ1iEt0r";
// Passed as the plugin's Callback; the authorize redirect and the UI request's FinalUrl must both
// start with it.
const char Callback[] = "http://callback.example/";
// The session-bus name the UI service is activated under; setUiArguments rewrites its activation
// command.
const char UiBusName[] = "com.nokia.singlesignonui";

// Reads a JSON-lines log in file order; an unopenable file gives an empty list, blank lines are
// skipped, and a line that does not parse becomes an empty object.
QList<QJsonObject> readLog(const QString &fileName)
{
    QList<QJsonObject> entries;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            entries.append(QJsonDocument::fromJson(line).object());
    }
    return entries;
}

// Returns the fully decoded value of one query item, e.g. "a%20b" comes back as "a b"; an absent
// key gives an empty string.
QString queryValue(const QString &url, const QString &key)
{
    return QUrlQuery(QUrl(url)).queryItemValue(key, QUrl::FullyDecoded);
}

}

// Tests the loopback OAuth provider and the UI service against the real sign-on daemon and plugin:
// one success row checks each request and token end to end, and a data-driven table checks how
// each provider or UI failure surfaces.
class TestOAuthRig : public QObject
{
    Q_OBJECT

    struct Provider
    {
        // Owned by the Provider, so the child's lifetime follows the Provider value each test
        // keeps.
        std::unique_ptr<ChildProcess> process;
        // The first line the provider printed; empty if no line came, which every caller checks
        // with QVERIFY.
        QString baseUrl;
        QString logFile;
        // Re-reads the file on each call, so it reflects every request logged up to that moment.
        QList<QJsonObject> log() const { return readLog(logFile); }
    };

    struct Outcome
    {
        // True only if a response or error signal arrived before signIn gave up waiting; the
        // default Outcome also stands for a failed identity or session.
        bool answered = false;
        QVariantMap reply;
        // Zero means no error signal was seen.
        int errorType = 0;
        QString errorMessage;
    };

    // One log shared by every UI activation in the run, so tests count its entries before a
    // sign-in and slice from there.
    QString uiLog;
    // The arguments of the current UI command; non-empty means cleanup must put the plain command
    // back.
    QStringList uiArgs;
    // Numbers provider log files so each provider writes its own, e.g. provider-1.log then
    // provider-2.log.
    int providers = 0;

    /*!
     * Makes the next activation of the UI service run with \a arguments, and
     * ends the running one (started by the bus for this test) so that it comes.
     */
    bool setUiArguments(const QStringList &arguments)
    {
        // With no arguments the trailing space is trimmed away; with {"--cancel"} the command ends
        // in "--log <uiLog> --cancel".
        const QString command = QStringList{QStringLiteral(SIGNON_UI_DOUBLE), QStringLiteral("--log"), uiLog}
                                    .join(QLatin1Char(' ')) + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        // On failure uiArgs keeps its old value, so cleanup still knows what was registered.
        if (!Sandbox::instance()->addSessionService(QLatin1String(UiBusName), command.trimmed()))
            return false;
        uiArgs = arguments;
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        const QDBusReply<uint> pid = bus->servicePid(QLatin1String(UiBusName));
        // No owner of the name means nothing is running; the next call activates the new command
        // directly.
        if (!pid.isValid())
            return true;
        ::kill(pid.value(), SIGTERM);
        // Waits up to 5 s for the name to drop, so the next sign-in activates the new command
        // instead of reaching the old process.
        return QTest::qWaitFor([bus] { return !bus->isServiceRegistered(QLatin1String(UiBusName)).value(); }, 5000);
    }

    Provider startProvider(const QStringList &arguments)
    {
        Provider provider;
        provider.logFile = QStringLiteral("%1/provider-%2.log").arg(Sandbox::instance()->rootPath()).arg(++providers);
        provider.process.reset(new ChildProcess);
        // Forwarding stderr leaves stdout holding only what the test reads, starting with the base
        // URL line.
        provider.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        provider.process->start(QStringLiteral(OAUTH_PROVIDER_DOUBLE),
                                QStringList{QStringLiteral("--log"), provider.logFile} + arguments);
        // Keeps waiting, 10 s per wait, until a full line is buffered, and stops early once a wait
        // times out.
        while (!provider.process->canReadLine() && provider.process->waitForReadyRead(10000)) {}
        provider.baseUrl = QString::fromUtf8(provider.process->readLine()).trimmed();
        return provider;
    }

    // The plugin input for one sign-in, every endpoint under the provider's base URL; failures
    // replaces single keys of it.
    static QVariantMap parameters(const QString &baseUrl)
    {
        return {{QStringLiteral("ConsumerKey"), QLatin1String(ConsumerKey)},
                {QStringLiteral("ConsumerSecret"), QLatin1String(ConsumerSecret)},
                {QStringLiteral("RequestEndpoint"), baseUrl + QStringLiteral("/oauth/request_token")},
                {QStringLiteral("TokenEndpoint"), baseUrl + QStringLiteral("/oauth/access_token")},
                {QStringLiteral("AuthorizationEndpoint"), baseUrl + QStringLiteral("/oauth/authorize")},
                {QStringLiteral("Callback"), QLatin1String(Callback)},
                {QStringLiteral("UiPolicy"), 0},
                {QStringLiteral("DisplayCallback"), false}};
    }

    // A new identity each time: the plugin caches the token it got in the identity.
    static SignOn::Identity *newIdentity()
    {
        QString error;
        const quint32 id = SignOnIdentities::storeIdentity(
            {{QStringLiteral("oauth2"), {QStringLiteral("HMAC-SHA1")}}}, QStringLiteral("rig"), QString(), &error);
        // A zero id means storing failed; the caller then gets nullptr and signIn returns a
        // default Outcome.
        if (id == 0)
            qWarning() << "identity not stored:" << error;
        return id == 0 ? nullptr : SignOn::Identity::existingIdentity(id);
    }

    /*!
     * Signs in with \a parameters and waits for the answer. With \a giveUpAfter,
     * once \a provider has logged that many requests and no answer follows within
     * two seconds, the session is cancelled: answered is false, the error the cancel's.
     */
    Outcome signIn(const QVariantMap &parameters, const Provider *provider = nullptr, int giveUpAfter = 0)
    {
        Outcome outcome;
        std::unique_ptr<SignOn::Identity> identity(newIdentity());
        if (!identity)
            return outcome;
        // QPointer turns null if the session object is destroyed, which the check below relies on.
        QPointer<SignOn::AuthSession> session = identity->createSession(QStringLiteral("oauth2"));
        if (!session)
            return outcome;
        // The spies are attached before process() so a fast answer cannot be missed.
        QSignalSpy responses(session.data(), &SignOn::AuthSession::response);
        QSignalSpy errors(session.data(), &SignOn::AuthSession::error);
        session->process(SignOn::SessionData(parameters), QStringLiteral("HMAC-SHA1"));
        auto answered = [&] { return !responses.isEmpty() || !errors.isEmpty(); };
        // Example: a wrong secret with giveUpAfter 1 waits until the 401 is logged, gives the
        // plugin 2 s, then cancels; the cancel's error is recorded while answered stays false.
        if (giveUpAfter > 0) {
            (void)QTest::qWaitFor([&] { return answered() || provider->log().size() >= giveUpAfter; }, 10000);
            outcome.answered = QTest::qWaitFor(answered, 2000);
            if (!outcome.answered) {
                session->cancel();
                (void)QTest::qWaitFor(answered, 15000);
            }
        } else {
            // Without a request count the plugin simply gets 15 s to answer.
            outcome.answered = QTest::qWaitFor(answered, 15000);
        }
        // Only the first response and the first error are kept.
        if (!responses.isEmpty())
            outcome.reply = responses.first().first().value<SignOn::SessionData>().toMap();
        if (!errors.isEmpty()) {
            const auto error = errors.first().first().value<SignOn::Error>();
            outcome.errorType = error.type();
            outcome.errorMessage = error.message();
        }
        // Destroyed through the identity before the unique_ptr deletes that identity at return.
        identity->destroySession(session);
        return outcome;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Sandbox *sandbox = Sandbox::instance();
        // Runs the daemon with the plugins installed on the system, then registers the plain UI
        // command and ends any running UI instance.
        QVERIFY2(sandbox->enableSignOn(Sandbox::systemSignOnPluginDir()), qPrintable(sandbox->errorString()));
        uiLog = sandbox->rootPath() + QStringLiteral("/signon-ui.log");
        QVERIFY(setUiArguments({}));
    }

    void cleanup()
    {
        // Only rows that swapped the UI command need it restored, so the next row starts from the
        // plain UI.
        if (!uiArgs.isEmpty())
            QVERIFY(setUiArguments({}));
    }

    void signsInWithIssuedTokens()
    {
        // The screen name and user id given here must come back in the plugin's reply.
        Provider provider = startProvider({QStringLiteral("--screen-name"), QStringLiteral("rig_user"),
                                           QStringLiteral("--user-id"), QStringLiteral("4242")});
        QVERIFY(!provider.baseUrl.isEmpty());
        // Entries already in the shared UI log belong to earlier tests and are skipped below.
        const int uiCallsBefore = readLog(uiLog).size();

        const Outcome outcome = signIn(parameters(provider.baseUrl));
        QVERIFY2(outcome.answered && outcome.errorType == 0,
                 qPrintable(QStringLiteral("error %1: %2").arg(outcome.errorType).arg(outcome.errorMessage)));

        const QList<QJsonObject> log = provider.log();
        // Exactly three requests: request token, the authorize page the UI opened, then the access
        // token.
        QCOMPARE(log.size(), 3);
        const QJsonObject request = log.at(0), authorize = log.at(1), access = log.at(2);
        QCOMPARE(request.value("path").toString(), QStringLiteral("/oauth/request_token"));
        QCOMPARE(request.value("status").toInt(), 200);
        QCOMPARE(request.value("verified").toBool(), true);
        QCOMPARE(request.value("oauth").toObject().value("oauth_callback").toString(), QLatin1String(Callback));
        QCOMPARE(request.value("oauth").toObject().value("oauth_consumer_key").toString(), QLatin1String(ConsumerKey));
        // The request token is followed through the authorize redirect, the access request and the
        // UI's OpenUrl.
        const QString requestToken = request.value("reply").toObject().value("oauth_token").toString();

        QCOMPARE(authorize.value("path").toString(), QStringLiteral("/oauth/authorize"));
        // A 302 whose location is the callback carrying the token and a verifier.
        QCOMPARE(authorize.value("status").toInt(), 302);
        const QString location = authorize.value("location").toString();
        QVERIFY2(location.startsWith(QLatin1String(Callback)), qPrintable(location));
        QCOMPARE(queryValue(location, QStringLiteral("oauth_token")), requestToken);

        QCOMPARE(access.value("path").toString(), QStringLiteral("/oauth/access_token"));
        QCOMPARE(access.value("status").toInt(), 200);
        QCOMPARE(access.value("verified").toBool(), true);
        // The access request carries the token and the verifier from the redirect, so the UI's
        // answer was fed back to the plugin.
        QCOMPARE(access.value("oauth").toObject().value("oauth_token").toString(), requestToken);
        QCOMPARE(access.value("oauth").toObject().value("oauth_verifier").toString(),
                 queryValue(location, QStringLiteral("oauth_verifier")));

        const QJsonObject issued = access.value("reply").toObject();
        // The plugin hands back exactly the token and secret the provider issued.
        QCOMPARE(outcome.reply.value("AccessToken").toString(), issued.value("oauth_token").toString());
        QCOMPARE(outcome.reply.value("TokenSecret").toString(), issued.value("oauth_token_secret").toString());
        QCOMPARE(outcome.reply.value("UserId").toString(), QStringLiteral("4242"));
        QCOMPARE(outcome.reply.value("ScreenName").toString(), QStringLiteral("rig_user"));

        // The UI service saw the authorization page and answered with where it led.
        const QList<QJsonObject> ui = readLog(uiLog).mid(uiCallsBefore);
        // One UI call per sign-in.
        QCOMPARE(ui.size(), 1);
        const QJsonObject uiRequest = ui.first().value("request").toObject();
        const QJsonObject uiReply = ui.first().value("reply").toObject();
        QCOMPARE(ui.first().value("method").toString(), QStringLiteral("queryDialog"));
        // The plugin adds the identity's user name as screen_name and force_login.
        const QUrl openUrl(uiRequest.value("OpenUrl").toString());
        // The query is removed before comparing because the plugin adds its own items to the
        // authorize URL.
        QCOMPARE(openUrl.adjusted(QUrl::RemoveQuery).toString(), provider.baseUrl + QStringLiteral("/oauth/authorize"));
        QCOMPARE(queryValue(openUrl.toString(), QStringLiteral("oauth_token")), requestToken);
        QCOMPARE(uiRequest.value("FinalUrl").toString(), QLatin1String(Callback));
        QCOMPARE(uiReply.value("QueryErrorCode").toInt(), 0);
        // The UI answered with the provider's redirect location unchanged.
        QCOMPARE(uiReply.value("UrlResponse").toString(), location);
    }

    void failures_data()
    {
        // Each row pairs a provider or UI behaviour with the request statuses and the error the
        // sign-in must end with.
        QTest::addColumn<QStringList>("providerArgs");
        QTest::addColumn<QStringList>("uiArgs");
        QTest::addColumn<QVariantMap>("overrides");
        QTest::addColumn<QList<int>>("statuses");   // what the provider answered, in order
        QTest::addColumn<bool>("answered");         // false: the plugin leaves the sign-in waiting
        QTest::addColumn<int>("errorType");
        QTest::addColumn<QString>("providerError"); // why the provider refused, if it did

        // Nothing listens on port 1, and it is never handed out as a free port.
        const QString closedPort = QStringLiteral("http://127.0.0.1:1");

        // A forced 500 on the first request is the only request logged and surfaces as a network
        // error.
        QTest::newRow("request token: HTTP 500")
            << QStringList{"--fail", "request=500"} << QStringList() << QVariantMap() << QList<int>{500}
            << true << int(SignOn::Error::Network) << QString("failure forced");
        QTest::newRow("access token: HTTP 500")
            << QStringList{"--fail", "access=500"} << QStringList() << QVariantMap() << QList<int>{200, 302, 500}
            << true << int(SignOn::Error::Network) << QString("failure forced");
        // An access reply with status 200 but no token: all three requests are logged and the
        // plugin reports the operation as failed.
        QTest::newRow("access reply without a token")
            << QStringList{"--fail", "access=200"} << QStringList() << QVariantMap() << QList<int>{200, 302, 200}
            << true << int(SignOn::Error::OperationFailed) << QString();
        // Denial stops after the authorize redirect, so no access token request is made.
        QTest::newRow("user denies")
            << QStringList{"--deny"} << QStringList() << QVariantMap() << QList<int>{200, 302}
            << true << int(SignOn::Error::NotAuthorized) << QString();
        // A failing authorize page surfaces as a user-interaction error, after only two requests.
        QTest::newRow("authorization page fails")
            << QStringList{"--fail", "authorize=500"} << QStringList() << QVariantMap() << QList<int>{200, 500}
            << true << int(SignOn::Error::UserInteraction) << QString("failure forced");
        // Only the request token reaches the provider; the UI then cannot load the page on the
        // closed port.
        QTest::newRow("authorization page unreachable")
            << QStringList() << QStringList() << QVariantMap{{"AuthorizationEndpoint", closedPort + "/oauth/authorize"}}
            << QList<int>{200} << true << int(SignOn::Error::UserInteraction) << QString();
        // Nothing is logged, since the very first request cannot connect.
        QTest::newRow("provider unreachable")
            << QStringList() << QStringList() << QVariantMap{{"RequestEndpoint", closedPort + "/oauth/request_token"}}
            << QList<int>() << true << int(SignOn::Error::NoConnection) << QString();
        // The UI cancels after the request token, so the provider sees one request.
        QTest::newRow("user cancels")
            << QStringList() << QStringList{"--cancel"} << QVariantMap() << QList<int>{200}
            << true << int(SignOn::Error::SessionCanceled) << QString();
        // A 401 gets no answer from the plugin: only a cancel ends the sign-in.
        QTest::newRow("wrong consumer secret")
            << QStringList() << QStringList() << QVariantMap{{"ConsumerSecret", "not-the-secret"}} << QList<int>{401}
            << false << int(SignOn::Error::SessionCanceled) << QString("invalid signature");
        // An unknown key is refused with the same 401 path and cancel as a wrong secret.
        QTest::newRow("unknown consumer key")
            << QStringList() << QStringList() << QVariantMap{{"ConsumerKey", "someone-else"}} << QList<int>{401}
            << false << int(SignOn::Error::SessionCanceled) << QString("unknown consumer key");
    }

    void failures()
    {
        QFETCH(QStringList, providerArgs);
        QFETCH(QStringList, uiArgs);
        QFETCH(QVariantMap, overrides);
        QFETCH(QList<int>, statuses);
        QFETCH(bool, answered);
        QFETCH(int, errorType);
        QFETCH(QString, providerError);

        // The UI command is swapped before the provider starts; cleanup puts it back after the
        // row.
        if (!uiArgs.isEmpty())
            QVERIFY(setUiArguments(uiArgs));
        Provider provider = startProvider(providerArgs);
        QVERIFY(!provider.baseUrl.isEmpty());
        QVariantMap input = parameters(provider.baseUrl);
        // insert replaces the existing key, so each override takes the place of the default value.
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
            input.insert(it.key(), it.value());

        // Rows the plugin never answers pass their request count, e.g. 1 for the 401 rows, so
        // signIn cancels after that request; answered rows pass 0 and just wait.
        const Outcome outcome = signIn(input, &provider, answered ? 0 : statuses.size());
        QCOMPARE(outcome.answered, answered);
        // No failure row may produce a reply.
        QVERIFY(outcome.reply.isEmpty());
        QVERIFY2(outcome.errorType == errorType,
                 qPrintable(QStringLiteral("error %1: %2").arg(outcome.errorType).arg(outcome.errorMessage)));

        QList<int> seen;
        for (const QJsonObject &entry : provider.log()) {
            // Statuses are gathered in log order to compare against the row's list.
            seen.append(entry.value("status").toInt());
            // No token for a request that was not signed right.
            if (entry.contains("verified") && !entry.value("verified").toBool())
                QVERIFY(!entry.contains("reply"));
        }
        QCOMPARE(seen, statuses);
        // Checks the reason on the last logged request; rows with an empty reason skip this.
        if (!providerError.isEmpty())
            QVERIFY2(provider.log().last().value("error").toString().contains(providerError),
                     qPrintable(provider.log().last().value("error").toString()));
    }
};

SOCIAL_TEST_MAIN(TestOAuthRig)
#include "tst_oauthrig.moc"
