#include "controlpanel.h"
#include "pagescan.h"
#include "pageshot.h"
#include "panelwindow.h"
#include "socialguitest.h"

#include <QDir>

using Switches = QMap<QString, QString>;

/*
 * The applets in a store without accounts: the pages say so instead of
 * showing switches, the briefs offer no value. An account created by another
 * process later makes the briefs available.
 */
class TestControlPanelNoAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rendersTheNoAccountPages_data();
    void rendersTheNoAccountPages();
    void briefsWaitForAnAccount();
};

void TestControlPanelNoAccount::initTestCase()
{
    QCOMPARE(AgTool::accounts(), QStringList());
    QVERIFY(QDir().mkpath(QStringLiteral(CONTROLPANEL_ARTIFACTS)));
}

void TestControlPanelNoAccount::rendersTheNoAccountPages_data()
{
    PageShot::addColumns();
    QTest::newRow("TwitterNotifications-no-account")
        << "TwitterNotifications" << false << QStringList{"No Twitter account. Add one in Accounts."} << Switches();
    QTest::newRow("FacebookNotifications-no-account")
        << "FacebookNotifications" << false << QStringList{"No Facebook account. Add one in Accounts."}
        << Switches();
    QTest::newRow("EventsFeed-category-no-account")
        << "qtn_home_events_settings_title" << true
        << QStringList{"Events feed", "Twitter", "No Twitter account. Add one in Accounts.", "Facebook",
                       "No Facebook account. Add one in Accounts."}
        << Switches{{"TwitterEventsFeed", "off,disabled"}, {"FacebookEventsFeed", "off,disabled"}};
}

void TestControlPanelNoAccount::rendersTheNoAccountPages()
{
    const QImage picture = PageShot::take();
    if (QTest::currentTestFailed())
        return;
    // A few lines: the page fills the screen and no more.
    QCOMPARE(picture.height(), PanelWindow::ScreenHeight);
}

void TestControlPanelNoAccount::briefsWaitForAnAccount()
{
    ControlPanel panel;
    QString error;
    QVERIFY2(panel.openCategory(QStringLiteral("qtn_home_events_settings_title"), &error), qPrintable(error));
    QGraphicsWidget *page = panel.window()->page();

    // Accounts created by another process: the briefs drop the no-account text and offer a value.
    // The Twitter brief reads the events state when the account arrives or is enabled, not when
    // it changes later; the account is enabled once its state is stored.
    const quint32 twitter = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("late-tw"), false);
    AgTool::setValue(twitter, QStringLiteral("bool:events"), QStringLiteral("1"));
    AgTool::setEnabled(twitter, true);
    const quint32 facebook = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("late-fb"));
    QTRY_COMPARE(PageScan(page).labels, (QStringList{"Events feed", "Twitter", "Facebook"}));
    QTRY_COMPARE(PageScan(page).switches.value("TwitterEventsFeed"), QStringLiteral("on"));
    // The Facebook brief keeps the state it had (off) until the user or an enabling changes it.
    QCOMPARE(PageScan(page).switches.value("FacebookEventsFeed"), QStringLiteral("off"));

    QVERIFY(panel.window()->click(panel.window()->findSwitch(QStringLiteral("FacebookEventsFeed"))));
    QCOMPARE(AgTool::value(facebook, QStringLiteral("bool:fb-news_main")), QStringLiteral("1"));
}

SOCIAL_GUI_TEST_MAIN(TestControlPanelNoAccount)

#include "tst_controlpanelnoaccount.moc"
