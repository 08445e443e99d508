// What the Twitter and Facebook account adapters do alike, asserted once and
// built once per library (ADAPTER_TWITTER or ADAPTER_FACEBOOK): when signals
// of the adapter's own writes arrive, which account listened keys are watched
// on, and that a sign-in torn down mid-flight ends in exactly one outcome,
// soon after the sign-on daemon is known to be gone.

#include "filetail.h"
#include "signondouble.h"
#include "signonidentities.h"
#include "residentmemory.h"
#include "socialtest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <functional>
#include <signal.h>

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER
#endif
#endif

#if defined(ADAPTER_TWITTER)
#include "twaccountmeego.h"
using Adapter = TwMeego::TwAccountMeego;
using Interface = TwPlatform::TwPlatformAccount;
#elif defined(ADAPTER_FACEBOOK)
#include "fbaccountmeego.h"
using Adapter = FbMeego::FbAccountMeego;
using Interface = FbPlatform::FbPlatformAccount;
#else
#error "Build with ADAPTER_TWITTER or ADAPTER_FACEBOOK"
#endif

namespace {

// An operation that writes to the store, and the signals it must cause.
struct Write {
    const char *name;
    std::function<void(Adapter &)> run;
    QStringList signalLines;
};

#if defined(ADAPTER_TWITTER)
const QString Provider = QStringLiteral("twitter");
const QString Service = QStringLiteral("twitter-microblog");
const QString Key = QStringLiteral("tw-notif-msg");
const char TimeoutVariable[] = "TWLINK_SIGNIN_TIMEOUT_MS";
// Twitter keeps the account it holds when another is created.
const bool NewerReplacesHeld = false;

const QList<Write> Writes = {
    {"setServicetypeState(Event)", [](Adapter &a) { a.setServicetypeState(TwServiceType::Event, false); },
     {"accountStateChanged 2 false", "settingsChanged events false"}},
    {"setSettings", [](Adapter &a) { a.setSettings({{Key, false}}); }, {"settingsChanged tw-notif-msg false"}},
    {"removeAccount", [](Adapter &a) { a.removeAccount(); }, {"accountRemoved"}},
};

void record(Interface *account, QObject *context, QStringList *lines)
{
    using A = Interface;
    const auto add = [lines](const QString &line) { lines->append(line); };
    QObject::connect(account, &A::loginResponse, context, [add] { add("loginResponse"); });
    QObject::connect(account, &A::loginError, context, [add](TwLoginError::TwLoginError type, const QString &text) {
        add(QStringLiteral("loginError %1 %2").arg(int(type)).arg(text));
    });
    QObject::connect(account, &A::accountAdded, context, [add] { add("accountAdded"); });
    QObject::connect(account, &A::accountRemoved, context, [add] { add("accountRemoved"); });
    QObject::connect(account, &A::accountStateChanged, context, [add](TwServiceType::Servicetype type, bool on) {
        add(QStringLiteral("accountStateChanged %1 %2").arg(int(type)).arg(on ? "true" : "false"));
    });
    QObject::connect(account, &A::settingsChanged, context, [add](const QString &key, const bool &value) {
        add(QStringLiteral("settingsChanged %1 %2").arg(key, value ? "true" : "false"));
    });
}

quint32 storeIdentity()
{
    return SignOnIdentities::storeIdentity({{"oauth2", {"HMAC-SHA1"}}});
}

void login(Adapter &adapter)
{
    adapter.login(false, false);
}

// The outcome of a sign-in that ended for \a reason: an error of the sign-on daemon's communication.
QString failure(const QString &reason)
{
    return QStringLiteral("loginError 22 ") + reason;
}

bool canceledByUser(Adapter &)
{
    return false;
}

const QVariantMap GoodReply = {
    {"AccessToken", "access-7f3a"}, {"TokenSecret", "secret-91bc"}, {"UserId", "4242"}, {"ScreenName", "ann"}};
#else
const QString Provider = QStringLiteral("facebook");
const QString Service = QStringLiteral("facebook-im");
const QString Key = QStringLiteral("fb-notif-msg");
const char TimeoutVariable[] = "FBLINK_SIGNIN_TIMEOUT_MS";
// Facebook takes the newest account the store reports.
const bool NewerReplacesHeld = true;

const QList<Write> Writes = {
    {"setSettings", [](Adapter &a) { a.setSettings({{Key, false}}); }, {"settingsChanged fb-notif-msg false"}},
    {"disableService", [](Adapter &a) { a.disableService(QStringLiteral("IM")); },
     {"serviceDisabled IM", "accountEnabled"}},
    {"enableService", [](Adapter &a) { a.enableService(QStringLiteral("IM")); },
     {"serviceEnabled IM", "accountEnabled"}},
    {"remove", [](Adapter &a) { a.remove(); }, {"accountRemoved"}},
    {"logOut", [](Adapter &a) { a.logOut(); }, {"accountRemoved"}},
};

void record(Interface *account, QObject *context, QStringList *lines)
{
    using A = Interface;
    const auto add = [lines](const QString &line) { lines->append(line); };
    QObject::connect(account, &A::loginResponse, context, [add](const QString &, bool ok) {
        add(QStringLiteral("loginResponse %1").arg(ok ? "true" : "false"));
    });
    QObject::connect(account, &A::logOutFailed, context, [add] { add("logOutFailed"); });
    QObject::connect(account, &A::accountAdded, context, [add] { add("accountAdded"); });
    QObject::connect(account, &A::accountRemoved, context, [add] { add("accountRemoved"); });
    QObject::connect(account, &A::accountEnabled, context, [add] { add("accountEnabled"); });
    QObject::connect(account, &A::accountDisabled, context, [add] { add("accountDisabled"); });
    QObject::connect(account, &A::serviceEnabled, context, [add](const QString &type) { add("serviceEnabled " + type); });
    QObject::connect(account, &A::serviceDisabled, context, [add](const QString &type) { add("serviceDisabled " + type); });
    QObject::connect(account, &A::settingsChanged, context, [add](const QString &key, const bool &value) {
        add(QStringLiteral("settingsChanged %1 %2").arg(key, value ? "true" : "false"));
    });
}

quint32 storeIdentity()
{
    return SignOnIdentities::storeIdentity({{"facebook", {"AuthLogin"}}});
}

void login(Adapter &adapter)
{
    adapter.login(QStringLiteral("api-key"), QString(), QStringLiteral("secret-key"), false, false);
}

// Facebook reports no reason: the warning line names it.
QString failure(const QString &)
{
    return QStringLiteral("loginResponse false");
}

bool canceledByUser(Adapter &adapter)
{
    return adapter.userCanceledLogin();
}

const QVariantMap GoodReply = {{"AccessToken", "access-7f3a"}};
#endif

const QString SignOnBusName = QStringLiteral("com.google.code.AccountsSSO.SingleSignOn");

QDBusConnectionInterface *sessionBus()
{
    return QDBusConnection::sessionBus().interface();
}

// Where the sign-on daemon meets its clients: a file that a killed daemon leaves behind.
QString signOnSocket()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/signond/socket");
}

// Kills the sign-on daemon as a crash would, and waits until the bus has seen it go
// (libsignon-qt may have the bus start another at once).
bool killSignOn()
{
    const QString owner = sessionBus()->serviceOwner(SignOnBusName);
    const uint pid = sessionBus()->servicePid(SignOnBusName);
    if (owner.isEmpty() || pid == 0 || ::kill(pid_t(pid), SIGKILL) != 0)
        return false;
    return QTest::qWaitFor([&] { return sessionBus()->serviceOwner(SignOnBusName).value() != owner; }, 5000);
}

/*
 * libsignon-qt keeps its way to the daemon (the daemon's socket, or the bus
 * once the socket failed) for the life of a process, and a gone daemon shows
 * differently on each. A case that starts from a process that has not spoken
 * to the daemon runs again in a child process of this test, in a sandbox of
 * its own; this is the child's flag.
 */
const char FreshProcess[] = "ADAPTER_TEST_FRESH_PROCESS";

// Runs the current test function and row in a fresh child process; what went wrong there, or nothing.
QString runInFreshProcess()
{
    const QString row = QStringLiteral("%1(%2)").arg(QLatin1String(QTest::currentTestFunction()),
                                                      QLatin1String(QTest::currentDataTag()));
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("%1:%2").arg(QLatin1String(QTest::currentTestFunction()),
                                                     QLatin1String(QTest::currentDataTag()))});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(FreshProcess), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("the child did not end:\n") + QString::fromLocal8Bit(child.readAll());
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    // A row name that matched nothing would pass without a test.
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output.contains(QStringLiteral("PASS   : TestAccountAdapter::") + row))
        return QString();
    // The child's failure, each from its FAIL! line to its location, not its whole log: a failure
    // message is cut to about a kilobyte.
    const QStringList lines = output.split(QLatin1Char('\n'));
    QStringList failures;
    for (int n = 0; n < lines.size(); ++n) {
        if (!lines.at(n).startsWith(QLatin1String("FAIL!")))
            continue;
        failures << lines.at(n);
        while (n + 1 < lines.size() && !lines.at(n).startsWith(QLatin1String("   Loc:")))
            failures << lines.at(++n);
    }
    if (failures.isEmpty())
        failures << QStringLiteral("exit status %1, code %2; the end of its output:").arg(child.exitStatus()).arg(child.exitCode())
                 << output.right(600);
    return QStringLiteral("in the child: ") + failures.join(QLatin1Char('\n'));
}

// The warnings of this process while it lives, e.g. the reason a sign-in ended.
class Warnings
{
public:
    Warnings() { previous = qInstallMessageHandler(&Warnings::handle), current = this; }
    ~Warnings() { qInstallMessageHandler(previous), current = nullptr; }
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg)
            current->lines << message;
        if (current->previous)
            current->previous(type, context, message);
    }
    static inline Warnings *current = nullptr;
    QtMessageHandler previous = nullptr;
};

// Every signal of the adapter, in arrival order, as readable text.
class SignalLog : public QObject
{
public:
    explicit SignalLog(Adapter *adapter) { record(adapter, this, &lines); }
    QStringList outcomes() const
    {
        QStringList found;
        for (const QString &line : lines)
            if (line.startsWith(QLatin1String("login")) || line == QLatin1String("logOutFailed"))
                found << line;
        return found;
    }
    //! The changes reported of the listened key.
    QStringList keyChanges() const
    {
        return lines.filter(QRegularExpression(QStringLiteral("^settingsChanged %1 ").arg(Key)));
    }
    QStringList lines;
};

quint32 createAccount(const QString &name)
{
    const quint32 id = AgTool::createAccount(Provider, name, true);
    AgTool::setServiceEnabled(id, Service, true);
    AgTool::setValue(id, QStringLiteral("bool:events"), QStringLiteral("1"));
    return id;
}

// An account whose stored sign-on identity the sign-in will use, with a
// deadline far enough away that only a gone daemon can end the sign-in soon.
bool createSigningInAccount()
{
    const quint32 id = createAccount(QStringLiteral("ann"));
    const quint32 identity = storeIdentity();
    if (!identity)
        return false;
    AgTool::setValue(id, QStringLiteral("uint:CredentialsId"), QString::number(identity));
    qputenv(TimeoutVariable, "120000");
    return true;
}

}

class TestAccountAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir()));
    }

    void init()
    {
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
        SignOnDouble::reset();
        qunsetenv(TimeoutVariable);
    }

    void cleanup()
    {
        // A test that took the sign-on daemon away gives it back.
        QVERIFY(Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir()));
    }

    // The store reports a process's own write from inside the write; the
    // adapter's receivers must not run in the middle of the caller's call.
    void ownWritesSignalAfterTheCall_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < Writes.size(); ++row)
            QTest::newRow(Writes.at(row).name) << row;
    }

    void ownWritesSignalAfterTheCall()
    {
        QFETCH(int, row);
        const Write &write = Writes.at(row);
        QVERIFY(createAccount(QStringLiteral("held")));
        Adapter adapter;
        QVERIFY(adapter.hasValidAccount());
        adapter.setSettingsListener({Key});
        SignalLog log(&adapter);

        write.run(adapter);
        QCOMPARE(log.lines, QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, write.signalLines, 5000);
    }

    // Keys listened to are watched on whichever account the adapter holds;
    // an account it does not hold reports nothing.
    void listenedKeysFollowTheHeldAccount()
    {
        const quint32 first = createAccount(QStringLiteral("first"));
        QVERIFY(first);
        Adapter adapter;
        adapter.setSettingsListener({Key});
        SignalLog log(&adapter);

        // Another account of the service arrives.
        const quint32 second = createAccount(QStringLiteral("second"));
        QVERIFY(second);
        if (NewerReplacesHeld)
            QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains("accountAdded"), 5000);
        const quint32 held = NewerReplacesHeld ? second : first;
        const quint32 other = NewerReplacesHeld ? first : second;
        QTRY_COMPARE_WITH_TIMEOUT(adapter.accountName(), QString(NewerReplacesHeld ? "second" : "first"), 5000);

        // Only the key's changes count: the news of how the accounts were set up may still be arriving.
        log.lines.clear();
        AgTool::setValue(other, "bool:" + Key, QStringLiteral("0"));
        AgTool::setValue(held, "bool:" + Key, QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(log.keyChanges(), QStringList({"settingsChanged " + Key + " false"}), 5000);

        // The held account goes and a new one is created: its keys are watched.
        AgTool::deleteAccount(held);
        AgTool::deleteAccount(other);
        QTRY_VERIFY_WITH_TIMEOUT(!adapter.hasValidAccount(), 5000);
        const quint32 third = createAccount(QStringLiteral("third"));
        QTRY_VERIFY_WITH_TIMEOUT(adapter.hasValidAccount(), 5000);
        log.lines.clear();
        AgTool::setValue(third, "bool:" + Key, QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(log.keyChanges(), QStringList({"settingsChanged " + Key + " false"}), 5000);
        QTest::qWait(200);
        QCOMPARE(log.keyChanges().size(), 1);
    }

    // libaccounts-glib keeps memory for every read of a key the account does
    // not store (+13 MB over these reads), and for every listing of the keys
    // that tells whether one is stored (272 bytes a read of a written key).
    // The adapter remembers which keys are stored, and still reads a key once
    // another process stores it.
    void readsKeepMemoryFlat_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("state");
        const QString setting = QStringLiteral("some-setting");
        QTest::newRow("getSettings, written key") << setting << true << false;
        QTest::newRow("getSettings, never-written key") << setting << false << false;
#ifdef ADAPTER_TWITTER
        // The notifications' state is its master switch, read from the store every time.
        const QString master = QStringLiteral("tw-notif-main");
        QTest::newRow("Notification state, written key") << master << true << true;
        QTest::newRow("Notification state, never-written key") << master << false << true;
#endif
    }
    void readsKeepMemoryFlat()
    {
#ifdef UNDER_ADDRESS_SANITIZER
        QSKIP("AddressSanitizer holds freed memory back: the resident size does not show the growth here");
#endif
        QFETCH(QString, key);
        QFETCH(bool, written);
        QFETCH(bool, state);
        const quint32 id = createAccount(QStringLiteral("held"));
        QVERIFY(id);
        if (written)
            AgTool::setValue(id, "bool:" + key, QStringLiteral("1"));
        Adapter adapter;
        const auto read = [&] {
#ifdef ADAPTER_TWITTER
            if (state)
                return adapter.isAccountServicetypeEnabled(TwServiceType::Notification);
#else
            Q_UNUSED(state);
#endif
            return adapter.getSettings({key}).value(key);
        };
        const bool first = read();
        QCOMPARE(first, written || !state);

        const qint64 before = ResidentMemory::kilobytes();
        for (int n = 0; n < 50000; ++n)
            read();
        const qint64 growth = ResidentMemory::kilobytes() - before;
        QVERIFY2(growth < 2048, qPrintable(QStringLiteral("grew by %1 kB").arg(growth)));

        AgTool::setValue(id, "bool:" + key, first ? QStringLiteral("0") : QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(read(), !first, 5000);
    }

    // However a sign-in is torn down, the caller hears exactly one outcome,
    // and nothing the daemon sends afterwards.
    void signInTornDownMidFlight_data()
    {
        QTest::addColumn<QString>("teardown");
        QTest::newRow("deadline, late answer") << "late answer";
        QTest::newRow("deadline, no answer") << "no answer";
        QTest::newRow("sign-on daemon killed") << "daemon killed";
    }

    void signInTornDownMidFlight()
    {
        QFETCH(QString, teardown);
        const quint32 id = createAccount(QStringLiteral("ann"));
        const quint32 identity = storeIdentity();
        QVERIFY(identity);
        AgTool::setValue(id, QStringLiteral("uint:CredentialsId"), QString::number(identity));
        qputenv(TimeoutVariable, "800");
        if (teardown == QLatin1String("no answer"))
            SignOnDouble::neverAnswer();
        else
            SignOnDouble::replyWith(GoodReply, 2500);

        Adapter adapter;
        SignalLog log(&adapter);
        login(adapter);
        QTRY_COMPARE_WITH_TIMEOUT(SignOnDouble::calls().size(), 1, 5000);
        if (teardown == QLatin1String("daemon killed")) {
            QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
            const uint pid = bus->servicePid(QStringLiteral("com.google.code.AccountsSSO.SingleSignOn"));
            QVERIFY(pid > 0);
            QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        }

        QTRY_COMPARE_WITH_TIMEOUT(log.outcomes().size(), 1, 10000);
        // Past the daemon's late answer, and the reply to the cancel.
        QTest::qWait(3000);
        QCOMPARE(log.outcomes().size(), 1);
#if defined(ADAPTER_TWITTER)
        QVERIFY(log.outcomes().at(0).startsWith(QLatin1String("loginError")));
#else
        QCOMPARE(log.outcomes().at(0), QStringLiteral("loginResponse false"));
        QVERIFY(!adapter.userCanceledLogin());
#endif
    }

    // A sign-on daemon that cannot be reached, or goes away mid-sign-in, ends
    // the sign-in within about a second of the bus saying so, not at the
    // deadline (far off here): one outcome, naming the daemon, never taken for
    // the user's cancel. Each case in a fresh process, and then again in
    // this one, which has met a gone daemon before.
    void signOnDaemonGone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        const QString absent = QStringLiteral("Sign-on daemon cannot be reached");
        const QString stopped = QStringLiteral("Sign-on daemon stopped during sign-in");
        for (const char *process : {"fresh process", "same process"}) {
            const auto row = [process](const char *name) { return QStringLiteral("%1, %2").arg(name, process); };
            QTest::newRow(qPrintable(row("absent, socket left behind"))) << "absent, socket" << absent;
            QTest::newRow(qPrintable(row("absent, no socket"))) << "absent" << absent;
            QTest::newRow(qPrintable(row("absent, its start fails"))) << "absent, start fails" << absent;
            QTest::newRow(qPrintable(row("killed mid-sign-in"))) << "killed" << stopped;
            QTest::newRow(qPrintable(row("killed mid-sign-in, not startable"))) << "killed, absent" << stopped;
        }
    }

    void signOnDaemonGone()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        if (QByteArray(QTest::currentDataTag()).endsWith("fresh process") && !qEnvironmentVariableIsSet(FreshProcess)) {
            const QString failed = runInFreshProcess();
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            return;
        }
        QVERIFY(createSigningInAccount());
        SignOnDouble::neverAnswer();

        Adapter adapter;
        SignalLog log(&adapter);
        Warnings warnings;
        QElapsedTimer sinceGone;
        if (fault.startsWith(QLatin1String("absent"))) {
            // The daemon crashed, and the bus can start no other.
            QVERIFY(sessionBus()->startService(SignOnBusName).isValid());
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(signOnSocket()), 5000);
            if (fault.endsWith(QLatin1String("start fails")))
                QVERIFY(Sandbox::instance()->addSessionService(SignOnBusName, QStringLiteral("/bin/false")));
            else
                QVERIFY(Sandbox::instance()->disableSignOn());
            QVERIFY(killSignOn());
            QVERIFY(QFile::exists(signOnSocket()));
            if (!fault.endsWith(QLatin1String("socket")))
                QVERIFY(QFile::remove(signOnSocket()));
            sinceGone.start();
            login(adapter);
        } else {
            login(adapter);
            QTRY_COMPARE_WITH_TIMEOUT(SignOnDouble::calls().size(), 1, 5000);
            if (fault.endsWith(QLatin1String("absent")))
                QVERIFY(Sandbox::instance()->disableSignOn());
            QVERIFY(killSignOn());
            sinceGone.start();
        }

        QVERIFY(QTest::qWaitFor([&] { return !log.outcomes().isEmpty(); }, 5000));
        QVERIFY2(sinceGone.elapsed() < 1000, qPrintable(QString::number(sinceGone.elapsed())));
        QTest::qWait(500);
        QCOMPARE(log.outcomes(), QStringList(failure(reason)));
        QVERIFY(!canceledByUser(adapter));
        QVERIFY2(warnings.lines.contains(QStringLiteral("login ") + reason),
                 qPrintable(warnings.lines.join(QLatin1Char('\n'))));
    }

    // The daemon answers every request at once. One that gets no first answer (lost inside libsignon-qt
    // when the daemon died as the sign-in began: 3 of 60 sign-ins with the daemon killed 10-50 ms after
    // their start; here the daemon is stopped with SIGSTOP) is asked again once, and then ends the
    // sign-in, long before its deadline.
    void signInWithoutFirstAnswer_data()
    {
        QTest::addColumn<bool>("thawed");
        QTest::newRow("the daemon answers the second asking") << true;
        QTest::newRow("the daemon never answers") << false;
    }
    void signInWithoutFirstAnswer()
    {
        QFETCH(bool, thawed);
        QVERIFY(createSigningInAccount());
        SignOnDouble::replyWith(GoodReply);
        QVERIFY(sessionBus()->startService(SignOnBusName).isValid());
        const uint pid = sessionBus()->servicePid(SignOnBusName);
        QVERIFY(pid > 0);
        const auto thaw = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });
        QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);

        Adapter adapter;
        SignalLog log(&adapter);
        Warnings warnings;
        QElapsedTimer took;
        took.start();
        login(adapter);
        if (thawed) {
            QTRY_VERIFY_WITH_TIMEOUT(warnings.lines.contains(QStringLiteral("login Sign-on daemon did not answer; asking again")),
                                     10000);
            ::kill(pid_t(pid), SIGCONT);
        }
        QVERIFY(QTest::qWaitFor([&] { return !log.outcomes().isEmpty(); }, 15000));
        const QString outcome = log.outcomes().first();
        if (thawed) {
            QVERIFY2(!outcome.startsWith(QLatin1String("loginError")) && outcome != QLatin1String("loginResponse false"),
                     qPrintable(outcome));
        } else {
            QCOMPARE(outcome, failure(QStringLiteral("Sign-on daemon did not answer the sign-in")));
            QVERIFY2(took.elapsed() < 10000, qPrintable(QString::number(took.elapsed())));
        }
        QTest::qWait(300);
        QCOMPARE(log.outcomes().size(), 1);
    }

    // After a crash mid-sign-in the next sign-in starts the daemon again and
    // succeeds: nothing of the lost session stands in its way.
    void signInAfterSignOnDaemonCrash_data()
    {
        QTest::addColumn<int>("rounds");
        QTest::newRow("fresh process") << 3;
        QTest::newRow("same process") << 3;
    }

    void signInAfterSignOnDaemonCrash()
    {
        QFETCH(int, rounds);
        if (QByteArray(QTest::currentDataTag()) == "fresh process" && !qEnvironmentVariableIsSet(FreshProcess)) {
            const QString failed = runInFreshProcess();
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            return;
        }
        QVERIFY(createSigningInAccount());

        Adapter adapter;
        SignalLog log(&adapter);
        for (int round = 1; round <= rounds; ++round) {
            SignOnDouble::neverAnswer();
            login(adapter);
            QTRY_COMPARE_WITH_TIMEOUT(SignOnDouble::calls().size(), 2 * round - 1, 5000);
            QVERIFY(killSignOn());
            // How soon is signOnDaemonGone's to check; here the outcome has only to come before the next sign-in.
            QTRY_COMPARE_WITH_TIMEOUT(log.outcomes().size(), 2 * round - 1, 5000);

            SignOnDouble::replyWith(GoodReply);
            login(adapter);
            // Seen once in CI and not reproduced: no outcome in five seconds. The failure says what the adapter
            // and the plug-in saw, and what the daemon logged.
            QVERIFY2(QTest::qWaitFor([&] { return log.outcomes().size() >= 2 * round; }, 5000),
                     qPrintable(QStringLiteral("round %1: the sign-in after the crash has no outcome (signals: %2; "
                                               "the plug-in had %3 calls); the sign-on daemon's log (warnings and errors) ends:\n%4")
                                    .arg(round)
                                    .arg(log.lines.join(QStringLiteral(", ")))
                                    .arg(SignOnDouble::calls().size())
                                    .arg(FileTail::read(Sandbox::instance()->signOnLogPath(), 600))));
            QCOMPARE(log.outcomes().size(), 2 * round);
            const QString last = log.outcomes().last();
            QVERIFY2(!last.startsWith(QLatin1String("loginError")) && last != QLatin1String("loginResponse false"),
                     qPrintable(last));
            QCOMPARE(SignOnDouble::calls().size(), 2 * round);
        }
        QTest::qWait(300);
        QCOMPARE(log.outcomes().size(), 2 * rounds);
    }
};

SOCIAL_TEST_MAIN(TestAccountAdapter)

#include "tst_accountadapter.moc"
