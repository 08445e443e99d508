#include "socialtest.h"
#include "twaccountmeego.h"

#include <Accounts/Manager>

#include <QScopedPointer>

class TestAccountStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The store's Manager constructor drops the POSIX locks of every other
    // Manager of the process; a peer that then closes the store deletes its
    // write-ahead log, and later writes of this process vanish. The adapter's
    // writes must survive it.
    void writesSurviveSecondManagerAndPeerClose()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("tw"));
        QVERIFY(id);

        TwMeego::TwAccountMeego adapter;
        QVERIFY(adapter.hasValidAccount());
        // As another library of the process would: a Manager of its own.
        QScopedPointer<Accounts::Manager> second(new Accounts::Manager(QStringLiteral("IM")));
        QVERIFY(!AgTool::accounts().isEmpty());  // a peer opens and closes the store

        adapter.setSettings({{QStringLiteral("tw-notif-msg"), false}});
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:tw-notif-msg")), QStringLiteral("0"));

        // And the adapter's own connection still works afterwards.
        adapter.setSettings({{QStringLiteral("tw-notif-msg"), true}});
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:tw-notif-msg")), QStringLiteral("1"));
        QCOMPARE(adapter.getSettings({QStringLiteral("tw-notif-msg")}).value(QStringLiteral("tw-notif-msg")), true);
    }
};

SOCIAL_TEST_MAIN(TestAccountStore)

#include "tst_accountstore.moc"
