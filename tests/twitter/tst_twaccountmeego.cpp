/*
 * Tests TwAccountMeego, which presents one Twitter account from the accounts store through the
 * TwPlatformAccount interface. Accounts and settings are created and changed through AgTool from
 * another process, so the adapter learns of changes only through store events handled in the event
 * loop. init empties the store and makes a fresh probe Manager for every test. SignalLog turns the
 * interface's signals into text lines so whole sequences can be compared, and settle waits on the
 * probe when a change must have arrived before something is checked.
 */
#include "socialtest.h"
#include "twaccountmeego.h"

#include <Accounts/Manager>

#include <QRegularExpression>
#include <QScopedPointer>
#include <QSignalSpy>

using TwMeego::TwAccountMeego;
using TwPlatform::TwPlatformAccount;

namespace {

// Provider names as the store lists them. Service is the Twitter service whose enabled flag the
// adapter reports as the Contact state.
const QString Twitter = QStringLiteral("twitter");
const QString Facebook = QStringLiteral("facebook");
const QString Service = QStringLiteral("twitter-microblog");

// Every signal of the account interface, in arrival order, as readable text.
class SignalLog : public QObject
{
public:
    // The log object is each connection's context, so the connections end with it. Bools print as
    // 0 or 1, so accountStateChanged(Event, false) is logged as "state 2 0".
    explicit SignalLog(TwPlatformAccount *account)
    {
        connect(account, &TwPlatformAccount::accountAdded, this, [this] { lines << "accountAdded"; });
        connect(account, &TwPlatformAccount::accountRemoved, this, [this] { lines << "accountRemoved"; });
        connect(account, &TwPlatformAccount::accountStateChanged, this,
                [this](TwServiceType::Servicetype type, bool on) {
                    lines << QStringLiteral("state %1 %2").arg(int(type)).arg(on);
                });
        connect(account, &TwPlatformAccount::settingsChanged, this,
                [this](const QString &key, const bool &value) {
                    lines << QStringLiteral("setting %1 %2").arg(key).arg(value);
                });
        connect(account, &TwPlatformAccount::loginError, this,
                [this](TwLoginError::TwLoginError type, const QString &text) {
                    lines << QStringLiteral("loginError %1 %2").arg(int(type)).arg(text);
                });
    }
    QStringList lines;
};

}

class TestTwAccountMeego : public QObject
{
    Q_OBJECT

private:
    // Waits until another process's change has reached this process: a probe
    // Manager of the same type sees the store's events in the same order as
    // the adapter, so once the probe has seen an event the adapter has too.
    void settle(const char *managerSignal)
    {
        // The change has already been made when the spy is created, so this relies on the event
        // arriving only once wait() runs the event loop. The test fails if the probe sees nothing
        // within 5 s.
        QSignalSpy seen(probe.data(), managerSignal);
        QVERIFY(seen.wait(5000));
        QCoreApplication::processEvents();
    }

    // Recreated by init for every test, so it only sees that test's store events.
    QScopedPointer<Accounts::Manager> probe;

private Q_SLOTS:
    void init()
    {
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
        // Service type "social", which has to match the adapter's for settle's ordering argument
        // to hold.
        probe.reset(new Accounts::Manager(QStringLiteral("social")));
    }

    // Checks that the adapter casts to TwPlatformAccount and that the interface class itself
    // declares exactly these six signals in this order; methodOffset skips QObject's own. It also
    // checks that old-style SIGNAL connections work with these signatures while an unknown
    // accountEnabled fails.
    void interfaceTypes()
    {
        TwAccountMeego adapter;
        QObject *object = &adapter;
        QVERIFY(qobject_cast<TwPlatformAccount *>(object));
        QCOMPARE(TwPlatformAccount::staticMetaObject.className(), "TwPlatform::TwPlatformAccount");
        QCOMPARE(adapter.metaObject()->className(), "TwMeego::TwAccountMeego");

        const QMetaObject &meta = TwPlatformAccount::staticMetaObject;
        QStringList signalList;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                signalList << QString::fromLatin1(meta.method(i).methodSignature());
        QCOMPARE(signalList, QStringList({
            "loginResponse(QString,QString,QString,QString,QString,QString)",
            "loginError(TwLoginError::TwLoginError,QString)",
            "accountRemoved()",
            "accountAdded()",
            "accountStateChanged(TwServiceType::Servicetype,bool)",
            "settingsChanged(QString,bool)",
        }));

        QObject receiver;
        QVERIFY(QObject::connect(object, SIGNAL(accountStateChanged(TwServiceType::Servicetype,bool)),
                                 &receiver, SLOT(deleteLater())));
        QVERIFY(QObject::connect(object, SIGNAL(settingsChanged(QString,bool)),
                                 &receiver, SLOT(deleteLater())));
        // Set before the connect that prints the warning; the test fails if that warning does not
        // appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such signal.*accountEnabled"));
        QVERIFY(!QObject::connect(object, SIGNAL(accountEnabled()), &receiver, SLOT(deleteLater())));
    }

    void lookup()
    {
        // Two Twitter accounts, one enabled and one disabled, with a Facebook account created
        // between them.
        const quint32 first = AgTool::createAccount(Twitter, QStringLiteral("first"), true);
        AgTool::createAccount(Facebook, QStringLiteral("book"), true);
        const quint32 second = AgTool::createAccount(Twitter, QStringLiteral("second"), false);
        QVERIFY(first && second);

        // The account that comes last in the store's list wins, enabled or not.
        QString expected;
        // The expected account is taken from the probe's list order rather than assumed. For a
        // list of first, book, second, the expected name is "second", and Global is false because
        // second was created disabled.
        for (Accounts::AccountId id : probe->accountList())
            if (probe->account(id)->providerName() == Twitter)
                expected = probe->account(id)->displayName();

        TwAccountMeego adapter;
        QVERIFY(adapter.hasValidAccount());
        QCOMPARE(adapter.accountName(), expected);
        QCOMPARE(adapter.isAccountServicetypeEnabled(TwServiceType::Global), expected == "first");
    }

    // A Facebook account alone leaves the adapter without a valid account and with an empty name.
    void otherProvidersIgnored()
    {
        AgTool::createAccount(Facebook, QStringLiteral("book"), true);
        TwAccountMeego adapter;
        QVERIFY(!adapter.hasValidAccount());
        QCOMPARE(adapter.accountName(), QString());
    }

    // Global follows the account's enabled flag and Contact the service's. With both keys absent,
    // Event and Notification read false while getSettings returns true for both; stored keys drive
    // both states and settings.
    void states_data()
    {
        // Stored values: "-" leaves the key absent.
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("notif");
        QTest::addColumn<bool>("accountOn");
        QTest::addColumn<bool>("serviceOn");
        QTest::addColumn<QList<bool>>("states");     // Global, Contact, Event, Notification
        QTest::addColumn<QList<bool>>("settings");   // getSettings of events, tw-notif-main

        QTest::newRow("absent keys") << "-" << "-" << true << true
                                     << QList<bool>{true, true, false, false} << QList<bool>{true, true};
        QTest::newRow("keys on") << "1" << "1" << true << false
                                 << QList<bool>{true, false, true, true} << QList<bool>{true, true};
        QTest::newRow("keys off") << "0" << "0" << false << true
                                  << QList<bool>{false, true, false, false} << QList<bool>{false, false};
    }

    void states()
    {
        QFETCH(QString, events);
        QFETCH(QString, notif);
        QFETCH(bool, accountOn);
        QFETCH(bool, serviceOn);
        QFETCH(QList<bool>, states);
        QFETCH(QList<bool>, settings);

        const quint32 id = AgTool::createAccount(Twitter, QStringLiteral("tw"), accountOn);
        AgTool::setServiceEnabled(id, Service, serviceOn);
        // "-" skips the write, so the key stays absent from the store.
        if (events != "-")
            AgTool::setValue(id, QStringLiteral("bool:events"), events);
        if (notif != "-")
            AgTool::setValue(id, QStringLiteral("bool:tw-notif-main"), notif);

        TwAccountMeego adapter;
        const QList<bool> actual = {
            adapter.isAccountServicetypeEnabled(TwServiceType::Global),
            adapter.isAccountServicetypeEnabled(TwServiceType::Contact),
            adapter.isAccountServicetypeEnabled(TwServiceType::Event),
            adapter.isAccountServicetypeEnabled(TwServiceType::Notification),
        };
        QCOMPARE(actual, states);
        // A type value outside the four known ones reads as disabled.
        QCOMPARE(adapter.isAccountServicetypeEnabled(TwServiceType::Servicetype(7)), false);

        // "events" is asked for twice but appears once, so the map holds two entries.
        const QMap<QString, bool> read = adapter.getSettings({"events", "tw-notif-main", "events"});
        QCOMPARE(read.size(), 2);
        QCOMPARE((QList<bool>{read.value("events"), read.value("tw-notif-main")}), settings);
    }

    // Only Event and Notification map to a stored key (events, tw-notif-main) and return true.
    // Global and Contact return false and must leave every stored setting as it was.
    void setServicetypeState_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("key");
        QTest::newRow("Global") << int(TwServiceType::Global) << false << QString();
        QTest::newRow("Contact") << int(TwServiceType::Contact) << false << QString();
        QTest::newRow("Event") << int(TwServiceType::Event) << true << "events";
        QTest::newRow("Notification") << int(TwServiceType::Notification) << true << "tw-notif-main";
    }

    void setServicetypeState()
    {
        QFETCH(int, type);
        QFETCH(bool, written);
        QFETCH(QString, key);

        const quint32 id = AgTool::createAccount(Twitter, QStringLiteral("tw"), true);
        TwAccountMeego adapter;
        // Snapshot of all the account's settings, compared afterwards to show nothing was written.
        const QString before = AgTool::run({"list-settings", QString::number(id)});

        // false is written, so a written key must read back "0" from ag-tool.
        QCOMPARE(adapter.setServicetypeState(TwServiceType::Servicetype(type), false), written);
        if (written)
            QCOMPARE(AgTool::value(id, "bool:" + key), QStringLiteral("0"));
        else
            QCOMPARE(AgTool::run({"list-settings", QString::number(id)}), before);
    }

    // setSettings stores each key as "bool:<key>". In the expected map, tw-notif-followed is never
    // stored yet reads true, and tw-notif-anyone is written by another process.
    void settingsRoundTrip()
    {
        const quint32 id = AgTool::createAccount(Twitter, QStringLiteral("tw"), true);
        TwAccountMeego adapter;
        adapter.setSettings({{"tw-notif-msg", false}, {"tw-notif-mention", true}});
        QCOMPARE(AgTool::value(id, "bool:tw-notif-msg"), QStringLiteral("0"));
        QCOMPARE(AgTool::value(id, "bool:tw-notif-mention"), QStringLiteral("1"));

        AgTool::setValue(id, "bool:tw-notif-anyone", "0");
        const QMap<QString, bool> expected = {
            {"tw-notif-msg", false}, {"tw-notif-mention", true}, {"tw-notif-anyone", false},
            {"tw-notif-followed", true}};
        // Another process's write reaches the loaded account through the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(adapter.getSettings(expected.keys()), expected, 5000);
    }

    // A change to a watched events key logs two lines in order, a state change and then a setting
    // change. A listened-to key logs only a setting change, and an unlistened key logs nothing.
    void watches()
    {
        const quint32 id = AgTool::createAccount(Twitter, QStringLiteral("tw"), true);
        AgTool::setValue(id, "bool:events", "1");
        TwAccountMeego adapter;
        QVERIFY(adapter.isAccountServicetypeEnabled(TwServiceType::Event));
        // "events" is watched from construction; watching keys again adds no second watch.
        adapter.setSettingsListener({"tw-notif-msg", "events", "tw-notif-msg"});
        adapter.setSettingsListener({"tw-notif-msg"});
        // Created after the listener calls, so only signals caused by the writes below are logged.
        SignalLog log(&adapter);

        AgTool::setValue(id, "bool:events", "0");
        // A second watch on events would add repeated lines and break this comparison and the next
        // one.
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 2, 5000);
        QCOMPARE(log.lines, QStringList({"state 2 0", "setting events 0"}));
        QVERIFY(!adapter.isAccountServicetypeEnabled(TwServiceType::Event));

        AgTool::setValue(id, "bool:tw-notif-msg", "0");
        AgTool::setValue(id, "bool:tw-notif-anyone", "0");  // not watched: nothing
        AgTool::setValue(id, "bool:events", "1");           // arrives last
        // Five lines in all: tw-notif-anyone adds none, and events, written last, arrives after
        // tw-notif-msg, so the store's order is kept.
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 5, 5000);
        QCOMPARE(log.lines.mid(2), QStringList({"setting tw-notif-msg 0", "state 2 1", "setting events 1"}));
    }

    void enabledEvents()
    {
        const quint32 id = AgTool::createAccount(Twitter, QStringLiteral("tw"), true);
        AgTool::setServiceEnabled(id, Service, true);
        const quint32 other = AgTool::createAccount(Facebook, QStringLiteral("book"), true);
        TwAccountMeego adapter;
        SignalLog log(&adapter);

        AgTool::setEnabled(other, false);   // not ours: nothing
        AgTool::setEnabled(id, false);
        // The probe's enabledEvent shows the enable changes are coming in. The log must then hold
        // only "state 0 0", Global off for the Twitter account, with nothing for the Facebook
        // account.
        settle(SIGNAL(enabledEvent(Accounts::AccountId)));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"state 0 0"}), 5000);

        // Turning the service off logs Contact off ("state 1 0"); Global stays off from the
        // account flag.
        AgTool::setServiceEnabled(id, Service, false);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"state 0 0", "state 1 0"}), 5000);
        QVERIFY(!adapter.isAccountServicetypeEnabled(TwServiceType::Global));
        QVERIFY(!adapter.isAccountServicetypeEnabled(TwServiceType::Contact));
    }

    void accountLifecycle()
    {
        const quint32 id = AgTool::createAccount(Twitter, QStringLiteral("old"), true);
        AgTool::setValue(id, "bool:events", "1");
        TwAccountMeego adapter;
        SignalLog log(&adapter);

        // A second Twitter account and a Facebook account are not taken.
        AgTool::createAccount(Facebook, QStringLiteral("book"), true);
        const quint32 second = AgTool::createAccount(Twitter, QStringLiteral("second"), true);
        // Waits until the creation events have reached this process, so accountName shows the
        // adapter kept "old" rather than not having heard of "second" yet.
        settle(SIGNAL(accountCreated(Accounts::AccountId)));
        QCOMPARE(adapter.accountName(), QStringLiteral("old"));
        AgTool::deleteAccount(second);

        // Removal: a direct receiver still sees the account; afterwards the caches stay.
        bool validDuringSignal = false;
        // Runs inside the emission, before the adapter drops the account.
        connect(&adapter, &TwPlatformAccount::accountRemoved, this,
                [&] { validDuringSignal = adapter.hasValidAccount(); });
        AgTool::deleteAccount(id);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"accountRemoved"}), 5000);
        QVERIFY(validDuringSignal);
        // After removal there is no account and the name is empty, yet Global and Event still read
        // true, as they were for "old" (enabled, events 1).
        QVERIFY(!adapter.hasValidAccount());
        QCOMPARE(adapter.accountName(), QString());
        QVERIFY(adapter.isAccountServicetypeEnabled(TwServiceType::Global));
        QVERIFY(adapter.isAccountServicetypeEnabled(TwServiceType::Event));

        // A new account becomes current, and its "events" is watched.
        const quint32 next = AgTool::createAccount(Twitter, QStringLiteral("new"), true);
        // The new account arrives as accountAdded, the second line. Its events key is unset, so
        // Event now reads false.
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 2, 5000);
        QCOMPARE(log.lines.last(), QStringLiteral("accountAdded"));
        QCOMPARE(adapter.accountName(), QStringLiteral("new"));
        QVERIFY(!adapter.isAccountServicetypeEnabled(TwServiceType::Event));
        AgTool::setValue(next, "bool:events", "1");
        // Setting events on the new account logs the same pair as in watches, which shows the
        // watch moved to it.
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 4, 5000);
        QCOMPARE(log.lines.mid(2), QStringList({"state 2 1", "setting events 1"}));
        QVERIFY(adapter.isAccountServicetypeEnabled(TwServiceType::Event));
    }

    // With only a Facebook account, the calls here return empty or false and store nothing. The
    // Facebook account and its settings stay unchanged, and login reports loginError type 2 with
    // "No valid account!".
    void withoutAccount()
    {
        const quint32 other = AgTool::createAccount(Facebook, QStringLiteral("book"), true);
        const QString before = AgTool::run({"list-settings", QString::number(other)});
        TwAccountMeego adapter;
        SignalLog log(&adapter);

        QCOMPARE(adapter.getSettings({"events"}), (QMap<QString, bool>()));
        adapter.setSettings({{"events", false}});
        adapter.setSettingsListener({"events"});
        adapter.removeAccount();
        QVERIFY(!adapter.setServicetypeState(TwServiceType::Event, true));
        QVERIFY(!adapter.setServicetypeState(TwServiceType::Notification, true));
        QVERIFY(!adapter.isAccountServicetypeEnabled(TwServiceType::Notification));

        // Set before login, which must print this warning.
        QTest::ignoreMessage(QtWarningMsg, "login No valid account!");
        adapter.login(false, false);
        QCOMPARE(log.lines, QStringList({"loginError 2 No valid account!"}));

        QCOMPARE(AgTool::accounts(), QStringList({QString::number(other) + " facebook"}));
        QCOMPARE(AgTool::run({"list-settings", QString::number(other)}), before);
    }
};

SOCIAL_TEST_MAIN(TestTwAccountMeego)

#include "tst_twaccountmeego.moc"
