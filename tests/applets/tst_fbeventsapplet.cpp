// The Facebook events-feed brief of fbeventsapplet, loaded from its plug-in,
// against a Facebook account made, changed and read back by other processes.

#include "brieftest.h"
#include "socialguitest.h"

#include <dcpbrief.h>
#include <fbfactorymeego.h>
#include <fbplatformaccount.h>

#include <QSignalSpy>

namespace {

const QString NewsKey = QStringLiteral("fb-news_main");
const QString NoAccount = QStringLiteral("No Facebook account. Add one in Accounts.");

}

class TestFbEventsApplet : public BriefTest
{
    Q_OBJECT

public:
    TestFbEventsApplet()
        : BriefTest({QStringLiteral("libfbeventsapplet.so"), QStringLiteral("facebook"), NewsKey,
                     QStringLiteral("Facebook"), NoAccount})
    {
    }

private:
    void addBuiltRows() override
    {
        QTest::newRow("enabled, on") << true << true << "on on \"\"";
        QTest::newRow("enabled, off") << true << false << "off off \"\"";
        // No value is offered, though the switch was read.
        QTest::newRow("disabled, on") << false << true << "none on \"\"";
    }

    // The no-account text with no value, then the switch off.
    QStringList removedReadings() const override
    {
        return {"none on \"" + NoAccount + "\"", "none off \"" + NoAccount + "\""};
    }

    FbPlatform::FbPlatformAccount *account = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        account = FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter();
        FbPlatform::FbPlatformAccount *adapter = account;
        start(account, [adapter](const QStringList &keys) { adapter->setSettingsListener(keys); });
    }

    void userChange_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("off") << QVariant(false) << "0" << "off off \"\"";
        QTest::newRow("on") << QVariant(true) << "1" << "on on \"\"";
        QTest::newRow("invalid") << QVariant() << "" << "on on \"\"";
    }

    // The user's change is written at once, and the brief does not ask to be read again for it.
    void userChange()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QVERIFY(rig->create(true));
        QVERIFY(newBrief());
        QCOMPARE(this->shown(), "on on \"\"");

        brief->setValue(value);
        QCOMPARE(recorder->count(), 0);
        QCOMPARE(this->shown(), shown);
        QTRY_COMPARE(rig->value(NewsKey), stored);
        QVERIFY(rig->settle());
        QCOMPARE(rig->value(NewsKey), stored);
        QCOMPARE(this->shown(), shown);
    }

    // Before any account signal the account-disabled flag is clear: a change is written.
    void userChangeRightAfterConstruction()
    {
        QVERIFY(rig->create(false, {{NewsKey, true}}));
        QVERIFY(newBrief());
        brief->setValue(false);
        QTRY_COMPARE(rig->value(NewsKey), QStringLiteral("0"));
    }

    // Disabled elsewhere: the switch goes off, then the value; user changes and
    // changes made elsewhere are dropped; enabled again, the stored switch is read.
    void disabledAndEnabled()
    {
        QVERIFY(rig->create(true, {{NewsKey, false}}));
        QVERIFY(newBrief());

        QVERIFY(rig->setEnabled(false));
        QCOMPARE(recorder->take(), (QStringList{"off off \"\"", "none off \"\""}));

        brief->setValue(true);
        QVERIFY(rig->settle());
        QCOMPARE(rig->value(NewsKey), QStringLiteral("0"));
        QCOMPARE(shown(), "none off \"\"");
        QVERIFY(rig->store(NewsKey, true));
        QCOMPARE(recorder->take(), QStringList());
        QCOMPARE(shown(), "none off \"\"");

        QVERIFY(rig->setEnabled(true));
        QCOMPARE(recorder->take(), QStringList{"on on \"\""});
    }

    // A disabled account removed and another added: the new account takes the user's changes.
    void newAccountAfterDisabledOne()
    {
        QVERIFY(rig->create(true));
        QVERIFY(newBrief());
        QVERIFY(rig->setEnabled(false));
        QVERIFY(rig->remove());
        QVERIFY(rig->create(true, {{NewsKey, true}}));
        recorder->take();

        brief->setValue(false);
        QTRY_COMPARE(rig->value(NewsKey), QStringLiteral("0"));
    }

    // "fb-news_main" changed by another process shows on the line, both ways;
    // other settings the adapter reports are not the brief's.
    void followsOutsideChanges()
    {
        QVERIFY(rig->create(true, {{NewsKey, true}}));
        QVERIFY(newBrief());

        QVERIFY(rig->store(NewsKey, false));
        QCOMPARE(recorder->take(), QStringList{"off off \"\""});
        QVERIFY(rig->store(NewsKey, true));
        QCOMPARE(recorder->take(), QStringList{"on on \"\""});

        account->setSettingsListener({QStringLiteral("fb-notif-msg")});
        QSignalSpy reported(account, SIGNAL(settingsChanged(QString,bool)));
        QVERIFY(rig->store(QStringLiteral("fb-notif-msg"), false));
        QVERIFY(reported.count() >= 2); // the key, then the fence
        QCOMPARE(reported.first().value(0).toString(), QStringLiteral("fb-notif-msg"));
        QCOMPARE(recorder->take(), QStringList());
        QCOMPARE(shown(), "on on \"\"");
    }
};

SOCIAL_GUI_TEST_MAIN(TestFbEventsApplet)

#include "tst_fbeventsapplet.moc"
