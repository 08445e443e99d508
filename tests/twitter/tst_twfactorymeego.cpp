/*
 * Checks TwFactoryMeego: getInstance keeps returning the same object, and each adapter getter
 * returns the same adapter every time. The feeds and notifications adapters can be created without
 * opening the account store or taking any entry name, whereas the UI adapter takes every entry
 * name and the account adapter opens the store. Deleting the factory deletes all four adapters,
 * which are watched through QPointer. The next getInstance then builds a new factory whose account
 * adapter reads the store anew. quietAdaptersFirst depends on being the first test to run in the
 * process.
 */
#include "socialtest.h"
#include "twentryservices.h"
#include "twfactorymeego.h"
#include "twplatformaccount.h"
#include "twplatformfeeds.h"
#include "twplatformnotifications.h"
#include "twplatformui.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QPointer>

using TwMeego::TwFactoryMeego;

namespace {

QStringList entryNames()
{
    QStringList names;
    // The names are listed in TwEntryServices::Rows order, the same order ownedEntryNames keeps,
    // so whole lists can be compared.
    for (const TwEntryServices::Address &service : TwEntryServices::Rows)
        names << QLatin1String(service.name);
    return names;
}

bool storeOpened()
{
    // The store counts as opened once accounts.db exists under the directory named by ACCOUNTS.
    return QFile::exists(qEnvironmentVariable("ACCOUNTS") + QStringLiteral("/accounts.db"));
}

// The entry names that have an owner on the bus.
QStringList ownedEntryNames()
{
    QStringList owned;
    for (const QString &name : entryNames())
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value())
            owned << name;
    return owned;
}

// The four adapters of a factory, watched for their deletion.
struct Adapters {
    // Constructing an Adapters calls all four getters, so it creates any adapter the factory has
    // not made yet.
    explicit Adapters(TwFactoryMeego *factory)
        : account(factory->getAccountAdapter()),
          feeds(factory->getFeedsAdapter()),
          notifications(factory->getNotificationsAdapter()),
          ui(factory->getUiAdapter())
    {
    }
    QList<QObject *> all() const { return {account, feeds, notifications, ui}; }

    // Each QPointer turns null when its adapter is deleted, which is how deletedFactoryIsReplaced
    // counts the deleted adapters.
    QPointer<TwPlatform::TwPlatformAccount> account;
    QPointer<QObject> feeds;
    QPointer<QObject> notifications;
    QPointer<QObject> ui;
};

}

class TestTwFactoryMeego : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first: nothing in this process has touched the store or the names yet.
    void quietAdaptersFirst()
    {
        QVERIFY(!storeOpened());
        TwFactoryMeego *factory = TwFactoryMeego::getInstance();
        QVERIFY(factory->getFeedsAdapter());
        QVERIFY(factory->getNotificationsAdapter());
        QVERIFY(!storeOpened());
        QCOMPARE(ownedEntryNames(), QStringList());

        // Whereas these do.
        factory->getUiAdapter();
        // Once the UI adapter exists, every entry name has an owner.
        QCOMPARE(ownedEntryNames(), entryNames());
        factory->getAccountAdapter();
        QVERIFY(storeOpened());
    }

    void oneFactoryOneAdapterEach()
    {
        TwFactoryMeego *factory = TwFactoryMeego::getInstance();
        QCOMPARE(TwFactoryMeego::getInstance(), factory);
        const Adapters adapters(factory);
        // A second set fetched from the same factory must hold identical pointers, checked
        // position by position below.
        const Adapters again(factory);
        QVERIFY(!adapters.all().contains(nullptr));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(again.all().at(i), adapters.all().at(i));
    }

    void deletedFactoryIsReplaced()
    {
        // With every account removed, the old account adapter starts out seeing no valid account.
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
        TwFactoryMeego *factory = TwFactoryMeego::getInstance();
        const Adapters old(factory);
        QVERIFY(!old.account->hasValidAccount());

        // Created while the old adapters live; without the event loop they cannot have learnt of it.
        QVERIFY(AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("fresh")));
        delete factory;
        // A count of 4 null pointers means each of the four adapters was deleted along with the
        // factory.
        QCOMPARE(old.all().count(nullptr), 4);  // the factory deleted them

        TwFactoryMeego *next = TwFactoryMeego::getInstance();
        QVERIFY(next);
        QCOMPARE(TwFactoryMeego::getInstance(), next);
        const Adapters fresh(next);
        QVERIFY(!fresh.all().contains(nullptr));
        // Only the new adapter, which reads the store when created, sees the account named
        // "fresh".
        QVERIFY(fresh.account->hasValidAccount());
        QCOMPARE(fresh.account->accountName(), QStringLiteral("fresh"));
        delete next;
    }
};

SOCIAL_TEST_MAIN(TestTwFactoryMeego)

#include "tst_twfactorymeego.moc"
