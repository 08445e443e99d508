/*
 * Checks the four social applets loaded into one control-panel process, against account settings
 * that initTestCase seeds into the store through AgTool. The twitter and facebook account ids set
 * there are shared by every later test. QtTest runs the slots in declaration order, so the store
 * carries over from one test to the next. briefSwitchWritesItsSetting clicks each brief twice so
 * the store ends as seeded, and briefFollowsTheAccountFromAnotherProcess relies on that when it
 * expects TwitterEventsFeed on and FacebookEventsFeed off. Each test builds its own ControlPanel
 * and windows, so only the store is shared, not page state.
 */
#include "categorypage.h"
#include "controlpanel.h"
#include "pagerenderer.h"
#include "pagescan.h"
#include "pageshot.h"
#include "panelwindow.h"
#include "socialguitest.h"

#include <dcpappletif.h>
#include <dcpstylablewidget.h>
#include <mbutton.h>

#include <QDir>
#include <QSet>

using Switches = QMap<QString, QString>;

namespace {

// Category id holding both events-feed briefs; rendered by one data row and opened by both brief
// tests.
const QString EventsFeed = QStringLiteral("qtn_home_events_settings_title");

// What the store holds for the two accounts, as ag-tool writes it.
const QList<QPair<QString, QString>> TwitterSettings = {
    {"tw-notif-main", "1"}, {"tw-notif-msg", "0"}, {"tw-notif-mention", "1"},
    {"tw-notif-followed", "1"}, {"tw-notif-anyone", "0"}, {"events", "1"},
};
// fb-news_main is the key the facebook events brief turns. It is seeded "0", so FacebookEventsFeed
// starts off, while TwitterEventsFeed, tied to events "1", starts on.
const QList<QPair<QString, QString>> FacebookSettings = {
    {"fb-notif_main", "1"}, {"fb-notif-msg", "1"}, {"fb-notif-friendreq", "0"},
    {"fb-notif-general", "1"}, {"fb-news_main", "0"},
};

}

/*
 * The four applets as the control panel loads them: through their entries,
 * all in this one process, over a store another process (ag-tool) seeded.
 */
class TestControlPanelApplets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void allFourSideBySide();
    void rendersWhatTheStoreHolds_data();
    void rendersWhatTheStoreHolds();
    void briefSwitchWritesItsSetting();
    void briefFollowsTheAccountFromAnotherProcess();

private:
    // Ids from AgTool::createAccount. Zero means creation failed, which initTestCase checks before
    // any setting is written.
    quint32 twitter = 0;
    quint32 facebook = 0;
};

void TestControlPanelApplets::initTestCase()
{
    twitter = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("tw-user"));
    facebook = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("fb-user"));
    QVERIFY(twitter && facebook);
    // Every key is stored with a "bool:" prefix; the tests read it back with the same prefix.
    for (const auto &setting : TwitterSettings)
        AgTool::setValue(twitter, QStringLiteral("bool:") + setting.first, setting.second);
    for (const auto &setting : FacebookSettings)
        AgTool::setValue(facebook, QStringLiteral("bool:") + setting.first, setting.second);
    // Reads one value back to show the writes reached the store before any applet is loaded.
    QCOMPARE(AgTool::value(twitter, QStringLiteral("bool:events")), QStringLiteral("1"));
    // The artifact directory must exist before briefFollowsTheAccountFromAnotherProcess renders
    // into it.
    QVERIFY(QDir().mkpath(QStringLiteral(CONTROLPANEL_ARTIFACTS)));
}

void TestControlPanelApplets::allFourSideBySide()
{
    ControlPanel panel;
    // Checked first: a registry error would make the lookups below fail for reasons that have
    // nothing to do with the applets.
    QCOMPARE(panel.registry().errors(), QStringList());
    QSet<QObject *> instances;
    for (const char *name : {"TwitterNotifications", "FacebookNotifications", "FacebookEventsFeed",
                                "TwitterEventsFeed"}) {
        const AppletEntry entry = panel.registry().entry(name);
        QVERIFY2(entry.isValid(), qPrintable(name));
        QString error;
        QObject *instance = nullptr;
        DcpAppletIf *applet = panel.loader().load(entry.appletFile(), &error, &instance);
        QVERIFY2(applet, qPrintable(error));
        // The loaded object must answer a cast by class name and by interface id with the same
        // pointer the loader returned. A caller using either lookup then gets the one applet
        // interface.
        QCOMPARE(instance->qt_metacast("DcpAppletIf"), static_cast<void *>(applet));
        QCOMPARE(instance->qt_metacast(DcpAppletIf_iid), static_cast<void *>(applet));
        instances << instance;
    }
    // Four distinct objects, so no two entries share an instance.
    QCOMPARE(instances.size(), 4);

    // Both pages and both briefs at once, each showing its own service's switches.
    QString error;
    PanelWindow twitterWindow, facebookWindow, feedWindow;
    twitterWindow.setPage(panel.buildAppletPage(QStringLiteral("TwitterNotifications"), &error));
    QVERIFY2(twitterWindow.page(), qPrintable(error));
    facebookWindow.setPage(panel.buildAppletPage(QStringLiteral("FacebookNotifications"), &error));
    QVERIFY2(facebookWindow.page(), qPrintable(error));
    QStringList warnings;
    // Warnings name briefs the category could not build; an empty list means both briefs loaded.
    feedWindow.setPage(panel.buildCategoryPage(EventsFeed, &error, &warnings));
    QVERIFY2(feedWindow.page(), qPrintable(error));
    QCOMPARE(warnings, QStringList());

    // Names come in page order. fb-news_main is stored for the facebook account but is missing
    // from its page, because the brief owns it.
    QCOMPARE(twitterWindow.switchNames(), (QStringList{"tw-notif-main", "tw-notif-msg", "tw-notif-mention",
                                                       "tw-notif-followed", "tw-notif-anyone"}));
    QCOMPARE(facebookWindow.switchNames(),
             (QStringList{"fb-notif_main", "fb-notif-msg", "fb-notif-friendreq", "fb-notif-general"}));
    // The category lists its briefs in their entries' order.
    QCOMPARE(feedWindow.switchNames(), (QStringList{"TwitterEventsFeed", "FacebookEventsFeed"}));

    // A brief entry has no page; a page entry shows in its category as a row that opens it.
    QVERIFY(!panel.buildAppletPage(QStringLiteral("TwitterEventsFeed"), &error));
    // A brief entry yields a null page and an error saying why, not an empty page.
    QVERIFY2(error.contains(QLatin1String("is a brief")), qPrintable(error));
    PanelWindow notificationsWindow;
    notificationsWindow.setPage(panel.buildCategoryPage(QStringLiteral("qtn_sett_main_notifications"), &error));
    // Labels in top-down order: the category heading, then one row for each page applet.
    QCOMPARE(PageScan(notificationsWindow.page()).labels, (QStringList{"Notifications", "Twitter", "Facebook"}));
}

void TestControlPanelApplets::rendersWhatTheStoreHolds_data()
{
    // Each row gives the applet or category name, whether it is a category, the labels expected on
    // it, and each switch's state as the seeded store gives it. For example, tw-notif-msg is
    // seeded "0" and expected "off".
    PageShot::addColumns();
    QTest::newRow("TwitterNotifications-account")
        << "TwitterNotifications" << false
        << QStringList{"Twitter notifications", "Direct messages", "Mentions"}
        << Switches{{"tw-notif-main", "on"}, {"tw-notif-msg", "off"}, {"tw-notif-mention", "on"},
                    {"tw-notif-followed", "on"}, {"tw-notif-anyone", "off"}};
    QTest::newRow("FacebookNotifications-account")
        << "FacebookNotifications" << false
        << QStringList{"Facebook notifications", "Messages", "Friend requests", "Notifications"}
        << Switches{{"fb-notif_main", "on"}, {"fb-notif-msg", "on"}, {"fb-notif-friendreq", "off"},
                    {"fb-notif-general", "on"}};
    // Both briefs follow their seeded keys: events "1" shows on, fb-news_main "0" shows off.
    QTest::newRow("EventsFeed-category-accounts")
        << EventsFeed << true << QStringList{"Events feed", "Twitter", "Facebook"}
        << Switches{{"TwitterEventsFeed", "on"}, {"FacebookEventsFeed", "off"}};
}

void TestControlPanelApplets::rendersWhatTheStoreHolds()
{
    const QImage picture = PageShot::take();
    // PageShot::take can fail a check inside itself; returning here keeps the height check from
    // running on a failed picture.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(picture.height() >= PanelWindow::ScreenHeight);
}

void TestControlPanelApplets::briefSwitchWritesItsSetting()
{
    ControlPanel panel;
    QString error;
    QVERIFY2(panel.openCategory(EventsFeed, &error), qPrintable(error));
    PanelWindow *window = panel.window();
    // Taken before any click, so the rendering after the first pair of clicks can be compared with
    // it.
    const QImage before = PageRenderer::image(window->page());

    // A user's click on each brief's switch writes that brief's setting, as another process reads it.
    QVERIFY(window->click(window->findSwitch(QStringLiteral("TwitterEventsFeed"))));
    // TwitterEventsFeed starts on (events "1"), so the first click turns it off and writes "0".
    QCOMPARE(AgTool::value(twitter, QStringLiteral("bool:events")), QStringLiteral("0"));
    QVERIFY(window->click(window->findSwitch(QStringLiteral("FacebookEventsFeed"))));
    // FacebookEventsFeed starts off (fb-news_main "0"), so its click writes "1".
    QCOMPARE(AgTool::value(facebook, QStringLiteral("bool:fb-news_main")), QStringLiteral("1"));
    QCOMPARE(PageScan(window->page()).switches,
             (Switches{{"TwitterEventsFeed", "off"}, {"FacebookEventsFeed", "on"}}));
    // The picture shows the change.
    QVERIFY(PageRenderer::image(window->page()) != before);

    // The second pair of clicks restores the seeded values. The loops below and the next test
    // depend on that.
    QVERIFY(window->click(window->findSwitch(QStringLiteral("TwitterEventsFeed"))));
    QCOMPARE(AgTool::value(twitter, QStringLiteral("bool:events")), QStringLiteral("1"));
    QVERIFY(window->click(window->findSwitch(QStringLiteral("FacebookEventsFeed"))));
    QCOMPARE(AgTool::value(facebook, QStringLiteral("bool:fb-news_main")), QStringLiteral("0"));
    // Nothing else was written.
    for (const auto &setting : TwitterSettings)
        QCOMPARE(AgTool::value(twitter, QStringLiteral("bool:") + setting.first), setting.second);
    for (const auto &setting : FacebookSettings)
        QCOMPARE(AgTool::value(facebook, QStringLiteral("bool:") + setting.first), setting.second);
}

void TestControlPanelApplets::briefFollowsTheAccountFromAnotherProcess()
{
    ControlPanel panel;
    QString error;
    QVERIFY2(panel.openCategory(EventsFeed, &error), qPrintable(error));
    // The test never clicks this page, so any change the scans see comes from the store being
    // changed by AgTool.
    QGraphicsWidget *page = panel.window()->page();

    // Disabled elsewhere: the briefs offer no value; the rows show it without writing anything.
    AgTool::setEnabled(twitter, false);
    AgTool::setEnabled(facebook, false);
    // QTRY_COMPARE polls, since the change reaches the page some time after AgTool returns. A
    // disabled brief shows off whatever its stored value; TwitterEventsFeed's events is still "1".
    QTRY_COMPARE(PageScan(page).switches,
                 (Switches{{"TwitterEventsFeed", "off,disabled"}, {"FacebookEventsFeed", "off,disabled"}}));
    // Written into the artifact directory made by initTestCase.
    QVERIFY(PageRenderer::render(page, QStringLiteral(CONTROLPANEL_ARTIFACTS "/EventsFeed-category-disabled.png")));

    AgTool::setEnabled(twitter, true);
    AgTool::setEnabled(facebook, true);
    // Once re-enabled, each brief shows its stored value again: events "1" is on, fb-news_main "0"
    // is off.
    QTRY_COMPARE(PageScan(page).switches, (Switches{{"TwitterEventsFeed", "on"}, {"FacebookEventsFeed", "off"}}));
    // The stored values are unchanged, so showing the disabled state wrote nothing.
    QCOMPARE(AgTool::value(twitter, QStringLiteral("bool:events")), QStringLiteral("1"));
    QCOMPARE(AgTool::value(facebook, QStringLiteral("bool:fb-news_main")), QStringLiteral("0"));
}

SOCIAL_GUI_TEST_MAIN(TestControlPanelApplets)

#include "tst_controlpanelapplets.moc"
