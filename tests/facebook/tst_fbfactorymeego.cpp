/*
 * Tests that the factory singleton hands out its three adapters only when each is asked for, and
 * that each one's side effects appear only then. The feeds adapter touches neither the account
 * store nor the bus. The account adapter opens the store database. The UI adapter claims every
 * entry-service bus name for this process. Helpers find out what is open by reading this process's
 * descriptors under /proc/self/fd, and ask the bus daemon which names have owners. Qt runs the
 * slots in declaration order: the first needs a fresh process, and the last deletes the factory
 * and makes a new one.
 */
#include "fbaccountmeego.h"
#include "fbentryservices.h"
#include "fbfactorymeego.h"
#include "fbfeedsmeego.h"
#include "fbplatformaccount.h"
#include "fbplatformfeeds.h"
#include "fbplatformui.h"
#include "fbuimeego.h"
#include "socialtest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

using FbMeego::FbFactoryMeego;
using FbPlatform::FbPlatformAccount;

namespace {

// Lists FbEntryServices::Rows in table order. ownedEntryNames walks this same list, so comparing
// the two checks both which names are owned and their order.
QStringList entryNames()
{
    QStringList names;
    for (const FbEntryServices::Address &service : FbEntryServices::Rows)
        names << QLatin1String(service.name);
    return names;
}

QString storePath()
{
    return qEnvironmentVariable("ACCOUNTS") + QStringLiteral("/accounts.db");
}

// The files of the account store this process has open (the database, its log, its shared memory).
QStringList openStoreFiles()
{
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
        // Each descriptor entry is a symlink to the opened file. Matching on the prefix, not
        // equality, also catches the files whose names extend the database path.
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (target.startsWith(storePath()))
            open << target;
    }
    return open;
}

// The entry names that have an owner on the bus, as the bus daemon says.
QStringList ownedEntryNames()
{
    QStringList owned;
    for (const QString &name : entryNames())
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value())
            owned << name;
    return owned;
}

}

class TestFbFactoryMeego : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first: nothing in this process has touched the store or the names yet.
    void adaptersOnlyWhenAsked()
    {
        // The store must not exist yet, so nothing earlier in this process can have asked for the
        // account adapter.
        QVERIFY(!QFile::exists(storePath()));
        FbFactoryMeego *factory = FbFactoryMeego::getInstance();
        QVERIFY(factory);

        // The feeds adapter opens no store, and claims no name.
        QVERIFY(factory->getFeedsAdapter());
        QVERIFY(!QFile::exists(storePath()));
        // Comparing with an empty list, not just testing the database path, also fails if any
        // companion file of the store is open.
        QCOMPARE(openStoreFiles(), QStringList());
        QCOMPARE(ownedEntryNames(), QStringList());

        // The account adapter opens the store, and claims no name either.
        QVERIFY(factory->getAccountAdapter());
        QVERIFY(QFile::exists(storePath()));
        QVERIFY(openStoreFiles().contains(storePath()));
        QCOMPARE(ownedEntryNames(), QStringList());

        // The names are claimed, by this process, once the UI adapter is asked for.
        QVERIFY(factory->getUiAdapter());
        // Every entry name must be owned, not just some of them.
        QCOMPARE(ownedEntryNames(), entryNames());
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        for (const QString &name : entryNames())
            QCOMPARE(bus->servicePid(name).value(), uint(QCoreApplication::applicationPid()));
    }

    void oneFactoryOneAdapterEach()
    {
        FbFactoryMeego *factory = FbFactoryMeego::getInstance();
        // Repeated calls return the same instance while it lives.
        QCOMPARE(FbFactoryMeego::getInstance(), factory);
        FbPlatformAccount *account = factory->getAccountAdapter();
        FbPlatform::FbPlatformFeeds *feeds = factory->getFeedsAdapter();
        FbPlatform::FbPlatformUi *ui = factory->getUiAdapter();
        QVERIFY(account && feeds && ui);
        QCOMPARE(factory->getAccountAdapter(), account);
        QCOMPARE(factory->getFeedsAdapter(), feeds);
        QCOMPARE(factory->getUiAdapter(), ui);
        QCOMPARE(FbFactoryMeego::getInstance()->getAccountAdapter(), account);
        // Through the platform interface, as the applets call it.
        FbPlatform::FbPlatformFactory *platform = factory;
        QCOMPARE(platform->getAccountAdapter(), account);
    }

    void accountAdapterTypes()
    {
        QObject *object = FbFactoryMeego::getInstance()->getAccountAdapter();
        QVERIFY(qobject_cast<FbPlatformAccount *>(object));
        QVERIFY(qobject_cast<FbMeego::FbAccountMeego *>(object));
        QCOMPARE(FbPlatformAccount::staticMetaObject.className(), "FbPlatform::FbPlatformAccount");
        QCOMPARE(object->metaObject()->className(), "FbMeego::FbAccountMeego");
        QVERIFY(qobject_cast<FbPlatform::FbPlatformFeeds *>(FbFactoryMeego::getInstance()->getFeedsAdapter()));
        QVERIFY(qobject_cast<FbPlatform::FbPlatformUi *>(FbFactoryMeego::getInstance()->getUiAdapter()));

        // The signals, in the order the applets' binary interface has them.
        const QMetaObject &meta = FbPlatformAccount::staticMetaObject;
        QStringList signalList;
        // Starting at methodOffset skips the inherited QObject methods, so only
        // FbPlatformAccount's own signals are listed, in their declaration order.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                signalList << QString::fromLatin1(meta.method(i).methodSignature());
        QCOMPARE(signalList, QStringList({
            "loginResponse(QString,bool)",
            "logOutFailed()",
            "accountEnabled()",
            "accountDisabled()",
            "accountRemoved()",
            "accountAdded()",
            "serviceEnabled(QString)",
            "serviceDisabled(QString)",
            "settingsChanged(QString,bool)",
        }));

        // Connections by name, as the applets make them.
        QObject receiver;
        // SIGNAL() connections are looked up by signature at run time, so a renamed signal or a
        // changed argument list makes connect return false.
        QVERIFY(QObject::connect(object, SIGNAL(settingsChanged(QString,bool)), &receiver, SLOT(deleteLater())));
        QVERIFY(QObject::connect(object, SIGNAL(loginResponse(QString,bool)), &receiver, SLOT(deleteLater())));
        // The lookup is case-sensitive. Qt's warning for the failed connect is declared as
        // expected so it does not fail the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such signal.*SettingsChanged"));
        QVERIFY(!QObject::connect(object, SIGNAL(SettingsChanged(QString,bool)), &receiver, SLOT(deleteLater())));
    }

    void adaptersOutliveTheFactory()
    {
        FbFactoryMeego *factory = FbFactoryMeego::getInstance();
        QPointer<FbPlatformAccount> account = factory->getAccountAdapter();
        QPointer<FbPlatform::FbPlatformFeeds> feeds = factory->getFeedsAdapter();
        QPointer<FbPlatform::FbPlatformUi> ui = factory->getUiAdapter();
        // Deleting the factory must leave its adapters alive. processEvents runs any deferred
        // deletion, so the QPointers would be null if one had been queued.
        delete factory;
        QCoreApplication::processEvents();
        QVERIFY(account && feeds && ui);

        // After the deletion, getInstance must make and return a new factory.
        FbFactoryMeego *next = FbFactoryMeego::getInstance();
        QVERIFY(next);
        QCOMPARE(FbFactoryMeego::getInstance(), next);
        QVERIFY(next->getAccountAdapter());
        QCOMPARE(next->getAccountAdapter(), next->getAccountAdapter());
        // The names stay with this process.
        QVERIFY(next->getUiAdapter());
        // The first UI adapter, which still lives, claimed the names; after asking the new factory
        // again, every entry name is still owned.
        QCOMPARE(ownedEntryNames(), entryNames());
    }
};

SOCIAL_TEST_MAIN(TestFbFactoryMeego)

#include "tst_fbfactorymeego.moc"
