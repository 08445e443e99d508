// The sign-on rig through the real signond: the sandbox's private daemon,
// the double plugin it loads, and the identity helpers, driven with plain
// libsignon-qt calls as the code under test makes them.

#include "signondouble.h"
#include "signonidentities.h"
#include "socialtest.h"

#include <SignOn/AuthService>
#include <SignOn/AuthSession>
#include <SignOn/Identity>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

namespace {

// The bus name signond owns; daemonIsTheSandboxes asks the session bus for the pid of whichever
// process holds it.
const char SignOnBusName[] = "com.google.code.AccountsSSO.SingleSignOn";

// What the client saw of one process() call.
struct Outcome
{
    // False when neither signal came before the timeout; errorType is then 0 and reply empty as
    // well, so check this before reading them as a success.
    bool answered = false;
    int errorType = 0; // 0: a reply
    // Filled only from an error; stays empty when a reply arrived.
    QString message;
    QVariantMap reply;
    // Counted from the Watch's construction, which comes before process(), so it includes any
    // steered delay.
    qint64 elapsedMs = 0;
};

// Catches a session's answer; make it before calling process().
class Watch
{
public:
    // The spies connect here and catch only signals emitted after this point, which is why a Watch
    // must exist before process(); the clock also starts here.
    explicit Watch(SignOn::AuthSession *session)
        : responses(session, &SignOn::AuthSession::response),
          errors(session, &SignOn::AuthSession::error)
    {
        clock.start();
    }

    bool quiet() const { return responses.isEmpty() && errors.isEmpty(); }

    // Polls every 5 ms through QTest::qWait, which keeps the event loop running so signals are
    // delivered, until a signal arrives or timeoutMs passes; a caught response wins over a caught
    // error, and only the first of each is read.
    Outcome wait(int timeoutMs = 5000)
    {
        while (quiet() && clock.elapsed() < timeoutMs)
            QTest::qWait(5);
        Outcome outcome;
        outcome.elapsedMs = clock.elapsed();
        outcome.answered = !quiet();
        if (!responses.isEmpty()) {
            outcome.reply = responses.first().first().value<SignOn::SessionData>().toMap();
        } else if (!errors.isEmpty()) {
            // Needs SignOn::Error registered as a metatype, done in initTestCase, or the spy could
            // not record the argument.
            const auto error = errors.first().first().value<SignOn::Error>();
            outcome.errorType = error.type();
            outcome.message = error.message();
        }
        return outcome;
    }

private:
    QSignalSpy responses;
    QSignalSpy errors;
    QElapsedTimer clock;
};

}

class TestSignOnDouble : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both registrations let QSignalSpy store the response and error arguments that Watch
        // later unpacks with value<>().
        qRegisterMetaType<SignOn::SessionData>();
        qRegisterMetaType<SignOn::Error>();
        // The daemon is set up with the double plugin's directory; daemonIsTheSandboxes later
        // confirms it in the daemon's environment as SSO_PLUGINS_DIR.
        QVERIFY2(Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir()),
                 qPrintable(Sandbox::instance()->errorString()));
        QString error;
        // storeIdentity returns 0 on failure and fills error, hence the != 0 checks; both
        // identities store user alice with secret s3cret, which recordsWhatSignondHandsThePlugin
        // expects back.
        identityId = SignOnIdentities::storeIdentity(
            {{QStringLiteral("oauth2"), {QStringLiteral("HMAC-SHA1"), QStringLiteral("PLAINTEXT")}}},
            QStringLiteral("alice"), QStringLiteral("s3cret"), &error);
        QVERIFY2(identityId != 0, qPrintable(error));
        // As the Facebook library's account setup stores it.
        facebookIdentityId = SignOnIdentities::storeIdentity(
            {{QStringLiteral("facebook"), {QStringLiteral("AuthLogin")}}}, QStringLiteral("alice"),
            QStringLiteral("s3cret"), &error);
        QVERIFY2(facebookIdentityId != 0, qPrintable(error));
    }

    // Each test starts from a reset double and a fresh oauth2 session; tests needing the facebook
    // identity open another through openSession.
    void init()
    {
        SignOnDouble::reset();
        QVERIFY(openSession(QStringLiteral("oauth2")));
    }

    void cleanup()
    {
        // Setting identity to nullptr afterwards keeps the delete in openSession from deleting it
        // a second time.
        delete identity;
        identity = nullptr;
    }

    // The bus activated a daemon of this sandbox, not one shared with
    // other tests through the fallback /tmp/runtime-root.
    void daemonIsTheSandboxes()
    {
        const QString root = Sandbox::instance()->rootPath();
        const QDBusReply<uint> pid =
            QDBusConnection::sessionBus().interface()->servicePid(QLatin1String(SignOnBusName));
        QVERIFY2(pid.isValid(), qPrintable(pid.error().message()));
        // The daemon's environment is read from /proc, where entries are separated by NUL bytes;
        // splitting on them lets contains() match whole NAME=value entries only.
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid.value()));
        QVERIFY(environ.open(QIODevice::ReadOnly));
        const QList<QByteArray> environment = environ.readAll().split('\0');
        QVERIFY(environment.contains("XDG_RUNTIME_DIR=" + QFile::encodeName(root) + "/runtime"));
        QVERIFY(environment.contains("SSO_PLUGINS_DIR=" + QFile::encodeName(SignOnDouble::pluginDir())));
        // The socket and storage database must lie under the sandbox root, not under a shared
        // runtime directory.
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/runtime/signond/socket")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/signon/storage/signon.db")));
    }

    // signond takes a plugin's method and mechanisms from the plugin itself; it does not check the
    // mechanism of a process() call against them, so only this shows a plugin built wrong.
    void signondKnowsBothPlugins()
    {
        SignOn::AuthService service;
        QSignalSpy methods(&service, &SignOn::AuthService::methodsAvailable);
        QSignalSpy mechanisms(&service, &SignOn::AuthService::mechanismsAvailable);
        // queryMethods answers asynchronously through methodsAvailable, so the spy waits for it.
        service.queryMethods();
        QVERIFY(methods.wait());
        QStringList found = methods.first().first().toStringList();
        // Sorted so the comparison does not depend on the order the daemon lists the plugins in.
        found.sort();
        QCOMPARE(found, (QStringList{QStringLiteral("facebook"), QStringLiteral("oauth2")}));

        // mechanismsAvailable carries the method as argument 0 and its mechanism list as argument
        // 1.
        service.queryMechanisms(QStringLiteral("facebook"));
        QVERIFY(mechanisms.wait());
        QCOMPARE(mechanisms.first().at(0).toString(), QStringLiteral("facebook"));
        QCOMPARE(mechanisms.first().at(1).toStringList(), QStringList{QStringLiteral("AuthLogin")});
    }

    // The oauth2 row spans many variant types (int, string, bool, string list, double, 64-bit,
    // bytes with a NUL, a nested map with an unsigned int); the test compares type as well as
    // value, so Count arriving as the string "2" fails even where the values would compare equal.
    void recordsWhatSignondHandsThePlugin_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("mechanism");
        QTest::addColumn<QVariantMap>("sent");

        QTest::newRow("oauth2") << "oauth2" << "HMAC-SHA1" << QVariantMap{
            {QStringLiteral("ConsumerKey"), QStringLiteral("key")},
            {QStringLiteral("Count"), 2},
            {QStringLiteral("CountText"), QStringLiteral("2")},
            {QStringLiteral("Flag"), false},
            {QStringLiteral("Scopes"), QStringList{QStringLiteral("read"), QStringLiteral("write")}},
            {QStringLiteral("Ratio"), 0.5},
            {QStringLiteral("Big"), qlonglong(1) << 40},
            {QStringLiteral("Bytes"), QByteArray("\x00\xff", 2)},
            {QStringLiteral("Nested"), QVariantMap{{QStringLiteral("inner"), 1u}}},
        };
        // What the Facebook library sends; signond reads UiPolicy itself but passes it on.
        QTest::newRow("facebook") << "facebook" << "AuthLogin" << QVariantMap{
            {QStringLiteral("ApiKey"), QStringLiteral("api-key")},
            {QStringLiteral("UiPolicy"), 2},
            {QStringLiteral("RenewToken"), true},
        };
    }

    void recordsWhatSignondHandsThePlugin()
    {
        QFETCH(QString, method);
        QFETCH(QString, mechanism);
        QFETCH(QVariantMap, sent);

        // Replaces the oauth2 session opened in init with one for this row's method.
        QVERIFY(openSession(method));
        // Steered with an int and a false bool so the reply path is checked for types too, not
        // only the request path.
        const QVariantMap steered{{QStringLiteral("AccessToken"), QStringLiteral("token")},
                                  {QStringLiteral("ExpiresIn"), 3600},
                                  {QStringLiteral("Verified"), false}};
        SignOnDouble::replyWith(steered);
        Watch watch(session);
        session->process(SignOn::SessionData(sent), mechanism);
        const Outcome outcome = watch.wait();
        QVERIFY(outcome.answered);
        QCOMPARE(outcome.errorType, 0);
        // Only the steered keys are compared, so extra keys in the reply do not fail the test.
        for (const QString &key : steered.keys()) {
            QCOMPARE(outcome.reply.value(key), steered.value(key));
            QCOMPARE(outcome.reply.value(key).userType(), steered.value(key).userType());
        }

        const QList<SignOnDouble::Call> calls = SignOnDouble::calls();
        // Exactly one call, which relies on init having reset the double's record.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().method, method);
        QCOMPARE(calls.first().mechanism, mechanism);
        const QVariantMap received = calls.first().sessionData;
        // Every sent key must arrive with the same type and value; received may hold more keys
        // than sent.
        for (const QString &key : sent.keys()) {
            QVERIFY2(received.contains(key), qPrintable(key));
            QCOMPARE(received.value(key).userType(), sent.value(key).userType());
            QCOMPARE(received.value(key), sent.value(key));
        }
        // signond adds the identity's user name and stored secret.
        QCOMPARE(received.value(QStringLiteral("UserName")), QVariant(QStringLiteral("alice")));
        QCOMPARE(received.value(QStringLiteral("Secret")), QVariant(QStringLiteral("s3cret")));
    }

    // fails picks failWith over replyWith, delayMs delays the answer, and seenType is the error
    // type the client gets; for example row "below 300 becomes Unknown" steers 205 and expects 1,
    // while 311, 401 and 302 pass through unchanged.
    void answers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("errorType");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("seenType");

        QTest::newRow("reply") << "oauth2" << false << 0 << 0 << 0;
        QTest::newRow("reply after 400 ms") << "oauth2" << false << 0 << 400 << 0;
        QTest::newRow("session canceled") << "oauth2" << true << 311 << 0 << 311;
        QTest::newRow("user type after 300 ms") << "oauth2" << true << 401 << 300 << 401;
        QTest::newRow("below 300 becomes Unknown") << "oauth2" << true << 205 << 0 << 1;
        // The same signond path for the Facebook plugin: the library sees what it would see on the device.
        QTest::newRow("facebook: reply after 200 ms") << "facebook" << false << 0 << 200 << 0;
        QTest::newRow("facebook: user type") << "facebook" << true << 302 << 0 << 302;
        QTest::newRow("facebook: below 300 becomes Unknown") << "facebook" << true << 6 << 0 << 1;
    }

    void answers()
    {
        QFETCH(QString, method);
        QFETCH(bool, fails);
        QFETCH(int, errorType);
        QFETCH(int, delayMs);
        QFETCH(int, seenType);

        // The message carries the steered type, for example "steered 311", so each row checks that
        // its own text comes through.
        const QString message = QStringLiteral("steered %1").arg(errorType);
        const QVariantMap reply{{QStringLiteral("AccessToken"), QStringLiteral("token")}};
        // Steering happens before the session is opened and process() is called.
        if (fails)
            SignOnDouble::failWith(errorType, message, delayMs);
        else
            SignOnDouble::replyWith(reply, delayMs);

        QVERIFY(openSession(method));
        Watch watch(session);
        session->process(SignOn::SessionData(), mechanismOf(method));
        const Outcome outcome = watch.wait();
        QVERIFY(outcome.answered);
        QCOMPARE(outcome.errorType, seenType);
        if (fails)
            QCOMPARE(outcome.message, message);
        else
            QCOMPARE(outcome.reply, reply);
        // Holds because the Watch starts its clock before process(); for "reply after 400 ms"
        // elapsedMs must be at least 400.
        QVERIFY2(outcome.elapsedMs >= delayMs, qPrintable(QString::number(outcome.elapsedMs)));
        QCOMPARE(SignOnDouble::calls().size(), 1);
        QCOMPARE(SignOnDouble::calls().first().method, method);
    }

    // Nothing but the caller ends an unanswered sign-in; after the cancel
    // the session takes the next call (steered afresh) in the same plugin process.
    void neverAnswerEndsOnlyWithCancel()
    {
        SignOnDouble::neverAnswer();
        Watch unanswered(session);
        session->process(SignOn::SessionData(), QStringLiteral("HMAC-SHA1"));
        // Waits until the plugin has recorded the call, so the 500 ms below measure silence after
        // the plugin had it, not time before it arrived.
        QTRY_COMPARE(SignOnDouble::calls().size(), 1);
        QTest::qWait(500);
        QVERIFY(unanswered.quiet());

        session->cancel();
        const Outcome canceled = unanswered.wait();
        QVERIFY(canceled.answered);
        QCOMPARE(canceled.errorType, int(SignOn::Error::SessionCanceled));
        // The plugin was told of the cancel exactly once.
        QCOMPARE(SignOnDouble::cancels(), 1);

        // The neverAnswer steering is replaced here, so the next call gets a reply.
        SignOnDouble::replyWith({{QStringLiteral("AccessToken"), QStringLiteral("token")}});
        Watch next(session);
        session->process(SignOn::SessionData(), QStringLiteral("HMAC-SHA1"));
        const Outcome answered = next.wait();
        QCOMPARE(answered.errorType, 0);
        QCOMPARE(answered.reply.value(QStringLiteral("AccessToken")), QVariant(QStringLiteral("token")));
        const QList<SignOnDouble::Call> calls = SignOnDouble::calls();
        QCOMPARE(calls.size(), 2);
        // An equal pid shows the cancel did not restart the plugin process.
        QCOMPARE(calls.at(1).pid, calls.at(0).pid);
    }

    void identityMethodsReadBackFromTheDaemon()
    {
        const QMap<QString, QStringList> methods{
            {QStringLiteral("oauth2"), {QStringLiteral("HMAC-SHA1"), QStringLiteral("PLAINTEXT")}},
            {QStringLiteral("password"), {QStringLiteral("password")}},
        };
        QString error;
        // An empty secret and two methods, one with two mechanisms, to check the whole map
        // round-trips.
        const quint32 id = SignOnIdentities::storeIdentity(methods, QStringLiteral("bob"), QString(), &error);
        QVERIFY2(id != 0, qPrintable(error));
        QVERIFY(id != identityId);
        QCOMPARE(SignOnIdentities::identityMethods(id, &error), methods);

        // An id 1000 past the new one is not stored by this test, so the lookup yields an empty
        // map and an error text with the daemon's error number prefix.
        QVERIFY(SignOnIdentities::identityMethods(id + 1000, &error).isEmpty());
        QVERIFY(error.startsWith(QStringLiteral("signond error 4:")));
    }

private:
    //! A fresh session of the identity stored for \a method, in place of the current one.
    bool openSession(const QString &method)
    {
        // Deleting nullptr on the first call does nothing; only "facebook" selects the facebook
        // identity, every other method uses identityId.
        delete identity;
        identity = SignOn::Identity::existingIdentity(method == QLatin1String("facebook") ? facebookIdentityId
                                                                                         : identityId);
        // A null identity leaves session null, and the pointer's conversion to bool reports the
        // failure.
        session = identity ? identity->createSession(method) : nullptr;
        return session;
    }

    static QString mechanismOf(const QString &method)
    {
        // Each method gets a mechanism stored for it in initTestCase.
        return method == QLatin1String("facebook") ? QStringLiteral("AuthLogin") : QStringLiteral("HMAC-SHA1");
    }

    // Both stay 0 until initTestCase stores the identities; storeIdentity returns 0 on failure.
    quint32 identityId = 0;
    quint32 facebookIdentityId = 0;
    SignOn::Identity *identity = nullptr;
    SignOn::AuthSessionP session;
};

SOCIAL_TEST_MAIN(TestSignOnDouble)
#include "tst_signondouble.moc"
