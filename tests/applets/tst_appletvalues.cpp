// What each of the four plug-ins answers as an applet, all four loaded into
// one process as the control panel loads them: two classes named
// TwSettingsApplet and two named FbSettingsApplet side by side.

#include "appletloader.h"
#include "socialguitest.h"

#include <dcpappletif.h>
#include <dcpbrief.h>
#include <dcpstylablewidget.h>

#include <QAction>
#include <QPointer>
#include <QScopedPointer>

class TestAppletValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void values_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("page");
        QTest::addColumn<bool>("brief");
        QTest::addColumn<QString>("briefTitle");

        QTest::newRow("twnotify") << "libtwnotifyapplet.so" << "TwSettingsApplet" << "Twitter" << true << false
                                  << QString();
        QTest::newRow("fbnotify") << "libfbnotifyapplet.so" << "FbSettingsApplet" << "Facebook" << true << false
                                  << QString();
        QTest::newRow("fbevents") << "libfbeventsapplet.so" << "FbSettingsApplet" << QString() << false << true
                                  << "Facebook";
        QTest::newRow("twfeed") << "libtwfeedapplet.so" << "TwSettingsApplet" << QString() << false << true
                                << "Twitter";
    }

    void values()
    {
        QFETCH(QString, file);
        QFETCH(QString, className);
        QFETCH(QString, title);
        QFETCH(bool, page);
        QFETCH(bool, brief);
        QFETCH(QString, briefTitle);

        QString error;
        QObject *instance = nullptr;
        DcpAppletIf *applet = AppletLoader().load(file, &error, &instance);
        QVERIFY2(applet, qPrintable(error));
        QCOMPARE(QString::fromLatin1(instance->metaObject()->className()), className);
        QCOMPARE(instance->qt_metacast(DcpAppletIf_iid), static_cast<void *>(applet));
        QCOMPARE(instance->qt_metacast("DcpAppletIf"), static_cast<void *>(applet));
        // The plug-in keeps its one applet, whichever loader asks.
        QObject *again = nullptr;
        QCOMPARE(AppletLoader().load(file, &error, &again), applet);
        QCOMPARE(again, instance);

        // The loader has run init(), as the control panel does.
        QCOMPARE(applet->title(), title); // translated by the catalogue the applet installed
        QVERIFY(applet->viewMenuItems().isEmpty());
        QCOMPARE(applet->interfaceVersion(), 10);
        QCOMPARE(applet->partID(QStringLiteral("anything")), 0);
        QCOMPARE(applet->constructWidget(0), nullptr);
        QCOMPARE(applet->constructSheet(0), nullptr);

        QScopedPointer<DcpStylableWidget> pageMade(applet->constructStylableWidget(0));
        QCOMPARE(bool(pageMade), page);

        QScopedPointer<DcpBrief> first(applet->constructBrief(0));
        QScopedPointer<DcpBrief> second(applet->constructBrief(0));
        QCOMPARE(bool(first), brief);
        if (brief) {
            QVERIFY(second && second != first);
            QCOMPARE(first->widgetTypeID(), int(DcpWidgetType::Toggle));
            QCOMPARE(first->titleText(), briefTitle);
        }
    }
};

SOCIAL_GUI_TEST_MAIN(TestAppletValues)

#include "tst_appletvalues.moc"
