/*
 * Tests InstallLayout, which takes the directory a binary runs from and either derives an
 * installation prefix from it, recognises this build tree, or treats it as unknown. The prefix
 * tests require the directory to end in a whole known install subdirectory, and check that an
 * empty prefix means "not installed". The path and helper tests then resolve locations to the
 * prefix, to this build's staged paths, or to an empty string elsewhere. The build-tree tests
 * check directories against the tree on disk, and searchPath checks that a colon-separated
 * environment list replaces default directories.
 */
#include "installlayout.h"
#include "socialtest.h"

#include <QDir>

namespace {

// Install directories relative to the prefix; rows join them to a prefix with '/', and a bare one
// counts as relative.
const QString Bin = QStringLiteral(INSTALL_BINDIR);
const QString Lib = QStringLiteral(INSTALL_LIBDIR);
// The programs' own subdirectory of libexec; a bare libexec directory is not recognised.
const QString Programs = QStringLiteral(INSTALL_LIBEXECDIR "/sociallink");
const QString Data = QStringLiteral(INSTALL_DATADIR);

}

class TestInstallLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a directory a binary might run from with the expected prefix; an empty prefix
    // means not installed.
    void prefixFromTheBinarysDirectory_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("prefix");
        // A prefix outside the usual places, showing that the prefix is derived from the directory
        // rather than compiled in.
        const QString moved = QStringLiteral("/srv/moved/tree");
        QTest::newRow("socialctl") << moved + '/' + Bin << moved;
        QTest::newRow("control panel") << moved + '/' + Programs << moved;
        QTest::newRow("library") << moved + '/' + Lib << moved;
        QTest::newRow("platform library") << moved + '/' + Lib + "/sociallink" << moved;
        QTest::newRow("applet") << moved + '/' + Lib + "/controlpanel/applets" << moved;
        // Normalised before matching: "/x/../" collapses and the trailing slash is ignored, which
        // still gives moved.
        QTest::newRow("trailing slash, dots") << moved + "/x/../" + Bin + '/' << moved;
        // At the root the prefix is "/" and not empty, because empty means "not installed".
        QTest::newRow("root") << '/' + Bin << QStringLiteral("/");
        // Only whole directories count.
        QTest::newRow("a name ending like bin") << moved + "/s" + Bin << QString();
        // Only a directory that ends in a whole install directory counts; one below it gives no
        // prefix.
        QTest::newRow("below bin") << moved + '/' + Bin + "/tools" << QString();
        QTest::newRow("libexec without ours") << moved + '/' + QStringLiteral(INSTALL_LIBEXECDIR) << QString();
        // A relative path has nothing in front of the install directory, so it yields no prefix.
        QTest::newRow("relative") << Bin << QString();
        // Build-tree directories are never installed; buildTree checks how they are recognised.
        QTest::newRow("build tree, program") << QStringLiteral(BUILT_CONTROLPANEL_DIR) << QString();
        QTest::newRow("build tree, library") << QStringLiteral(BUILT_MTOUCH_DIR) << QString();
        QTest::newRow("unknown") << QString() << QString();
    }

    void prefixFromTheBinarysDirectory()
    {
        QFETCH(QString, directory);
        QFETCH(QString, prefix);
        const InstallLayout layout(directory);
        QCOMPARE(layout.prefix(), prefix);
        // Being installed is exactly having a non-empty prefix.
        QCOMPARE(layout.isInstalled(), !prefix.isEmpty());
    }

    // Each row gives the location, its path below an installed prefix, and its path in the build
    // tree; accounts data comes from the sources, not the stage directory.
    void paths_data()
    {
        QTest::addColumn<int>("location");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("built");
        QTest::newRow("catalogues") << int(InstallLayout::Catalogues) << Data + "/l10n/sociallink"
                                    << QStringLiteral(STAGE_DIR "/l10n");
        QTest::newRow("entries") << int(InstallLayout::AppletEntries) << Data + "/controlpanel/entries"
                                 << QStringLiteral(STAGE_DIR "/entries");
        QTest::newRow("applets") << int(InstallLayout::Applets) << Lib + "/controlpanel/applets"
                                 << QStringLiteral(STAGE_DIR "/applets");
        QTest::newRow("session services") << int(InstallLayout::SessionServices) << Data + "/dbus-1/services"
                                          << QStringLiteral(STAGE_DIR "/dbus-1/services");
        QTest::newRow("accounts data") << int(InstallLayout::AccountsData) << Data + "/accounts"
                                       << QStringLiteral(SOURCE_DIR "/data/accounts");
    }

    // Installed under the binary's prefix, wherever that is; in the build tree, what this build stages.
    void paths()
    {
        QFETCH(int, location);
        QFETCH(QString, installed);
        QFETCH(QString, built);
        const auto where = InstallLayout::Location(location);
        // A prefix from a program's directory and one from a library's directory resolve the same
        // way: prefix plus the installed path.
        QCOMPARE(InstallLayout(QStringLiteral("/opt/a/") + Programs).path(where), "/opt/a/" + installed);
        QCOMPARE(InstallLayout(QStringLiteral("/b/") + Lib).path(where), "/b/" + installed);
        QCOMPARE(InstallLayout(QStringLiteral(BUILT_CONTROLPANEL_DIR)).path(where), built);
        // A copy put elsewhere has none: the build tree may be gone, its folders someone else's.
        QCOMPARE(InstallLayout(QDir::tempPath()).path(where), QString());
        QCOMPARE(InstallLayout(QString()).path(where), QString());
    }

    // An installed layout puts helpers in its own programs directory; the build tree returns the
    // built path it is given; anywhere else yields an empty string.
    void helperPaths()
    {
        const QString built = QStringLiteral("/build/platform/accountsetup/account-setup");
        QCOMPARE(InstallLayout("/opt/a/" + Lib).helperPath("account-setup", built),
                 "/opt/a/" + Programs + "/account-setup");
        QCOMPARE(InstallLayout(QStringLiteral(BUILT_MTOUCH_DIR)).helperPath("account-setup", built), built);
        QCOMPARE(InstallLayout(QDir::tempPath()).helperPath("account-setup", built), QString());
    }

    // Only a directory of this build tree, as it is on disk, is the build tree: a name that merely
    // begins like it, or a tree that is gone, is not.
    void buildTree_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<bool>("built");
        QTest::newRow("a program's folder") << QStringLiteral(BUILT_CONTROLPANEL_DIR) << true;
        QTest::newRow("the tree itself") << QStringLiteral(BUILD_ROOT) << true;
        QTest::newRow("through dots") << QStringLiteral(BUILT_CONTROLPANEL_DIR "/../..") << true;
        QTest::newRow("a sibling named like it") << QStringLiteral(BUILD_ROOT "-copy") << false;
        QTest::newRow("a folder that is not there") << QStringLiteral(BUILD_ROOT "/no/such/folder") << false;
        QTest::newRow("elsewhere") << QDir::tempPath() << false;
    }
    void buildTree()
    {
        QFETCH(QString, directory);
        QFETCH(bool, built);
        // Only the sibling row needs the directory to exist, so the check shows that an existing
        // folder whose name merely begins like the tree is still not the tree.
        if (directory.endsWith(QLatin1String("-copy")))
            QVERIFY(QDir().mkpath(directory));
        QCOMPARE(InstallLayout(directory).isBuilt(), built);
        if (directory.endsWith(QLatin1String("-copy")))
            QDir(directory).removeRecursively();
    }

    void thisProgramRunsFromTheBuildTree()
    {
        // This test binary runs from the build tree, so it is not installed and its catalogues
        // resolve to the stage directory.
        QVERIFY(!InstallLayout::ofProgram().isInstalled());
        QCOMPARE(InstallLayout::ofProgram().path(InstallLayout::Catalogues), QStringLiteral(STAGE_DIR "/l10n"));
    }

    void searchPath_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("expected");
        const QStringList defaults{"/default/one", "/default/two"};
        QTest::newRow("unset") << QByteArray() << defaults;
        QTest::newRow("empty") << QByteArray("") << defaults;
        // Every part between the colons is empty, so nothing remains and the defaults apply.
        QTest::newRow("only colons") << QByteArray("::") << defaults;
        QTest::newRow("one") << QByteArray("/mine") << QStringList{"/mine"};
        // Empty parts are dropped, and the rest keep their order: ":/a::/b:" gives "/a" and "/b".
        QTest::newRow("several, empty parts") << QByteArray(":/a::/b:") << QStringList{"/a", "/b"};
    }

    // A directory list the user sets replaces the defaults; it is never added to them.
    void searchPath()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, expected);
        // A null value means the variable is unset, which is distinct from set-but-empty; both
        // cases must give the defaults.
        if (value.isNull())
            qunsetenv("SOCIAL_TEST_PATH");
        else
            qputenv("SOCIAL_TEST_PATH", value);
        QCOMPARE(InstallLayout::searchPath("SOCIAL_TEST_PATH", {"/default/one", "/default/two"}), expected);
        // Unset again so that later rows and tests start without the variable.
        qunsetenv("SOCIAL_TEST_PATH");
    }
};

SOCIAL_TEST_MAIN(TestInstallLayout)
#include "tst_installlayout.moc"
