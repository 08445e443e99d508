#include "fbaccountmeego.h"
#include "fbtestsupport.h"
#include "socialtest.h"

#include <Accounts/Manager>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QSignalSpy>

#include <sqlite3.h>

using FbMeego::FbAccountMeego;
using FbPlatform::FbPlatformAccount;
using FbTest::Facebook;
using FbTest::ImService;
using FbTest::SecondImService;
using FbTest::SignalLog;
using FbTest::Twitter;

namespace {

// Runs \a statements on the store's database with a connection of its own.
// Call it only while this process holds no other connection to the store
// that must keep working: closing a connection drops the process's locks.
bool execOnStore(const QString &statements, QString *error)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(qEnvironmentVariable("ACCOUNTS") + QStringLiteral("/accounts.db"));
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    char *message = nullptr;
    const bool ok = sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(message);
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

// The services lines of "ag-tool list-enabled <id>": the enabled services of an account.
QStringList enabledServices(quint32 id)
{
    QStringList services;
    const QStringList lines = AgTool::run({QStringLiteral("list-enabled"), QString::number(id)})
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() == 2 && fields.at(0) == QLatin1String("IM"))
            services << fields.at(1);
    }
    services.sort();
    return services;
}

// Everything another process can see of the store: every account with its settings.
QString storeSnapshot()
{
    QString snapshot;
    for (const QString &line : AgTool::accounts()) {
        snapshot += line + QLatin1Char('\n');
        snapshot += AgTool::run({QStringLiteral("list-settings"), line.section(QLatin1Char(' '), 0, 0)});
    }
    return snapshot;
}

}

class TestFbAccountMeego : public QObject
{
    Q_OBJECT

private:
    // Waits until another process's change has reached this process: a probe
    // Manager of the adapter's type sees the store's events in the same order
    // as the adapter, so once the probe has seen an event the adapter has too.
    void settle(const char *managerSignal)
    {
        QSignalSpy seen(probe.data(), managerSignal);
        QVERIFY(seen.wait(5000));
        QCoreApplication::processEvents();
    }

    // Whether the probe has heard \a managerSignal about account \a id, waiting up to 5 s.
    bool probeHears(QSignalSpy &spy, quint32 id)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QList<QVariant> &arguments : spy)
                    if (arguments.value(0).toUInt() == id)
                        return true;
                return false;
            },
            5000);
    }

    // Changes for setting a test up, made from another process, each waited
    // for until it has reached this process. An adapter made afterwards must
    // not hear of them: all account-store clients of a process share one bus
    // connection, and the events it has handed out before a Manager exists do
    // not reach that Manager. (Without the wait, a busy bus may deliver the
    // creation of an account to an adapter made after ag-tool exited.)
    quint32 createAccount(const QString &provider, const QString &name, bool enabled = true)
    {
        QSignalSpy created(probe.data(), SIGNAL(accountCreated(Accounts::AccountId)));
        const quint32 id = AgTool::createAccount(provider, name, enabled);
        if (!id || !probeHears(created, id)) {
            qWarning() << "the creation of account" << id << "did not reach this process";
            return 0;
        }
        QCoreApplication::processEvents();
        return id;
    }

    void setServiceEnabled(quint32 id, const QString &service, bool enabled)
    {
        QSignalSpy changed(probe.data(), SIGNAL(enabledEvent(Accounts::AccountId)));
        AgTool::setServiceEnabled(id, service, enabled);
        if (!probeHears(changed, id))
            qWarning() << "the change of account" << id << "did not reach this process";
        QCoreApplication::processEvents();
    }

    // The account of the store's list that the adapter should hold: the first Facebook one.
    quint32 firstFacebookInList()
    {
        for (Accounts::AccountId id : probe->accountList(QString())) {
            Accounts::Account *account = probe->account(id);
            if (account && account->providerName() == Facebook)
                return id;
        }
        return 0;
    }

    // The "IM" services of account \a id in the store's order.
    QStringList imServices(quint32 id)
    {
        QStringList names;
        Accounts::Account *account = probe->account(id);
        if (!account)
            return names;
        for (const Accounts::Service &service : account->services(QStringLiteral("IM")))
            names << service.name();
        return names;
    }

    // The signals an enabled event of account \a id should give, as SignalLog writes them.
    QStringList enabledEventSignals(quint32 id, bool accountOn)
    {
        QStringList lines;
        const QStringList enabled = enabledServices(id);
        for (const QString &service : imServices(id))
            lines << (enabled.contains(service) ? QStringLiteral("serviceEnabled IM")
                                                : QStringLiteral("serviceDisabled IM"));
        lines << (accountOn ? QStringLiteral("accountEnabled") : QStringLiteral("accountDisabled"));
        return lines;
    }

    QScopedPointer<Accounts::Manager> probe;

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<Accounts::AccountId>("Accounts::AccountId");
        // Some checks are on the adapter's debug lines: whatever the environment says, they are on.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
        QString error;
        QVERIFY2(FbTest::addSecondImService(&error), qPrintable(error));
    }

    void init()
    {
        probe.reset();
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
        probe.reset(new Accounts::Manager(QStringLiteral("IM")));
        probe->serviceList();
    }

    void cleanup() { probe.reset(); }

    void firstFacebookAccount_data()
    {
        QTest::addColumn<bool>("olderOn");
        QTest::addColumn<bool>("newerOn");
        QTest::newRow("older disabled") << false << true;
        QTest::newRow("newer disabled") << true << false;
    }

    void firstFacebookAccount()
    {
        QFETCH(bool, olderOn);
        QFETCH(bool, newerOn);
        const quint32 older = createAccount(Facebook, QStringLiteral("older"), olderOn);
        createAccount(Twitter, QStringLiteral("tw"), true);
        const quint32 newer = createAccount(Facebook, QStringLiteral("newer"), newerOn);
        createAccount(Twitter, QStringLiteral("tw2"), true);
        QVERIFY(older && newer);

        // The first Facebook account of the list is taken, whether it is enabled or not.
        const quint32 expected = firstFacebookInList();
        QVERIFY(expected == older || expected == newer);
        FbAccountMeego adapter;
        QVERIFY(adapter.hasValidAccount());
        QCOMPARE(adapter.accountId(), expected);
        QCOMPARE(adapter.accountName(), expected == older ? QStringLiteral("older") : QStringLiteral("newer"));
        QCOMPARE(adapter.isAccountEnabled(), expected == older ? olderOn : newerOn);
    }

    void noFacebookAccount()
    {
        createAccount(Twitter, QStringLiteral("tw"), true);
        FbAccountMeego adapter;
        QVERIFY(!adapter.hasValidAccount());
        QCOMPARE(adapter.accountId(), Accounts::AccountId(0));
        QCOMPARE(adapter.accountName(), QString());
        QVERIFY(!adapter.isAccountEnabled());
    }

    void brokenAccountSkipped()
    {
        // A row whose id does not fit the store's 32-bit ids: the list reads it
        // as its low 32 bits, 1000000, first in the list (the list runs from
        // the newest row), and loading account 1000000 finds nothing. The
        // row's id would push the ids of accounts made later beyond 32 bits:
        // it goes again, and the id sequence is put back.
        const quint32 real = createAccount(Facebook, QStringLiteral("real"), true);
        QVERIFY(real);
        probe.reset();
        QString error;
        QVERIFY2(execOnStore(QStringLiteral(
                                 "INSERT INTO Accounts (id, name, provider, enabled)"
                                 " VALUES (4294967296 + 1000000, 'broken', 'facebook', 1);"),
                             &error),
                 qPrintable(error));
        auto restore = qScopeGuard([] {
            QString ignored;
            execOnStore(QStringLiteral("DELETE FROM Accounts WHERE id > 4294967295;"
                                       "UPDATE sqlite_sequence SET seq = (SELECT max(id) FROM Accounts)"
                                       " WHERE name = 'Accounts';"),
                        &ignored);
        });
        {
            Accounts::Manager lister(QStringLiteral("IM"));
            QCOMPARE(lister.accountList(QString()).value(0), Accounts::AccountId(1000000));
            QVERIFY(lister.accountList(QString()).contains(real));
            QVERIFY(!lister.account(1000000));
        }

        QTest::ignoreMessage(QtDebugMsg, "\"Ignoring broken account 1000000\"");
        {
            FbAccountMeego adapter;
            QCOMPARE(adapter.accountId(), real);
            QCOMPARE(adapter.accountName(), QStringLiteral("real"));
        }
        restore.dismiss();
        QVERIFY2(execOnStore(QStringLiteral("DELETE FROM Accounts WHERE id > 4294967295;"
                                            "UPDATE sqlite_sequence SET seq = (SELECT max(id) FROM Accounts)"
                                            " WHERE name = 'Accounts';"),
                             &error),
                 qPrintable(error));
        // Nothing else was touched: the store goes on as before.
        QCOMPARE(AgTool::accounts(), QStringList({QString::number(real) + " facebook"}));
        QCOMPARE(AgTool::createAccount(Facebook, QStringLiteral("after")), real + 1);
    }

    void accountEvents()
    {
        const quint32 first = createAccount(Facebook, QStringLiteral("first"), true);
        FbAccountMeego adapter;
        QCOMPARE(adapter.accountId(), first);
        SignalLog log(&adapter);

        // A Twitter account is not taken.
        const quint32 tw = AgTool::createAccount(Twitter, QStringLiteral("tw"), true);
        settle(SIGNAL(accountCreated(Accounts::AccountId)));
        QCOMPARE(log.lines, QStringList());
        QCOMPARE(adapter.accountId(), first);

        // A new Facebook account replaces the held one.
        const quint32 second = AgTool::createAccount(Facebook, QStringLiteral("second"), false);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"accountAdded"}), 5000);
        QCOMPARE(adapter.accountId(), second);
        QCOMPARE(adapter.accountName(), QStringLiteral("second"));
        QVERIFY(!adapter.isAccountEnabled());

        // Removing other accounts, the one held before among them, changes nothing.
        AgTool::deleteAccount(tw);
        settle(SIGNAL(accountRemoved(Accounts::AccountId)));
        AgTool::deleteAccount(first);
        settle(SIGNAL(accountRemoved(Accounts::AccountId)));
        QCOMPARE(log.lines, QStringList({"accountAdded"}));
        QCOMPARE(adapter.accountId(), second);

        // Removing the held one: a direct receiver still sees it; afterwards nothing is held.
        bool validDuringSignal = false;
        Accounts::AccountId idDuringSignal = 0;
        connect(&adapter, &FbPlatformAccount::accountRemoved, this, [&] {
            validDuringSignal = adapter.hasValidAccount();
            idDuringSignal = adapter.accountId();
        });
        AgTool::deleteAccount(second);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"accountAdded", "accountRemoved"}), 5000);
        QVERIFY(validDuringSignal);
        QCOMPARE(idDuringSignal, second);
        QVERIFY(!adapter.hasValidAccount());
        QCOMPARE(adapter.accountId(), Accounts::AccountId(0));
        QCOMPARE(adapter.accountName(), QString());
        QVERIFY(!adapter.isAccountEnabled());
    }

    void removeFromStore_data()
    {
        QTest::addColumn<bool>("logOut");
        QTest::newRow("logOut") << true;
        QTest::newRow("remove") << false;
    }

    void removeFromStore()
    {
        QFETCH(bool, logOut);
        const quint32 other = createAccount(Twitter, QStringLiteral("tw"), true);
        const quint32 id = createAccount(Facebook, QStringLiteral("book"), true);
        FbAccountMeego adapter;
        QCOMPARE(adapter.accountId(), id);
        SignalLog log(&adapter);
        bool validDuringSignal = false;
        connect(&adapter, &FbPlatformAccount::accountRemoved, this,
                [&] { validDuringSignal = adapter.hasValidAccount(); });

        if (logOut)
            adapter.logOut();
        else
            adapter.remove();
        const QStringList inside = log.lines;

        // Gone for another process.
        QCOMPARE(AgTool::accounts(), QStringList({QString::number(other) + " twitter"}));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"accountRemoved"}), 5000);
        QVERIFY(validDuringSignal);
        QVERIFY(!adapter.hasValidAccount());
        QCOMPARE(adapter.accountId(), Accounts::AccountId(0));
        QTest::qWait(200);
        QCOMPARE(log.lines, QStringList({"accountRemoved"}));

        // The removal is reported by the store's event, from the event loop,
        // not from inside the call: a receiver must not be re-entered there.
        QVERIFY2(inside.isEmpty(), qPrintable(QStringLiteral("emitted inside the call: ") + inside.join(", ")));
    }

    void removeWithoutAccount()
    {
        const quint32 other = createAccount(Twitter, QStringLiteral("tw"), true);
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        QTest::ignoreMessage(QtWarningMsg, "logOut No valid account!");
        adapter.logOut();
        adapter.remove();
        QTest::qWait(200);
        QCOMPARE(log.lines, QStringList());
        QCOMPARE(AgTool::accounts(), QStringList({QString::number(other) + " twitter"}));
    }

    void enabledEvents()
    {
        const quint32 other = createAccount(Facebook, QStringLiteral("other"), true);
        const quint32 tw = createAccount(Twitter, QStringLiteral("tw"), true);
        const quint32 id = createAccount(Facebook, QStringLiteral("book"), true);
        setServiceEnabled(id, ImService, true);
        FbAccountMeego adapter;
        QCOMPARE(adapter.accountId(), id);
        QCOMPARE(imServices(id).size(), 2);
        SignalLog log(&adapter);

        // Events of other accounts give nothing; the held account's event
        // that follows gives one service signal per "IM" service, in the
        // account's order of services, then one for the account.
        AgTool::setEnabled(other, false);
        AgTool::setServiceEnabled(other, ImService, true);
        AgTool::setEnabled(tw, false);
        AgTool::setEnabled(id, false);
        QStringList expected = enabledEventSignals(id, false);
        QCOMPARE(expected.size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, expected, 5000);

        AgTool::setEnabled(id, true);
        expected << enabledEventSignals(id, true);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, expected, 5000);

        AgTool::setServiceEnabled(id, ImService, false);
        expected << enabledEventSignals(id, true);
        QCOMPARE(expected.mid(6), QStringList({"serviceDisabled IM", "serviceDisabled IM", "accountEnabled"}));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, expected, 5000);

        AgTool::setServiceEnabled(id, SecondImService, true);
        expected << enabledEventSignals(id, true);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, expected, 5000);

        // Nothing more comes late.
        QTest::qWait(300);
        QCOMPARE(log.lines, expected);
    }

    void services()
    {
        const quint32 id = createAccount(Facebook, QStringLiteral("book"), true);
        const QStringList order = imServices(id);
        QCOMPARE(order.size(), 2);
        const QString first = order.at(0);
        const QString second = order.at(1);
        FbAccountMeego adapter;
        QCOMPARE(enabledServices(id), QStringList());
        QVERIFY(!adapter.isServiceEnabled(QStringLiteral("IM")));

        // Only the first service of the type is touched.
        QVERIFY(adapter.enableService(QStringLiteral("IM")));
        QCOMPARE(enabledServices(id), QStringList({first}));
        QVERIFY(adapter.isServiceEnabled(QStringLiteral("IM")));

        AgTool::setServiceEnabled(id, second, true);
        QCOMPARE(enabledServices(id), QStringList({ImService, SecondImService}));
        QVERIFY(adapter.disableService(QStringLiteral("IM")));
        QCOMPARE(enabledServices(id), QStringList({second}));
        // The second one is on, but only the first one counts.
        QTRY_VERIFY_WITH_TIMEOUT(!adapter.isServiceEnabled(QStringLiteral("IM")), 2000);

        // The account's own flag is not a service's.
        QVERIFY(adapter.isAccountEnabled());

        // A type the account has no service of: false, and nothing is written.
        const QString before = storeSnapshot();
        QVERIFY(!adapter.isServiceEnabled(QStringLiteral("social")));
        QVERIFY(!adapter.enableService(QStringLiteral("social")));
        QVERIFY(!adapter.disableService(QStringLiteral("social")));
        QVERIFY(!adapter.setServiceEnabled(QStringLiteral("social"), true));
        QCOMPARE(storeSnapshot(), before);
        QCOMPARE(enabledServices(id), QStringList({second}));
    }

    void servicesWithoutAccount()
    {
        const quint32 tw = createAccount(Twitter, QStringLiteral("tw"), true);
        FbAccountMeego adapter;
        const QString before = storeSnapshot();
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtWarningMsg, "Account not setup!");
        QVERIFY(!adapter.isServiceEnabled(QStringLiteral("IM")));
        QVERIFY(!adapter.enableService(QStringLiteral("IM")));
        QVERIFY(!adapter.disableService(QStringLiteral("IM")));
        QCOMPARE(storeSnapshot(), before);
        QVERIFY(before.contains(QString::number(tw) + QStringLiteral(" twitter")));
    }

    void settings()
    {
        const quint32 id = createAccount(Facebook, QStringLiteral("book"), true);
        FbAccountMeego adapter;

        // Never written: true.
        QCOMPARE(adapter.getSettings({"fb-notif_main", "fb-never-written"}),
                 (QMap<QString, bool>{{"fb-notif_main", true}, {"fb-never-written", true}}));

        // Three keys written at once; another process reads each of them.
        adapter.setSettings({{"fb-notif_main", false}, {"fb-notif-comments", true}, {"fb-notif-messages", false}});
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:fb-notif_main")), QStringLiteral("0"));
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:fb-notif-comments")), QStringLiteral("1"));
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:fb-notif-messages")), QStringLiteral("0"));
        QCOMPARE(adapter.getSettings({"fb-notif_main", "fb-notif-comments", "fb-notif-messages"}),
                 (QMap<QString, bool>{{"fb-notif_main", false}, {"fb-notif-comments", true},
                                      {"fb-notif-messages", false}}));

        // Another process's write is read.
        AgTool::setValue(id, QStringLiteral("bool:fb-notif-comments"), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(adapter.getSettings({"fb-notif-comments"}).value("fb-notif-comments", true),
                                  false, 5000);
    }

    void settingsListener()
    {
        const quint32 id = createAccount(Facebook, QStringLiteral("book"), true);
        FbAccountMeego adapter;
        // The same key twice, in one call and in two: one watch.
        adapter.setSettingsListener({"fb-notif_main", "fb-notif_main"});
        adapter.setSettingsListener({"fb-notif_main"});
        SignalLog log(&adapter);

        AgTool::setValue(id, QStringLiteral("bool:fb-notif_main"), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"setting fb-notif_main 0"}), 5000);
        AgTool::setValue(id, QStringLiteral("bool:fb-notif-other"), QStringLiteral("0"));   // not watched
        AgTool::setValue(id, QStringLiteral("bool:fb-notif_main"), QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 2, 5000);
        QTest::qWait(200);
        QCOMPARE(log.lines, QStringList({"setting fb-notif_main 0", "setting fb-notif_main 1"}));
    }

    void settingNotInAccount()
    {
        // A watch reporting a key that the account does not hold (nothing a
        // peer can do with ag-tool, which cannot delete keys): the watch's
        // report is handed to the adapter's slot directly.
        createAccount(Facebook, QStringLiteral("book"), true);
        FbAccountMeego adapter;
        adapter.setSettingsListener({"fb-absent"});
        SignalLog log(&adapter);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No setting named: \"fb-absent\""));
        QVERIFY(QMetaObject::invokeMethod(&adapter, "settingChanged", Q_ARG(const char *, "fb-absent")));
        QCOMPARE(log.lines, QStringList());
    }

    void settingsWithoutAccount()
    {
        const quint32 tw = createAccount(Twitter, QStringLiteral("tw"), true);
        AgTool::setValue(tw, QStringLiteral("bool:fb-notif_main"), QStringLiteral("1"));
        FbAccountMeego adapter;
        SignalLog log(&adapter);
        const QString before = storeSnapshot();

        QCOMPARE(adapter.getSettings({"fb-notif_main"}), (QMap<QString, bool>()));
        adapter.setSettings({{"fb-notif_main", false}, {"fb-notif-new", false}});
        adapter.setSettingsListener({"fb-notif_main"});
        AgTool::setValue(tw, QStringLiteral("bool:fb-notif_main"), QStringLiteral("0"));
        QCOMPARE(AgTool::value(tw, QStringLiteral("bool:fb-notif_main")), QStringLiteral("0"));
        QTest::qWait(200);
        QCOMPARE(log.lines, QStringList());
        AgTool::setValue(tw, QStringLiteral("bool:fb-notif_main"), QStringLiteral("1"));
        QCOMPARE(storeSnapshot(), before);
    }

    void listenedKeysFollowTheHeldAccount()
    {
        const quint32 old = createAccount(Facebook, QStringLiteral("old"), true);
        FbAccountMeego adapter;
        adapter.setSettingsListener({"fb-notif_main", "fb-notif-comments"});
        SignalLog log(&adapter);

        // Replaced by a created account: the keys are watched on the new one only.
        const quint32 replacing = AgTool::createAccount(Facebook, QStringLiteral("new"), true);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"accountAdded"}), 5000);
        QCOMPARE(adapter.accountId(), replacing);
        AgTool::setValue(old, QStringLiteral("bool:fb-notif_main"), QStringLiteral("0"));
        AgTool::setValue(replacing, QStringLiteral("bool:fb-notif-comments"), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 2, 5000);
        AgTool::setValue(replacing, QStringLiteral("bool:fb-notif_main"), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 3, 5000);
        QTest::qWait(200);
        QCOMPARE(log.lines, QStringList({"accountAdded", "setting fb-notif-comments 0", "setting fb-notif_main 0"}));

        // Removed, then another one created: the keys report again, from the new account.
        AgTool::deleteAccount(replacing);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 4, 5000);
        QCOMPARE(log.lines.last(), QStringLiteral("accountRemoved"));
        AgTool::setValue(old, QStringLiteral("bool:fb-notif_main"), QStringLiteral("1"));   // not held
        const quint32 third = AgTool::createAccount(Facebook, QStringLiteral("third"), true);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 5, 5000);
        QCOMPARE(log.lines.last(), QStringLiteral("accountAdded"));
        QCOMPARE(adapter.accountId(), third);
        AgTool::setValue(third, QStringLiteral("bool:fb-notif_main"), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 6, 5000);
        QTest::qWait(200);
        QCOMPARE(log.lines.mid(3), QStringList({"accountRemoved", "accountAdded", "setting fb-notif_main 0"}));
    }

    void keysListenedBeforeAnyAccount()
    {
        FbAccountMeego adapter;
        QVERIFY(!adapter.hasValidAccount());
        adapter.setSettingsListener({"fb-notif_main"});
        SignalLog log(&adapter);
        const quint32 id = AgTool::createAccount(Facebook, QStringLiteral("book"), true);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"accountAdded"}), 5000);
        AgTool::setValue(id, QStringLiteral("bool:fb-notif_main"), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, QStringList({"accountAdded", "setting fb-notif_main 0"}), 5000);
    }
};

SOCIAL_TEST_MAIN(TestFbAccountMeego)

#include "tst_fbaccountmeego.moc"
