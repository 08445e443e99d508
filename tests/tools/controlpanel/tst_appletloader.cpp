/*
 * Tests AppletLoader against the fixture plug-ins and a temporary directory that holds a fake
 * library. Loading must refuse each kind of non-applet with a message that names the file and
 * gives the reason. A single applet instance is shared by every loader in the process and
 * initialised once. Look-up follows the order of the directory list. initTestCase() must run
 * first, because the data function and each test use the directory list it builds.
 */
#include "appletloader.h"
#include "socialguitest.h"

#include <dcpappletif.h>

#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>

class TestAppletLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusesWhatIsNoApplet_data();
    void refusesWhatIsNoApplet();
    void initialisesOncePerPlugin();
    void firstDirectoryWins();

private:
    // Lives as long as the test object, so the fake library stays in place for every test.
    QTemporaryDir broken;
    QStringList directories;
};

void TestAppletLoader::initTestCase()
{
    // Bytes that are no library at all, under a library's name.
    QFile garbage(broken.filePath(QStringLiteral("libgarbage.so")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // The file starts like an ELF file, so it is refused by Qt's loading (the "cannot load" row)
    // and not by a name check.
    garbage.write("\x7f" "ELF but not really");
    garbage.close();
    // The fixtures come first, so a file name present in both directories would resolve to
    // FIXTURE_PLUGINS.
    directories = QStringList{QStringLiteral(FIXTURE_PLUGINS), broken.path()};
}

void TestAppletLoader::refusesWhatIsNoApplet_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    // The message for a missing plug-in lists the searched directories, joined by colons.
    QTest::newRow("missing") << "libmissing.so" << "no such plug-in in the applet directories ("
                                                     + directories.join(QLatin1Char(':')) + ")";
    // A full path is searched for as a file name in each directory and found in none.
    QTest::newRow("path instead of a name") << FIXTURE_PLUGINS "/libfixtureapplet.so"
                                            << "no such plug-in in the applet directories";
    QTest::newRow("another interface") << "libotherplugin.so"
                                       << "not a control-panel applet (it offers com.brask.test.OtherPlugin/1.0, "
                                          "not com.brask.m.core.DcpAppletIf/1.0)";
    QTest::newRow("declared but no applet") << "libpretenderplugin.so"
                                            << "its plug-in object (PretenderPlugin) is not a DcpAppletIf";
    QTest::newRow("library without plug-in data") << "libplainlibrary.so" << "cannot load the plug-in: ";
    QTest::newRow("not a library") << "libgarbage.so" << "cannot load the plug-in: ";
}

void TestAppletLoader::refusesWhatIsNoApplet()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);

    AppletLoader loader(directories);
    QString error;
    // Seeded with a non-null pointer, so the comparison below shows that load() clears the
    // out-parameter on failure and does not leave it as it was.
    QObject *instance = reinterpret_cast<QObject *>(this);
    QCOMPARE(loader.load(file, &error, &instance), nullptr);
    QCOMPARE(instance, nullptr);
    // The message names the file and says why; where Qt refused it, Qt's reason follows.
    QVERIFY2(error.contains(QFileInfo(file).fileName()), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    if (reason.startsWith(QLatin1String("cannot load")))
        QVERIFY2(error.size() > error.indexOf(reason) + reason.size(), qPrintable(error));
}

void TestAppletLoader::initialisesOncePerPlugin()
{
    AppletLoader first(directories);
    QString error;
    QObject *instance = nullptr;
    DcpAppletIf *applet = first.load(QStringLiteral("libfixtureapplet.so"), &error, &instance);
    QVERIFY2(applet, qPrintable(error));
    QVERIFY(instance);
    // Casting the instance by class name and by interface id must both give the very pointer
    // load() returned.
    QCOMPARE(instance->qt_metacast("DcpAppletIf"), static_cast<void *>(applet));
    QCOMPARE(instance->qt_metacast(DcpAppletIf_iid), static_cast<void *>(applet));
    QCOMPARE(instance->property("initCalls").toInt(), 1);

    // Another loader of the same process gets the same applet, not initialised again.
    AppletLoader second(directories);
    QObject *again = nullptr;
    QCOMPARE(second.load(QStringLiteral("libfixtureapplet.so"), &error, &again), applet);
    QCOMPARE(again, instance);
    // The form without out-parameters also returns the shared applet and still does not initialise
    // it again.
    QCOMPARE(first.load(QStringLiteral("libfixtureapplet.so")), applet);
    QCOMPARE(instance->property("initCalls").toInt(), 1);

    // The plug-in makes a new applet once its one is gone; that one is initialised in turn.
    delete instance;
    QObject *renewed = nullptr;
    QVERIFY(second.load(QStringLiteral("libfixtureapplet.so"), &error, &renewed));
    QVERIFY(renewed);
    QCOMPARE(renewed->property("initCalls").toInt(), 1);
}

void TestAppletLoader::firstDirectoryWins()
{
    // The same file name in two directories: the one earlier in the path is loaded.
    QTemporaryDir shadow;
    // A copy of the plug-in with the other interface, under the applet's file name.
    QVERIFY(QFile::copy(QStringLiteral(FIXTURE_PLUGINS "/libotherplugin.so"),
                        shadow.filePath(QStringLiteral("libfixtureapplet.so"))));
    AppletLoader shadowed({shadow.path(), QStringLiteral(FIXTURE_PLUGINS)});
    QCOMPARE(shadowed.locate(QStringLiteral("libfixtureapplet.so")),
             QFileInfo(shadow.filePath(QStringLiteral("libfixtureapplet.so"))).canonicalFilePath());
    QString error;
    // The copy, found first, is refused as not an applet, even though the real applet of that name
    // lies later in the list.
    QCOMPARE(shadowed.load(QStringLiteral("libfixtureapplet.so"), &error), nullptr);
    QVERIFY2(error.contains(QLatin1String("not a control-panel applet")), qPrintable(error));

    // With the order reversed the real applet is found first and loads.
    AppletLoader plain({QStringLiteral(FIXTURE_PLUGINS), shadow.path()});
    QVERIFY(plain.load(QStringLiteral("libfixtureapplet.so"), &error));
}

SOCIAL_GUI_TEST_MAIN(TestAppletLoader)

#include "tst_appletloader.moc"
