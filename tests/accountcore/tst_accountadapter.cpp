// What the Twitter and Facebook account adapters do alike, asserted once and
// built once per library (ADAPTER_TWITTER or ADAPTER_FACEBOOK): when signals
// of the adapter's own writes arrive, which account listened keys are watched
// on, and that a sign-in torn down mid-flight ends in exactly one outcome.

#include "signondouble.h"
#include "signonidentities.h"
#include "socialtest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <QFile>
#include <QRegularExpression>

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
    QObject::connect(account, &A::loginError, context, [add](TwLoginError::TwLoginError type, const QString &) {
        add(QStringLiteral("loginError %1").arg(int(type)));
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

const QVariantMap GoodReply = {{"AccessToken", "access-7f3a"}};
#endif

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
    QStringList lines;
};

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^VmRSS:\\s+(\\d+) kB$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

quint32 createAccount(const QString &name)
{
    const quint32 id = AgTool::createAccount(Provider, name, true);
    AgTool::setServiceEnabled(id, Service, true);
    AgTool::setValue(id, QStringLiteral("bool:events"), QStringLiteral("1"));
    return id;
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

        log.lines.clear();
        AgTool::setValue(other, "bool:" + Key, QStringLiteral("0"));
        AgTool::setValue(held, "bool:" + Key, QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"settingsChanged " + Key + " false"}), 5000);

        // The held account goes and a new one is created: its keys are watched.
        AgTool::deleteAccount(held);
        AgTool::deleteAccount(other);
        QTRY_VERIFY_WITH_TIMEOUT(!adapter.hasValidAccount(), 5000);
        const quint32 third = createAccount(QStringLiteral("third"));
        QTRY_VERIFY_WITH_TIMEOUT(adapter.hasValidAccount(), 5000);
        log.lines.clear();
        AgTool::setValue(third, "bool:" + Key, QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"settingsChanged " + Key + " false"}), 5000);
        QTest::qWait(200);
        QCOMPARE(log.lines.size(), 1);
    }

    // libaccounts-glib keeps memory for every read of a key the account does
    // not store (+13 MB over these reads); the adapter remembers the key
    // absent until it may come, and reads it once another process stores it.
    void absentKeyReadsKeepMemoryFlat()
    {
#ifdef UNDER_ADDRESS_SANITIZER
        QSKIP("AddressSanitizer holds freed memory back: the resident size does not show the growth here");
#endif
        const quint32 id = createAccount(QStringLiteral("held"));
        QVERIFY(id);
        Adapter adapter;
        const QString absent = QStringLiteral("never-written");
        QCOMPARE(adapter.getSettings({absent}), (QMap<QString, bool>{{absent, true}}));

        const qint64 before = residentKilobytes();
        for (int n = 0; n < 50000; ++n)
            adapter.getSettings({absent});
        const qint64 growth = residentKilobytes() - before;
        QVERIFY2(growth < 2048, qPrintable(QStringLiteral("grew by %1 kB").arg(growth)));

        AgTool::setValue(id, "bool:" + absent, QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(adapter.getSettings({absent}).value(absent), false, 5000);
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
};

SOCIAL_TEST_MAIN(TestAccountAdapter)

#include "tst_accountadapter.moc"
