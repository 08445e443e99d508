// A receiver naming a slot its owner does not have stops the program at once,
// saying which, in every kind of build (the account binding and the sign-in
// run connect their events to slots named in text).

#include "programrun.h"
#include "socialtest.h"

#include <QtTest>

class TestReceiverSlot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingSlotStops_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("message");
        QTest::newRow("account binding") << "binding" << "AccountBinding: Owner has no slot onCreatd(Accounts::AccountId)";
        QTest::newRow("sign-in run") << "signin" << "SignInRun: Owner has no slot onErr(SignOn::Error)";
    }

    void missingSlotStops()
    {
        QFETCH(QString, made);
        QFETCH(QString, message);
        const ProgramRun run = ProgramRun::of(QStringLiteral(MISSINGSLOT), {made});
        // Ended by abort(), before it could say it made one.
        QCOMPARE(run.code, -1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }
};

SOCIAL_TEST_MAIN(TestReceiverSlot)

#include "tst_receiverslot.moc"
