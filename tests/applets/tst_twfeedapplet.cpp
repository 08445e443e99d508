// The Twitter events-feed brief of twfeedapplet, loaded from its plug-in,
// against a Twitter account made, changed and read back by other processes.
// The brief offers its switch through value() only: toggle() stays off.

#include "brieftest.h"
#include "socialguitest.h"

#include <dcpbrief.h>
#include <twfactorymeego.h>
#include <twplatformaccount.h>

#include <QSignalSpy>

namespace {

const QString EventsKey = QStringLiteral("events");
const QString NoAccount = QStringLiteral("No Twitter account. Add one in Accounts.");

}

class TestTwFeedApplet : public BriefTest
{
    Q_OBJECT

public:
    TestTwFeedApplet()
        : BriefTest({QStringLiteral("libtwfeedapplet.so"), QStringLiteral("twitter"), EventsKey,
                     QStringLiteral("Twitter"), NoAccount})
    {
    }

private:
    void addBuiltRows() override
    {
        QTest::newRow("enabled, on") << true << true << "on off \"\"";
        QTest::newRow("enabled, off") << true << false << "off off \"\"";
        QTest::newRow("disabled") << false << true << "none off \"\"";
    }

    // The switch off with the no-account text, then no value.
    QStringList removedReadings() const override
    {
        return {"off off \"" + NoAccount + "\"", "none off \"" + NoAccount + "\""};
    }

    TwPlatform::TwPlatformAccount *account = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<TwServiceType::Servicetype>();
        account = TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter();
        TwPlatform::TwPlatformAccount *adapter = account;
        start(account, [adapter](const QStringList &keys) { adapter->setSettingsListener(keys); });
    }

    void userChange_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("off") << QVariant(false) << "0" << "off off \"\"";
        QTest::newRow("on") << QVariant(true) << "1" << "on off \"\"";
        QTest::newRow("invalid") << QVariant() << "1" << "on off \"\"";
    }

    // The user's change is written at once, without a valuesChanged(); the
    // events state it changes comes back from the store and is not followed.
    void userChange()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QVERIFY(rig->create(true, {{EventsKey, true}}));
        QVERIFY(newBrief());

        brief->setValue(value);
        QCOMPARE(this->shown(), shown);
        QTRY_COMPARE(rig->value(EventsKey), stored);
        QVERIFY(rig->settle());
        QCOMPARE(rig->value(EventsKey), stored);
        QCOMPARE(recorder->count(), 0);
        QCOMPARE(this->shown(), shown);
    }

    // Events turned off elsewhere: the adapter reports it, the line stays.
    void eventsChangedElsewhereIgnored()
    {
        QVERIFY(rig->create(true, {{EventsKey, true}}));
        QVERIFY(newBrief());
        QSignalSpy states(account, SIGNAL(accountStateChanged(TwServiceType::Servicetype,bool)));

        QVERIFY(rig->store(EventsKey, false));
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.first().value(0).value<TwServiceType::Servicetype>(), TwServiceType::Event);
        QCOMPARE(recorder->count(), 0);
        QCOMPARE(shown(), "on off \"\"");
    }

    // Disabled elsewhere: the switch goes off, then the value. A user change
    // is taken but not written; enabled again, the stored state is read.
    void disabledAndEnabled()
    {
        QVERIFY(rig->create(true, {{EventsKey, true}}));
        QVERIFY(newBrief());

        QVERIFY(rig->setEnabled(false));
        QCOMPARE(recorder->take(), (QStringList{"off off \"\"", "none off \"\""}));

        brief->setValue(false);
        QVERIFY(rig->settle());
        QCOMPARE(rig->value(EventsKey), QStringLiteral("1"));
        QCOMPARE(shown(), "none off \"\"");

        QVERIFY(rig->setEnabled(true));
        QCOMPARE(recorder->take(), QStringList{"on off \"\""});
    }

    // A disabled account removed and another added: the new account takes the user's changes.
    void newAccountAfterDisabledOne()
    {
        QVERIFY(rig->create(true));
        QVERIFY(newBrief());
        QVERIFY(rig->setEnabled(false));
        QVERIFY(rig->remove());
        QVERIFY(rig->create(true));
        QCOMPARE(recorder->take().last(), "off off \"\"");

        brief->setValue(true);
        QTRY_COMPARE(rig->value(EventsKey), QStringLiteral("1"));
    }
};

SOCIAL_GUI_TEST_MAIN(TestTwFeedApplet)

#include "tst_twfeedapplet.moc"
