// The Twitter and Facebook notification pages, loaded from their plug-ins
// (twnotifyapplet, fbnotifyapplet), shown in the control panel's window and
// clicked as a user would; the account is seeded, changed and read back by
// other processes.

#include "accountrig.h"
#include "appletloader.h"
#include "pagescan.h"
#include "panelwindow.h"
#include "socialguitest.h"

#include <dcpappletif.h>
#include <dcpstylablewidget.h>
#include <fbfactorymeego.h>
#include <fbplatformaccount.h>
#include <mlabel.h>
#include <twfactorymeego.h>
#include <twplatformaccount.h>

#include <QProcess>
#include <QRegularExpression>
#include <QDBusConnection>
#include <QScopedPointer>
#include <QSignalSpy>

using Settings = QMap<QString, bool>;
// Registers the key-to-value map so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(Settings)

namespace {

// Provider names passed to the rigs and used as the rows' service column.
const QString Twitter = QStringLiteral("twitter");
const QString Facebook = QStringLiteral("facebook");

// The pages' switches carry these keys as names: builtFromStore expects exactly these names, and
// values are read back from the rig under the same keys.
const QString TwMain = QStringLiteral("tw-notif-main");
const QString TwMessages = QStringLiteral("tw-notif-msg");
const QString TwMentions = QStringLiteral("tw-notif-mention");
const QString TwFollowed = QStringLiteral("tw-notif-followed");
const QString TwAnyone = QStringLiteral("tw-notif-anyone");
// Unlike every other key here, the Facebook main key has an underscore; rows below check that
// fb-notif-main with a hyphen is a separate key.
const QString FbMain = QStringLiteral("fb-notif_main");
const QString FbMessages = QStringLiteral("fb-notif-msg");
const QString FbFriendRequests = QStringLiteral("fb-notif-friendreq");
const QString FbGeneral = QStringLiteral("fb-notif-general");

// Every switch each page has; builtFromStore compares the page's names with these, sorted.
const QStringList TwAll = {TwMain, TwMessages, TwMentions, TwFollowed, TwAnyone};
const QStringList FbAll = {FbMain, FbMessages, FbFriendRequests, FbGeneral};

// The usual seed: each Twitter key on except TwAnyone, so of the two sources only TwFollowed is
// picked.
const Settings TwAllOn = {{TwMain, true}, {TwMessages, true}, {TwMentions, true},
                          {TwFollowed, true}, {TwAnyone, false}};
const Settings FbAllOn = {{FbMain, true}, {FbMessages, true}, {FbFriendRequests, true}, {FbGeneral, true}};

// The list is taken by value, so the caller's list keeps its order; sorted copies let the rows
// list keys in any order.
QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

// Returns settings with the changes laid over it, a change winning on a shared key: with(TwAllOn,
// {{TwMain, false}}) is TwAllOn with only the main key off.
Settings with(Settings settings, const Settings &changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        settings.insert(it.key(), it.value());
    return settings;
}

//! \a lines of "ag-tool list-settings" after \a written.
QStringList afterWrites(QStringList lines, const Settings &written)
{
    // For each written key, every line for it is dropped and one new line is appended, so an
    // existing key is replaced and a new key is added. For example, lines {"a = true", "b = true"}
    // after {{"b", false}} give {"a = true", "b = false"}. Matching on the key followed by " = "
    // keeps a longer key that begins with this one.
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const QString &line) { return line.startsWith(it.key() + " = "); }),
                    lines.end());
        lines.append(it.key() + (it.value() ? " = true" : " = false"));
    }
    lines.sort();
    return lines;
}

}

// Counts the account store's announcements of commits.
class CommitCounter : public QObject
{
    Q_OBJECT
public:
    // The test resets it to zero before the step it counts.
    int counted = 0;
public Q_SLOTS:
    // The SLOT() string of the D-Bus connection names this slot; each AccountChanged received adds
    // one.
    void count() { ++counted; }
};

// Both notification plug-ins are loaded into one process, with one rig per service. cleanup()
// closes the window and removes both accounts after every row, so each row starts with no account.
class TestNotifyPages : public QObject
{
    Q_OBJECT

private:
    // Any service other than Twitter selects the Facebook side.
    DcpAppletIf *applet(const QString &service) const { return service == Twitter ? twApplet : fbApplet; }
    AccountRig &rig(const QString &service) const { return service == Twitter ? *twRig : *fbRig; }

    //! The service's page as the control panel opens it, on screen.
    DcpStylableWidget *openPage(const QString &service)
    {
        // Each opening makes a new window; reset() deletes the previous one only after the new one
        // exists.
        window.reset(new PanelWindow);
        // A null page still goes to setPage; callers check the returned pointer.
        DcpStylableWidget *page = applet(service)->constructStylableWidget(0);
        window->setPage(page);
        window->show();
        // An unexposed window only warns, so the test's own checks decide the outcome.
        if (!QTest::qWaitForWindowExposed(window.data()))
            qWarning("the panel window was not exposed");
        return page;
    }
    //! What the page shows now.
    PageScan scan() const { return PageScan(window->page()); }
    //! A user's click on the page's switch \a key; false when it is not on screen.
    bool click(const QString &key) { return window->click(window->findSwitch(key)); }

    DcpAppletIf *twApplet = nullptr;
    DcpAppletIf *fbApplet = nullptr;
    TwPlatform::TwPlatformAccount *twAccount = nullptr;
    // One rig per service, each holding its adapter and a listener that forwards keys to that
    // adapter's setSettingsListener().
    QScopedPointer<AccountRig> twRig;
    QScopedPointer<AccountRig> fbRig;
    // The open page's window; cleanup() deletes it before the accounts are removed.
    QScopedPointer<PanelWindow> window;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        AppletLoader loader;
        // One loader loads both plug-ins; a failure ends initTestCase with the loader's error
        // text.
        twApplet = loader.load(QStringLiteral("libtwnotifyapplet.so"), &error);
        QVERIFY2(twApplet, qPrintable(error));
        fbApplet = loader.load(QStringLiteral("libfbnotifyapplet.so"), &error);
        QVERIFY2(fbApplet, qPrintable(error));

        // The adapters the plug-ins use: one per process.
        twAccount = TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter();
        FbPlatform::FbPlatformAccount *fbAccount = FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter();
        TwPlatform::TwPlatformAccount *tw = twAccount;
        // Each lambda captures its adapter pointer by value, so the listener keeps working after
        // initTestCase returns.
        twRig.reset(new AccountRig(tw, Twitter, [tw](const QStringList &keys) { tw->setSettingsListener(keys); }));
        fbRig.reset(new AccountRig(fbAccount, Facebook,
                                   [fbAccount](const QStringList &keys) { fbAccount->setSettingsListener(keys); }));
    }

    // Runs after each test function and each of its data rows, whichever service the row used.
    void cleanup()
    {
        window.reset();
        QVERIFY(twRig->remove());
        QVERIFY(fbRig->remove());
    }

    // Rows: the account's enabled state and stored settings, then the keys the built page should
    // show enabled, switched on and visible.
    void builtFromStore_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<Settings>("stored");
        QTest::addColumn<QStringList>("enabledKeys");
        QTest::addColumn<QStringList>("checkedKeys");
        QTest::addColumn<QStringList>("shownKeys");

        // All switches are enabled and shown, and all but TwAnyone are on.
        QTest::newRow("twitter: all on") << Twitter << true << TwAllOn << TwAll
                                         << QStringList{TwMain, TwMessages, TwMentions, TwFollowed} << TwAll;
        // In a disabled account the switches stay on as stored, but none is enabled.
        QTest::newRow("twitter: account disabled") << Twitter << false << TwAllOn << QStringList()
                                                   << QStringList{TwMain, TwMessages, TwMentions, TwFollowed}
                                                   << TwAll;
        // With main off, only the main switch stays enabled, while the others keep their stored
        // states; here the source is anyone.
        QTest::newRow("twitter: main off")
            << Twitter << true << with(TwAllOn, {{TwMain, false}, {TwFollowed, false}, {TwAnyone, true}})
            << QStringList{TwMain} << QStringList{TwMessages, TwMentions, TwAnyone} << TwAll;
        // With mentions off, the two source switches are not shown, though TwFollowed still reads
        // as on.
        QTest::newRow("twitter: mentions off")
            << Twitter << true << with(TwAllOn, {{TwMessages, false}, {TwMentions, false}}) << TwAll
            << QStringList{TwMain, TwFollowed} << QStringList{TwMain, TwMessages, TwMentions};
        // Keys never stored read as true; of the two sources the group keeps the first.
        QTest::newRow("twitter: nothing stored") << Twitter << true << Settings() << TwAll
                                                 << QStringList{TwMain, TwMessages, TwMentions, TwFollowed}
                                                 << TwAll;

        // Friend requests are the only Facebook switch stored off here.
        QTest::newRow("facebook: all on") << Facebook << true << with(FbAllOn, {{FbFriendRequests, false}})
                                          << FbAll << QStringList{FbMain, FbMessages, FbGeneral} << FbAll;
        // Disabled: every switch is on as stored and shown, and none is enabled.
        QTest::newRow("facebook: account disabled") << Facebook << false << FbAllOn << QStringList() << FbAll
                                                    << FbAll;
        // Main off leaves only the main switch enabled; no Facebook switch is hidden in these
        // rows.
        QTest::newRow("facebook: main off") << Facebook << true << with(FbAllOn, {{FbMain, false}})
                                            << QStringList{FbMain} << QStringList{FbMessages, FbFriendRequests, FbGeneral}
                                            << FbAll;
        // The main key has an underscore: "off" under a hyphen is someone else's key.
        QTest::newRow("facebook: main off under a hyphen")
            << Facebook << true << Settings{{QStringLiteral("fb-notif-main"), false}, {FbGeneral, false}} << FbAll
            << QStringList{FbMain, FbMessages, FbFriendRequests} << FbAll;
    }

    // Seeds the account, opens its page and compares the scan with the row. It then checks that
    // the rig's listing is unchanged by building the page.
    void builtFromStore()
    {
        QFETCH(QString, service);
        QFETCH(bool, enabled);
        QFETCH(Settings, stored);
        QFETCH(QStringList, enabledKeys);
        QFETCH(QStringList, checkedKeys);
        QFETCH(QStringList, shownKeys);

        QVERIFY(rig(service).create(enabled, stored));
        // Taken before the page opens, so a write during construction would make the later listing
        // differ.
        const QStringList before = rig(service).settings();
        QVERIFY(openPage(service));

        const PageScan shows = scan();
        QCOMPARE(shows.names(), sorted(service == Twitter ? TwAll : FbAll));
        QCOMPARE(shows.enabled(), sorted(enabledKeys));
        QCOMPARE(shows.switchedOn(), sorted(checkedKeys));
        QCOMPARE(shows.shown(), sorted(shownKeys));

        // Building the page wrote nothing.
        QTest::qWait(200);
        // Compared after a 200 ms pause, so a write still on its way has time to arrive and fail
        // the check.
        QCOMPARE(rig(service).settings(), before);
    }

    // Rows: the seed, the switch clicked, exactly the keys that click should write, and the
    // switches enabled and shown afterwards.
    void userAction_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<Settings>("stored");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<Settings>("written");
        QTest::addColumn<QStringList>("enabledKeys");
        QTest::addColumn<QStringList>("shownKeys");

        // The switches still shown while mentions are off, with both sources hidden.
        const QStringList twNoSources = {TwMain, TwMessages, TwMentions};
        // A plain option writes only its own key and leaves every switch enabled.
        QTest::newRow("twitter: messages off") << Twitter << TwAllOn << TwMessages << Settings{{TwMessages, false}}
                                               << TwAll << TwAll;
        // Main off writes just the main key and leaves only that switch enabled.
        QTest::newRow("twitter: main off") << Twitter << TwAllOn << TwMain << Settings{{TwMain, false}}
                                           << QStringList{TwMain} << TwAll;
        // Turning main on enables every switch again.
        QTest::newRow("twitter: main on") << Twitter << with(TwAllOn, {{TwMain, false}}) << TwMain
                                          << Settings{{TwMain, true}} << TwAll << TwAll;
        // The hidden sources are enabled too, ready for when mentions are turned on.
        QTest::newRow("twitter: main on, sources hidden")
            << Twitter << with(TwAllOn, {{TwMain, false}, {TwMentions, false}}) << TwMain
            << Settings{{TwMain, true}} << TwAll << twNoSources;
        // Turning mentions on brings the sources back into view.
        QTest::newRow("twitter: mentions on") << Twitter << with(TwAllOn, {{TwMentions, false}}) << TwMentions
                                              << Settings{{TwMentions, true}} << TwAll << TwAll;
        // Turning mentions off hides the sources but writes only the mentions key.
        QTest::newRow("twitter: mentions off") << Twitter << TwAllOn << TwMentions
                                               << Settings{{TwMentions, false}} << TwAll << twNoSources;
        // One click on anyone writes two keys: followed off and anyone on.
        QTest::newRow("twitter: from anyone") << Twitter << TwAllOn << TwAnyone
                                              << Settings{{TwFollowed, false}, {TwAnyone, true}} << TwAll << TwAll;
        QTest::newRow("twitter: from people followed")
            << Twitter << with(TwAllOn, {{TwFollowed, false}, {TwAnyone, true}}) << TwFollowed
            << Settings{{TwFollowed, true}, {TwAnyone, false}} << TwAll << TwAll;
        // Clicking the source already picked writes nothing, so the expected listing is the one
        // from before.
        QTest::newRow("twitter: source picked again") << Twitter << TwAllOn << TwFollowed << Settings() << TwAll
                                                      << TwAll;

        // Each Facebook option writes only its own key and leaves all switches enabled.
        QTest::newRow("facebook: messages off") << Facebook << FbAllOn << FbMessages
                                                << Settings{{FbMessages, false}} << FbAll << FbAll;
        QTest::newRow("facebook: friend requests off") << Facebook << FbAllOn << FbFriendRequests
                                                       << Settings{{FbFriendRequests, false}} << FbAll << FbAll;
        QTest::newRow("facebook: general off") << Facebook << FbAllOn << FbGeneral
                                               << Settings{{FbGeneral, false}} << FbAll << FbAll;
        // Main off writes only FbMain and leaves just that switch enabled.
        QTest::newRow("facebook: main off") << Facebook << FbAllOn << FbMain << Settings{{FbMain, false}}
                                            << QStringList{FbMain} << FbAll;
        QTest::newRow("facebook: main on") << Facebook << with(FbAllOn, {{FbMain, false}}) << FbMain
                                           << Settings{{FbMain, true}} << FbAll << FbAll;
        // Written under the underscore; the hyphenated key stays as it was.
        QTest::newRow("facebook: main off beside a hyphen")
            << Facebook << Settings{{QStringLiteral("fb-notif-main"), true}} << FbMain
            << Settings{{FbMain, false}} << QStringList{FbMain} << FbAll;
    }

    // Clicks one switch on an enabled account's page. It then waits until the rig's listing equals
    // the earlier listing with the row's writes applied, and checks that it still does after a
    // pause, so a late or extra write fails.
    void userAction()
    {
        QFETCH(QString, service);
        QFETCH(Settings, stored);
        QFETCH(QString, clicked);
        QFETCH(Settings, written);
        QFETCH(QStringList, enabledKeys);
        QFETCH(QStringList, shownKeys);

        QVERIFY(rig(service).create(true, stored));
        QVERIFY(openPage(service));
        // Taken after the page opened, so only the click's writes are expected beyond it.
        const QStringList before = rig(service).settings();

        QVERIFY(click(clicked));

        // Another process reads exactly the keys written, and nothing else comes after them.
        const QStringList expected = afterWrites(before, written);
        // Polls until the listing matches or the timeout passes.
        QTRY_COMPARE(rig(service).settings(), expected);
        QTest::qWait(200);
        QCOMPARE(rig(service).settings(), expected);
        QCOMPARE(scan().enabled(), sorted(enabledKeys));
        QCOMPARE(scan().shown(), sorted(shownKeys));
    }

    // A write by another process shows on the open page as if clicked there (the options follow the main
    // switch, the sources the mentions), and the page writes nothing back.
    void followsWritesElsewhere_data()
    {
        // Rows: the key another process stores, its value, and the switches the page should then
        // show on, enabled and visible.
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QStringList>("onKeys");
        QTest::addColumn<QStringList>("enabledKeys");
        QTest::addColumn<QStringList>("shownKeys");

        const QStringList twNoSources = {TwMain, TwMessages, TwMentions};
        // Messages off turns just that switch off; TwAnyone, seeded off, stays absent from onKeys.
        QTest::newRow("twitter: messages off") << Twitter << TwMessages << false
                                               << QStringList{TwMain, TwMentions, TwFollowed} << TwAll << TwAll;
        // Main off elsewhere leaves only the main switch enabled, as a click on the page would.
        QTest::newRow("twitter: main off") << Twitter << TwMain << false
                                           << QStringList{TwMessages, TwMentions, TwFollowed} << QStringList{TwMain}
                                           << TwAll;
        // Mentions off elsewhere hides the sources.
        QTest::newRow("twitter: mentions off") << Twitter << TwMentions << false
                                               << QStringList{TwMain, TwMessages, TwFollowed} << TwAll << twNoSources;
        QTest::newRow("facebook: main off") << Facebook << FbMain << false
                                            << QStringList{FbMessages, FbFriendRequests, FbGeneral}
                                            << QStringList{FbMain} << FbAll;
    }

    void followsWritesElsewhere()
    {
        QFETCH(QString, service);
        QFETCH(QString, key);
        QFETCH(bool, value);
        QFETCH(QStringList, onKeys);
        QFETCH(QStringList, enabledKeys);
        QFETCH(QStringList, shownKeys);

        // Twitter is seeded with TwAnyone off, the same as TwAllOn; Facebook is seeded with every
        // switch on.
        QVERIFY(rig(service).create(true, service == Twitter ? with(TwAllOn, {{TwAnyone, false}}) : FbAllOn));
        QVERIFY(openPage(service));
        // The expected listing is the seed with the one stored key changed; any write back by the
        // page would differ from it.
        const QStringList expected = afterWrites(rig(service).settings(), {{key, value}});

        QVERIFY(rig(service).store(key, value));
        // Polled, because the change reaches the page from another process.
        QTRY_COMPARE(scan().switchedOn(), sorted(onKeys));
        QCOMPARE(scan().enabled(), sorted(enabledKeys));
        QCOMPARE(scan().shown(), sorted(shownKeys));
        // After settle(), the listing is compared once, so a write by the page before the fence
        // would show.
        QVERIFY(rig(service).settle());
        QCOMPARE(rig(service).settings(), expected);
    }

    // A click on the main switch is one commit of its key (the Twitter page's key is the notification
    // state too, and was once written as both).
    void mainSwitchCommitsOnce_data()
    {
        // One row per service, each with its main key.
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("key");
        QTest::newRow("twitter") << Twitter << TwMain;
        QTest::newRow("facebook") << Facebook << FbMain;
    }

    void mainSwitchCommitsOnce()
    {
        QFETCH(QString, service);
        QFETCH(QString, key);
        QVERIFY(rig(service).create(true, service == Twitter ? TwAllOn : FbAllOn));
        QVERIFY(openPage(service));
        // The account store announces each commit on the session bus, to every process.
        CommitCounter commits;
        // An empty service name matches the signal from any sender on that path and interface, and
        // count() runs for each signal received.
        QVERIFY(QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/ServiceType/global"),
                                                      QStringLiteral("com.google.code.AccountsSSO.Accounts"),
                                                      QStringLiteral("AccountChanged"), &commits, SLOT(count())));
        // settle() is expected to produce a commit; once one is counted, the count is cleared, so
        // only the click's commit and the fence's commit remain.
        QVERIFY(rig(service).settle());
        QTRY_VERIFY(commits.counted > 0);
        commits.counted = 0;

        QVERIFY(click(key));
        // Off is stored as 0.
        QTRY_COMPARE(rig(service).value(key), QStringLiteral("0"));
        // The rig's fence, another process's commit, is announced after everything the page wrote.
        QVERIFY(rig(service).settle());
        // Exactly two commits, the page's and the fence's; the 200 ms pause gives any further
        // commit by the page time to arrive and raise the count.
        QTRY_VERIFY(commits.counted >= 2);
        QTest::qWait(200);
        QCOMPARE(commits.counted, 2);
    }

    // The Twitter main switch is the notification state too: another process sees it turn.
    void twitterMainIsNotificationState()
    {
        // Main is seeded off, so the notification state starts off.
        QVERIFY(twRig->create(true, with(TwAllOn, {{TwMain, false}})));
        QVERIFY(openPage(Twitter));
        // Runs the program named by SOCIALCTL with twitter status and returns the word after
        // Notification:, or a message that can never equal on or off.
        auto notificationState = [] {
            QProcess status;
            status.start(QStringLiteral(SOCIALCTL), {QStringLiteral("twitter"), QStringLiteral("status")});
            // Waits at most 30 seconds; on a timeout the returned message fails the comparison.
            if (!status.waitForFinished(30000))
                return QStringLiteral("socialctl did not finish");
            // \s+ allows any spacing after the colon, and \w+ takes one word: "Notification:   on"
            // gives on.
            const QRegularExpressionMatch state = QRegularExpression(QStringLiteral("Notification:\\s+(\\w+)"))
                                                      .match(QString::fromUtf8(status.readAllStandardOutput()));
            return state.hasMatch() ? state.captured(1) : QStringLiteral("no Notification line");
        };
        QCOMPARE(notificationState(), QStringLiteral("off"));

        // Each click flips the state, which is polled because it is read from another process.
        QVERIFY(click(TwMain));
        QTRY_COMPARE(notificationState(), QStringLiteral("on"));
        QVERIFY(click(TwMain));
        QTRY_COMPARE(notificationState(), QStringLiteral("off"));
    }

    void noAccount_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::Alignment>("alignment"); // horizontal
        // Twitter's no-account text is left-aligned, Facebook's centred.
        QTest::newRow("twitter") << Twitter << QStringLiteral("No Twitter account. Add one in Accounts.")
                                 << Qt::Alignment(Qt::AlignLeft);
        QTest::newRow("facebook") << Facebook << QStringLiteral("No Facebook account. Add one in Accounts.")
                                  << Qt::Alignment(Qt::AlignHCenter);
    }

    // Without an account: one line, no switch, and nothing connected (a later
    // account coming and going leaves the page alone).
    void noAccount()
    {
        QFETCH(QString, service);
        QFETCH(QString, text);
        QFETCH(Qt::Alignment, alignment);

        DcpStylableWidget *page = openPage(service);
        QVERIFY(page);
        QCOMPARE(scan().labels, QStringList{text});
        QCOMPARE(scan().names(), QStringList());
        // The page's only child item is the label, whose horizontal alignment bits alone are
        // compared.
        const QList<QGraphicsItem *> items = page->childItems();
        QCOMPARE(items.size(), 1);
        QCOMPARE(qobject_cast<MLabel *>(items.first()->toGraphicsObject())->alignment() & Qt::AlignHorizontal_Mask,
                 alignment);

        // An account created, disabled and removed while the page is open must neither close the
        // page nor change it.
        QSignalSpy closed(page, SIGNAL(closePage()));
        QVERIFY(rig(service).create(true));
        QVERIFY(rig(service).setEnabled(false));
        QVERIFY(rig(service).remove());
        QCOMPARE(closed.count(), 0);
        QCOMPARE(scan().labels, QStringList{text});
        QCOMPARE(scan().names(), QStringList());
    }

    void closesWhenAccountRemoved_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("twitter") << Twitter;
        QTest::newRow("facebook") << Facebook;
    }

    void closesWhenAccountRemoved()
    {
        QFETCH(QString, service);
        QVERIFY(rig(service).create(true));
        DcpStylableWidget *page = openPage(service);
        // The spy is set before the removal, and exactly one closePage() is counted as soon as
        // remove() returns, without waiting.
        QSignalSpy closed(page, SIGNAL(closePage()));

        QVERIFY(rig(service).remove());
        QCOMPARE(closed.count(), 1);
    }

    // Each service with its main switch on and off.
    void followsEnabledState_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("main");
        QTest::newRow("twitter, main on") << Twitter << true;
        QTest::newRow("twitter, main off") << Twitter << false;
        QTest::newRow("facebook, main on") << Facebook << true;
        QTest::newRow("facebook, main off") << Facebook << false;
    }

    // Another process disables and enables the account while the page is open.
    void followsEnabledState()
    {
        QFETCH(QString, service);
        QFETCH(bool, main);
        const QStringList all = sorted(service == Twitter ? TwAll : FbAll);
        const QString mainKey = service == Twitter ? TwMain : FbMain;
        QVERIFY(rig(service).create(true, service == Twitter ? with(TwAllOn, {{TwMain, main}})
                                                             : with(FbAllOn, {{FbMain, main}})));
        QVERIFY(openPage(service));
        const QStringList before = rig(service).settings();

        // While disabled, no switch is enabled.
        QVERIFY(rig(service).setEnabled(false));
        QCOMPARE(scan().enabled(), QStringList());

        QVERIFY(rig(service).setEnabled(true));
        // Enabled again, the page returns to what the main switch allows: all switches when main
        // is on, only the main one when it is off.
        QCOMPARE(scan().enabled(), main ? all : QStringList{mainKey});

        // And turning the main switch after that is live again.
        QVERIFY(click(mainKey));
        // The click flips the main switch, so the enabled set flips as well.
        QCOMPARE(scan().enabled(), main ? QStringList{mainKey} : all);
        // Beyond the earlier listing, only the main key, stored as the opposite of its seed, is
        // expected.
        QTRY_COMPARE(rig(service).settings(), afterWrites(before, {{mainKey, !main}}));
    }

    // A page the control panel still has is handed out again; a deleted one is made anew.
    void pageKeptWhileItLives_data()
    {
        // The same rows: one per service.
        closesWhenAccountRemoved_data();
    }

    void pageKeptWhileItLives()
    {
        QFETCH(QString, service);
        QVERIFY(rig(service).create(true));
        DcpStylableWidget *first = applet(service)->constructStylableWidget(0);
        QVERIFY(first);
        // The name marks this page, so a later page can be told apart from it.
        first->setObjectName(QStringLiteral("first page"));
        // Asked again with another number while the first page lives, the applet returns the same
        // page.
        QCOMPARE(applet(service)->constructStylableWidget(1), first);

        // With the page deleted, the applet must build a new one on the next request.
        delete first;
        QScopedPointer<DcpStylableWidget> second(applet(service)->constructStylableWidget(0));
        QVERIFY(second);
        QVERIFY(second->objectName() != QLatin1String("first page"));
        // The new page is handed out again while it lives; the scoped pointer deletes it when the
        // test ends.
        QCOMPARE(applet(service)->constructStylableWidget(0), second.data());
    }
};

SOCIAL_GUI_TEST_MAIN(TestNotifyPages)

#include "tst_notifypages.moc"
