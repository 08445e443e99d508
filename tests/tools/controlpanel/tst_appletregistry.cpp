/*
 * Tests the reading of control-panel applet entries. AppletEntry::fromFile() parses a
 * desktop-style file with a [Desktop Entry] and a [DCP] group, and AppletRegistry gathers the
 * entries of a list of directories. The search paths come from DCP_ENTRY_PATH and DCP_APPLET_PATH,
 * with the build's staging directories when these are unset or empty. entryText() fills one
 * template, and each bad case deletes or replaces one line of a valid entry. Bad files are written
 * under fresh names in a scratch directory, and the registry checks build their own temporary
 * directories, so cases do not see each other's files. The shipped entries are read through a
 * ControlPanel built on the source tree's entry directory.
 */
#include "appletentry.h"
#include "appletregistry.h"
#include "controlpanel.h"
#include "socialguitest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The placeholders are filled by entryText(): %1 name, %2 applet file, %3 part, %4 category, %5
// order.
const char ValidEntry[] = "[Desktop Entry]\n"
                          "Type=ControlPanelApplet\n"
                          "Name=%1\n"
                          "X-Logical-Id=qtn_fixture\n"
                          "X-Translation-Catalog=fixture\n"
                          "\n"
                          "[DCP]\n"
                          "Applet=%2\n"
                          "Part=%3\n"
                          "Category=%4\n"
                          "Order=%5\n";

QString entryText(const QString &name, const QString &category, int order,
                  const QString &applet = QStringLiteral("libfixtureapplet.so"), const QString &part = "brief")
{
    // The four-string arg() fills %1 to %4 in one pass, and the second arg() fills the lowest
    // placeholder left, %5. For example, entryText("Fixture", "qtn_cat", 1) gives Name=Fixture,
    // Applet=libfixtureapplet.so, Part=brief, Category=qtn_cat, Order=1.
    return QString::fromLatin1(ValidEntry).arg(name, applet, part, category).arg(order);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // False when the file cannot be opened or fewer bytes are written than given.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Entry names in the order the registry returns them, so a comparison checks both membership and
// ordering.
QStringList names(const QList<AppletEntry> &entries)
{
    QStringList result;
    for (const AppletEntry &entry : entries)
        result << entry.name();
    return result;
}

}

class TestAppletRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badEntryIsRefused_data();
    void badEntryIsRefused();
    void entryFields();
    void registryReadsDirectoriesInOrder();
    void installedEntries_data();
    void installedEntries();
    void searchPathFromEnvironment();

private:
    QTemporaryDir scratch;
    // Numbers the bad-N.desktop files; it grows once per row, so no two rows share a path.
    int written = 0;
};

void TestAppletRegistry::badEntryIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fault");

    const QString valid = entryText(QStringLiteral("Fixture"), QStringLiteral("qtn_cat"), 1);
    // Both helpers work on a copy of valid. without() removes a whole line together with its
    // newline, and replaced() swaps text in place.
    auto without = [&](const QString &line) { return QString(valid).remove(line + QLatin1Char('\n')).toUtf8(); };
    auto replaced = [&](const QString &line, const QString &by) { return QString(valid).replace(line, by).toUtf8(); };

    QTest::newRow("empty file") << QByteArray() << "no Type in [Desktop Entry]";
    // The length is given explicitly because the literal holds NUL bytes, which would otherwise
    // cut the array short. The fault is empty, so for this row only the path prefix of the message
    // is checked.
    QTest::newRow("not an entry") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0garbage\n\xff\xfe", 19)
                                  << "";
    QTest::newRow("no type") << without("Type=ControlPanelApplet") << "no Type in [Desktop Entry]";
    QTest::newRow("another type") << replaced("Type=ControlPanelApplet", "Type=Application")
                                  << "Type is \"Application\", not ControlPanelApplet";
    QTest::newRow("no name") << without("Name=Fixture") << "no Name in [Desktop Entry]";
    QTest::newRow("name with a path") << replaced("Name=Fixture", "Name=../../etc/x") << "Name \"../../etc/x\" may hold only";
    QTest::newRow("hidden name") << replaced("Name=Fixture", "Name=.x") << "Name \".x\" may hold only";
    QTest::newRow("name with a space") << replaced("Name=Fixture", "Name=Two words") << "Name \"Two words\" may hold only";
    QTest::newRow("no applet") << without("Applet=libfixtureapplet.so") << "no Applet (the plug-in's file name) in [DCP]";
    QTest::newRow("applet as a path") << replaced("Applet=libfixtureapplet.so", "Applet=/tmp/libx.so")
                                      << "Applet \"/tmp/libx.so\" must be a file name";
    QTest::newRow("applet up a directory") << replaced("Applet=libfixtureapplet.so", "Applet=..")
                                           << "Applet \"..\" must be a file name";
    // A missing Part reads as an empty string, so it is reported like an unknown part, shown as
    // "".
    QTest::newRow("no part") << without("Part=brief") << "Part is \"\"; it must be page or brief";
    QTest::newRow("unknown part") << replaced("Part=brief", "Part=sheet") << "Part is \"sheet\"; it must be page or brief";
    QTest::newRow("order not a number") << replaced("Order=1", "Order=first") << "Order \"first\" is not a whole number";
    // Without the [DCP] header, Applet, Part, Category and Order fall into [Desktop Entry], and
    // [DCP] has no Applet.
    QTest::newRow("keys outside their group") << replaced("[DCP]\n", "") << "no Applet";
}

void TestAppletRegistry::badEntryIsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);

    // A file of its own per case: QSettings caches what it read by path.
    const QString path = scratch.filePath(QStringLiteral("bad-%1.desktop").arg(++written));
    QVERIFY(writeFile(path, content));
    QString error;
    const AppletEntry entry = AppletEntry::fromFile(path, &error);
    QVERIFY(!entry.isValid());
    // Every message starts with the file's path and ": ".
    QVERIFY2(error.startsWith(path + QLatin1String(": ")), qPrintable(error));
    QVERIFY2(error.contains(fault), qPrintable(error));

    // The registry leaves it out, reports it, and keeps the good entries beside it.
    QTemporaryDir dir;
    // The bad file is copied beside a valid one. The registry must list only "Good" and report
    // exactly one error, which starts with the copy's path.
    QVERIFY(QFile::copy(path, dir.filePath(QStringLiteral("bad.desktop"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("good.desktop")),
                      entryText(QStringLiteral("Good"), QStringLiteral("qtn_cat"), 1).toUtf8()));
    const AppletRegistry registry({dir.path()});
    QCOMPARE(names(registry.entries()), QStringList{"Good"});
    QCOMPARE(registry.errors().size(), 1);
    QVERIFY2(registry.errors().first().startsWith(dir.filePath(QStringLiteral("bad.desktop"))),
             qPrintable(registry.errors().first()));
}

void TestAppletRegistry::entryFields()
{
    const QString path = scratch.filePath(QStringLiteral("fields.desktop"));
    // The name mixes a dot, a digit, a hyphen and an underscore, which the name rule accepts. The
    // negative order shows that the sign is kept.
    QVERIFY(writeFile(path, entryText(QStringLiteral("Fixture.Applet-2_b"), QStringLiteral("qtn_cat"), -3,
                                      QStringLiteral("libfixtureapplet.so"), QStringLiteral("page"))
                                .toUtf8()));
    QString error;
    const AppletEntry entry = AppletEntry::fromFile(path, &error);
    QVERIFY2(entry.isValid(), qPrintable(error));
    QCOMPARE(entry.name(), QStringLiteral("Fixture.Applet-2_b"));
    QCOMPARE(entry.appletFile(), QStringLiteral("libfixtureapplet.so"));
    QCOMPARE(entry.part(), AppletEntry::Page);
    QCOMPARE(entry.partName(), QStringLiteral("page"));
    QCOMPARE(entry.category(), QStringLiteral("qtn_cat"));
    QCOMPARE(entry.order(), -3);
    QCOMPARE(entry.logicalId(), QStringLiteral("qtn_fixture"));
    QCOMPARE(entry.catalogue(), QStringLiteral("fixture"));
    QCOMPARE(entry.filePath(), path);

    // Without a logical id the name is the title; without Order the position is 0.
    const QString bare = scratch.filePath(QStringLiteral("bare.desktop"));
    QVERIFY(writeFile(bare, "[Desktop Entry]\nType=ControlPanelApplet\nName=Bare\n[DCP]\nApplet=libb.so\nPart=brief\n"));
    const AppletEntry plain = AppletEntry::fromFile(bare);
    QVERIFY(plain.isValid());
    QCOMPARE(plain.title(), QStringLiteral("Bare"));
    QCOMPARE(plain.order(), 0);
    // With no Category key the category is empty.
    QVERIFY(plain.category().isEmpty());
}

void TestAppletRegistry::registryReadsDirectoriesInOrder()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(writeFile(first.filePath("a.desktop"), entryText("Alpha", "qtn_cat", 2).toUtf8()));
    QVERIFY(writeFile(first.filePath("b.desktop"), entryText("Bravo", "qtn_cat", 1).toUtf8()));
    QVERIFY(writeFile(first.filePath("c.desktop"), entryText("Charlie", "qtn_other", 1).toUtf8()));
    // A file that does not end in .desktop is skipped: it gives no entry and no error, as the
    // single expected error below shows.
    QVERIFY(writeFile(first.filePath("notes.txt"), "Name=NotAnEntry\n"));
    // The same name again, later in the search path: the first directory's entry wins.
    QVERIFY(writeFile(second.filePath("a.desktop"), entryText("Alpha", "qtn_cat", 0, "libimpostor.so").toUtf8()));
    // An equal position: by name.
    QVERIFY(writeFile(second.filePath("d.desktop"), entryText("Delta", "qtn_cat", 1).toUtf8()));

    // The middle directory does not exist. It is passed over without an error.
    const AppletRegistry registry({first.path(), first.filePath("missing"), second.path()});
    QCOMPARE(names(registry.entries()), (QStringList{"Alpha", "Bravo", "Charlie", "Delta"}));
    // Alpha's applet file comes from the first directory, not libimpostor.so from the second.
    QCOMPARE(registry.entry("Alpha").appletFile(), QStringLiteral("libfixtureapplet.so"));
    // The rejected duplicate is reported once, with both the path of the later file and the path
    // of the file that holds the name.
    QCOMPARE(registry.errors(), QStringList{QStringLiteral("%1: the name Alpha is taken by %2")
                                                .arg(second.filePath("a.desktop"), first.filePath("a.desktop"))});
    // Within a category, entries sort by Order and then by name. Bravo and Delta have order 1 and
    // sort by name, and Alpha keeps order 2 from the first directory, since its order-0 duplicate
    // was dropped.
    QCOMPARE(names(registry.category("qtn_cat")), (QStringList{"Bravo", "Delta", "Alpha"}));
    QCOMPARE(names(registry.category("qtn_other")), QStringList{"Charlie"});
    QVERIFY(registry.category("qtn_none").isEmpty());
    // An empty category name matches nothing.
    QVERIFY(registry.category(QString()).isEmpty());
    QVERIFY(!registry.entry("Echo").isValid());
    // Each category and catalogue appears once; all four entries share the catalogue "fixture".
    QCOMPARE(registry.categories(), (QStringList{"qtn_cat", "qtn_other"}));
    QCOMPARE(registry.catalogues(), QStringList{"fixture"});
}

void TestAppletRegistry::installedEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("applet");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("logicalId");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("title");

    QTest::newRow("twnotify") << "TwitterNotifications" << "libtwnotifyapplet.so" << "page" << "qtn_twitter_twitter"
                              << "twitter" << "qtn_sett_main_notifications" << 1 << "Twitter";
    QTest::newRow("fbnotify") << "FacebookNotifications" << "libfbnotifyapplet.so" << "page" << "qtn_fbk_facebook"
                              << "facebook" << "qtn_sett_main_notifications" << 2 << "Facebook";
    QTest::newRow("fbevents") << "FacebookEventsFeed" << "libfbeventsapplet.so" << "brief" << "qtn_fbk_events_feed"
                              << "facebook" << "qtn_home_events_settings_title" << 2 << "Facebook";
    QTest::newRow("twfeed") << "TwitterEventsFeed" << "libtwfeedapplet.so" << "brief" << "qtn_twit_events_feed"
                            << "twitter" << "qtn_home_events_settings_title" << 1 << "Twitter";
}

void TestAppletRegistry::installedEntries()
{
    QFETCH(QString, name);
    // The entries this project ships; the control panel installs their catalogues for the titles.
    const ControlPanel panel({QStringLiteral(SOURCE_ENTRIES)}, {});
    const AppletRegistry &registry = panel.registry();
    QCOMPARE(registry.errors(), QStringList());
    // The source tree ships exactly four entries, all read without error.
    QCOMPARE(registry.entries().size(), 4);
    // Order 1 comes before order 2 in both categories: Twitter first in notifications, and Twitter
    // first in the events feeds.
    QCOMPARE(names(registry.category("qtn_sett_main_notifications")),
             (QStringList{"TwitterNotifications", "FacebookNotifications"}));
    QCOMPARE(names(registry.category("qtn_home_events_settings_title")),
             (QStringList{"TwitterEventsFeed", "FacebookEventsFeed"}));

    const AppletEntry entry = registry.entry(name);
    QVERIFY(entry.isValid());
    QTEST(entry.appletFile(), "applet");
    QTEST(entry.partName(), "part");
    QTEST(entry.logicalId(), "logicalId");
    QTEST(entry.catalogue(), "catalogue");
    QTEST(entry.category(), "category");
    QTEST(entry.order(), "order");
    // The title comes from the logical id through the entry's catalogue, e.g. qtn_fbk_facebook in
    // catalogue facebook gives "Facebook".
    QTEST(entry.title(), "title");
}

void TestAppletRegistry::searchPathFromEnvironment()
{
    // The current values are saved and restored before any comparison, since a failing QCOMPARE
    // returns at once and would leave the environment changed for later tests.
    const QByteArray entries = qgetenv("DCP_ENTRY_PATH");
    const QByteArray applets = qgetenv("DCP_APPLET_PATH");
    // The empty piece between the two colons is dropped: "/one::/two" gives {"/one", "/two"}.
    qputenv("DCP_ENTRY_PATH", "/one::/two");
    qputenv("DCP_APPLET_PATH", "/three");
    const QStringList entryDirs = AppletRegistry::defaultDirectories();
    const QStringList appletDirs = AppletLoader::defaultDirectories();
    qunsetenv("DCP_ENTRY_PATH");
    // An empty DCP_APPLET_PATH is checked here and an unset DCP_ENTRY_PATH above; both must fall
    // back to the built-in directory.
    qputenv("DCP_APPLET_PATH", "");
    const QStringList builtEntryDirs = AppletRegistry::defaultDirectories();
    const QStringList builtAppletDirs = AppletLoader::defaultDirectories();
    // Putting back a variable that was unset sets it empty, which the defaults treat like unset,
    // as the empty applet path shows.
    qputenv("DCP_ENTRY_PATH", entries);
    qputenv("DCP_APPLET_PATH", applets);

    // The environment's directories replace the default: no installed tree is mixed in.
    QCOMPARE(entryDirs, (QStringList{"/one", "/two"}));
    QCOMPARE(appletDirs, QStringList{"/three"});
    // Unset or empty, this program's own: it runs from the build tree, so this build's.
    QCOMPARE(builtEntryDirs, QStringList{STAGE_ENTRIES});
    QCOMPARE(builtAppletDirs, QStringList{STAGE_APPLETS});
}

SOCIAL_GUI_TEST_MAIN(TestAppletRegistry)

#include "tst_appletregistry.moc"
