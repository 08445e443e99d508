#include "fbentryservices.h"
#include "fbfactorymeego.h"
#include "fbplatformaccount.h"
#include "fbplatformui.h"
#include "socialtest.h"
#include "twentryservices.h"
#include "twfactorymeego.h"
#include "twplatformaccount.h"
#include "twplatformui.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>

/*
 * libtwlink and libfblink in one process, as in the control panel that loads
 * the Twitter and the Facebook applets together.
 */

namespace {

// "gdbus call" of \a method on the entry service at \a address (its name is its interface's), from another
// process; this process serves the call meanwhile.
template <class Address>
bool callFromOutside(const Address &address, const QString &method, const QString &argument, QString *output)
{
    const QString name = QLatin1String(address.name);
    QProcess gdbus;
    gdbus.setProcessChannelMode(QProcess::MergedChannels);
    gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), name,
                 QStringLiteral("--object-path"), QLatin1String(address.path), QStringLiteral("--method"),
                 name + QLatin1Char('.') + method, argument});
    const bool finished = QTest::qWaitFor([&] { return gdbus.state() == QProcess::NotRunning; }, 10000);
    *output = QString::fromUtf8(gdbus.readAll()).trimmed();
    return finished && gdbus.exitStatus() == QProcess::NormalExit && gdbus.exitCode() == 0;
}

}

class TestFbTwTogether : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
    }

    void bothAccountAdaptersWrite()
    {
        const quint32 tw = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("tw"), true);
        const quint32 fb = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("fb"), true);
        QVERIFY(tw && fb);

        // Two Managers open in this process, one per library.
        TwPlatform::TwPlatformAccount *twAccount = TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter();
        FbPlatform::FbPlatformAccount *fbAccount = FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter();
        QVERIFY(twAccount->hasValidAccount());
        QVERIFY(fbAccount->hasValidAccount());
        QCOMPARE(fbAccount->accountId(), fb);

        // Another process opens the store and closes it, as the last user it may think it is.
        QVERIFY(AgTool::accounts().contains(QString::number(fb) + QStringLiteral(" facebook")));

        // Each library writes; a fresh process reads both writes back.
        twAccount->setSettings({{QStringLiteral("tw-notif-msg"), false}});
        fbAccount->setSettings({{QStringLiteral("fb-notif_main"), false}});
        QCOMPARE(AgTool::value(tw, QStringLiteral("bool:tw-notif-msg")), QStringLiteral("0"));
        QCOMPARE(AgTool::value(fb, QStringLiteral("bool:fb-notif_main")), QStringLiteral("0"));

        // Again, the other way round, after yet another process came and went.
        AgTool::run({QStringLiteral("list-accounts")});
        fbAccount->setSettings({{QStringLiteral("fb-notif_main"), true}, {QStringLiteral("fb-notif-comments"), false}});
        twAccount->setSettings({{QStringLiteral("tw-notif-msg"), true}});
        QCOMPARE(AgTool::value(fb, QStringLiteral("bool:fb-notif_main")), QStringLiteral("1"));
        QCOMPARE(AgTool::value(fb, QStringLiteral("bool:fb-notif-comments")), QStringLiteral("0"));
        QCOMPARE(AgTool::value(tw, QStringLiteral("bool:tw-notif-msg")), QStringLiteral("1"));

        // And the adapters still read the store.
        QCOMPARE(fbAccount->getSettings({QStringLiteral("fb-notif-comments")}).value(QStringLiteral("fb-notif-comments")),
                 false);
        AgTool::setValue(tw, QStringLiteral("bool:tw-notif-mention"), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(
            twAccount->getSettings({QStringLiteral("tw-notif-mention")}).value(QStringLiteral("tw-notif-mention")),
            false, 5000);
    }

    // Last: a library that cannot serve its names next to the other one ends the process.
    void bothUiAdapters()
    {
        TwPlatform::TwPlatformUi *twUi = TwMeego::TwFactoryMeego::getInstance()->getUiAdapter();
        FbPlatform::FbPlatformUi *fbUi = FbMeego::FbFactoryMeego::getInstance()->getUiAdapter();
        QVERIFY(twUi && fbUi);
        // Both served by this process (the Facebook names on a connection of their own).
        const uint self = uint(QCoreApplication::applicationPid());
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        const TwEntryServices::Address &twFeed = TwEntryServices::Rows[TwEntryServices::Eventfeed];
        const FbEntryServices::Address &fbFeed = FbEntryServices::Rows[FbEntryServices::Eventfeed];
        QCOMPARE(bus->servicePid(QLatin1String(twFeed.name)).value(), self);
        QCOMPARE(bus->servicePid(QLatin1String(fbFeed.name)).value(), self);

        QSignalSpy twItems(twUi, &TwPlatform::TwPlatformUi::showFeedItem);
        QSignalSpy fbItems(fbUi, &FbPlatform::FbPlatformUi::showFeedItem);
        QString output;
        QVERIFY2(callFromOutside(twFeed, QStringLiteral("showItem"), QStringLiteral("tw-item-1"), &output),
                 qPrintable(output));
        QVERIFY2(callFromOutside(fbFeed, QStringLiteral("showItem"), QStringLiteral("fb-item-1"), &output),
                 qPrintable(output));
        QTRY_COMPARE_WITH_TIMEOUT(twItems.size() + fbItems.size(), 2, 5000);
        QCOMPARE(twItems.size(), 1);
        QCOMPARE(twItems.at(0).at(0).toString(), QStringLiteral("tw-item-1"));
        QCOMPARE(fbItems.size(), 1);
        QCOMPARE(fbItems.at(0).at(0).toString(), QStringLiteral("fb-item-1"));
    }
};

SOCIAL_TEST_MAIN(TestFbTwTogether)

#include "tst_fbtwtogether.moc"
