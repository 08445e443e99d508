/*
 * Exercises MLocale's translation catalogues in one process, where each slot starts from the
 * locale state the previous one left. main either acts as the "--translate" child, which prints
 * ids before and after a catalogue's locale becomes the default, or starts a Sandbox, forces the
 * offscreen platform and runs the slots. initTestCase sets the catalogue search path that every
 * later lookup walks. collect gathers warnings while it is the installed message handler.
 */
#include "socialguitest.h"

#include <mlocale.h>

#include <QDir>
#include <QProcess>
#include <QTextStream>
#include <QTranslator>

// The locale's state is the process's: the functions run in this order and
// each starts from what the one before left.
class TestMLocale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void shippedCataloguesTranslate_data();
    void shippedCataloguesTranslate();
    void pluginCataloguesAddUp();
    void eachCatalogueLoadedOnce();
    void missingCatalogueWarnsOnce();
    void directoriesInOrderLanguageFirst();

private:
    // Filled only while collect is the installed message handler; it is static because a
    // QtMessageHandler is a plain function pointer with no object to reach.
    static QStringList warnings;
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Other message types are dropped, not passed on to the previous handler.
        if (type == QtWarningMsg)
            warnings << message;
    }
};

QStringList TestMLocale::warnings;

void TestMLocale::initTestCase()
{
    // The sandbox points the path at this build's catalogues; ours go first.
    const QString built = qEnvironmentVariable("MLOCALE_CATALOGUE_PATH");
    // The inherited path must be one directory holding the built catalogues, since a file name is
    // appended to it; on failure the message shows that path.
    QVERIFY2(QFileInfo::exists(built + QStringLiteral("/twitter.qm")), qPrintable(built));
    // Search order is a missing directory, the first then the second probe directory, an empty
    // entry, and the built catalogues last; directoriesInOrderLanguageFirst relies on the probe
    // order.
    qputenv("MLOCALE_CATALOGUE_PATH", QFile::encodeName(QStringList({
        QStringLiteral("/nonexistent"), QStringLiteral(PROBE_FIRST_DIR), QString(),
        QStringLiteral(PROBE_SECOND_DIR), built}).join(QLatin1Char(':'))));
    // Nothing is the default yet, and the later slots start from this empty list.
    QCOMPARE(MLocale::defaultTrCatalogs(), QStringList());
}

void TestMLocale::shippedCataloguesTranslate_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QStringList>("ids");
    // The logical ids the settings pages and the control panel show.
    QTest::newRow("twitter") << QStringLiteral("twitter") << QStringList({
        QStringLiteral("qtn_twitter_twitter"), QStringLiteral("qtn_twit_twitter_notifications"),
        QStringLiteral("qtn_twit_notifications_messages"), QStringLiteral("qtn_twit_notifications_mentions"),
        QStringLiteral("qtn_twit_notifications_mentions_from_followings"),
        QStringLiteral("qtn_twit_notifications_mentions_from_anyone"), QStringLiteral("qtn_twit_no_account"),
        QStringLiteral("qtn_twit_events_feed")});
    QTest::newRow("facebook") << QStringLiteral("facebook") << QStringList({
        QStringLiteral("qtn_fbk_facebook"), QStringLiteral("qtn_fbk_notifications"),
        QStringLiteral("qtn_fbk_notifications_messages"), QStringLiteral("qtn_fbk_notifications_friend_requests"),
        QStringLiteral("qtn_fbk_notifications_notifications"), QStringLiteral("qtn_fbk_no_account"),
        QStringLiteral("qtn_fbk_events_feed")});
    QTest::newRow("controlpanel") << QStringLiteral("controlpanel") << QStringList({
        QStringLiteral("qtn_home_events_settings_title"), QStringLiteral("qtn_sett_main_notifications")});
}

// Each catalogue on its own, in a process that has loaded none: the ids show
// as ids until its locale is made the default.
void TestMLocale::shippedCataloguesTranslate()
{
    QFETCH(QString, catalogue);
    QFETCH(QStringList, ids);

    QProcess child;
    // The child is this same binary; the three arguments make argc 4, which main routes to
    // translate, and the child inherits the search path set above.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--translate"), catalogue, ids.join(QLatin1Char(','))});
    child.start();
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                                   Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2 * ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(lines.at(i), ids.at(i));
        const QString text = lines.at(ids.size() + i);
        QVERIFY2(text != ids.at(i) && !text.isEmpty(), qPrintable(ids.at(i)));
    }
}

// Two plug-ins in one process, each installing its catalogue as it is loaded.
void TestMLocale::pluginCataloguesAddUp()
{
    // Its catalogue list holds only controlpanel, and it stays that way after the others are
    // installed.
    MLocale early; // made before either plug-in set its default
    early.installTrCatalog(QStringLiteral("controlpanel"));

    MLocale twitter;
    // A new locale starts with the default's catalogues, which are still none here.
    QCOMPARE(twitter.trCatalogs(), QStringList());
    twitter.installTrCatalog(QStringLiteral("twitter"));
    twitter.installTrCatalog(QStringLiteral("twitter"));
    QCOMPARE(twitter.trCatalogs(), QStringList({QStringLiteral("twitter")}));
    MLocale::setDefault(twitter);
    QCOMPARE(qtTrId("qtn_twit_no_account"), QStringLiteral("No Twitter account. Add one in Accounts."));
    // An id with no loaded translation comes back as the id itself.
    QCOMPARE(qtTrId("qtn_fbk_no_account"), QStringLiteral("qtn_fbk_no_account"));

    MLocale facebook;
    // It is created after twitter became the default, so it starts with twitter's catalogue.
    QCOMPARE(facebook.trCatalogs(), QStringList({QStringLiteral("twitter")}));
    facebook.installTrCatalog(QStringLiteral("facebook"));
    MLocale::setDefault(facebook);
    QCOMPARE(MLocale::defaultTrCatalogs(), QStringList({QStringLiteral("twitter"), QStringLiteral("facebook")}));
    QCOMPARE(qtTrId("qtn_twit_no_account"), QStringLiteral("No Twitter account. Add one in Accounts."));
    QCOMPARE(qtTrId("qtn_fbk_no_account"), QStringLiteral("No Facebook account. Add one in Accounts."));

    // A locale made from an older default does not take the others' away.
    MLocale::setDefault(early);
    // The default list now names only controlpanel, yet the twitter and facebook ids below still
    // translate: making a locale the default loads its catalogues without unloading the earlier
    // ones.
    QCOMPARE(MLocale::defaultTrCatalogs(), QStringList({QStringLiteral("controlpanel")}));
    QCOMPARE(qtTrId("qtn_home_events_settings_title"), QStringLiteral("Events feed"));
    QCOMPARE(qtTrId("qtn_twit_no_account"), QStringLiteral("No Twitter account. Add one in Accounts."));
    QCOMPARE(qtTrId("qtn_fbk_no_account"), QStringLiteral("No Facebook account. Add one in Accounts."));

    // A copy has its own catalogue list, so removing from it leaves facebook's two entries.
    MLocale copy(facebook);
    QCOMPARE(copy.trCatalogs(), facebook.trCatalogs());
    copy.removeTrCatalog(QStringLiteral("twitter"));
    QCOMPARE(copy.trCatalogs(), QStringList({QStringLiteral("facebook")}));
    QCOMPARE(facebook.trCatalogs().size(), 2);
}

void TestMLocale::eachCatalogueLoadedOnce()
{
    // These are the translators left by the previous slot: one each for controlpanel, twitter and
    // facebook.
    const int translators = qApp->findChildren<QTranslator *>().size();
    QCOMPARE(translators, 3);
    MLocale all;
    all.installTrCatalog(QStringLiteral("twitter"));
    all.installTrCatalog(QStringLiteral("facebook"));
    for (int i = 0; i < 5; ++i)
        MLocale::setDefault(all);
    QCOMPARE(qApp->findChildren<QTranslator *>().size(), translators);
    QCOMPARE(qtTrId("qtn_fbk_notifications"), QStringLiteral("Facebook notifications"));
}

void TestMLocale::missingCatalogueWarnsOnce()
{
    MLocale locale;
    locale.installTrCatalog(QStringLiteral("nonesuch"));
    // Cleared before the handler goes in, so only warnings from the next steps count.
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    MLocale::setDefault(locale);
    MLocale::setDefault(locale);
    // Names that are no catalogue names are refused at once.
    MLocale odd;
    odd.installTrCatalog(QString());
    odd.installTrCatalog(QStringLiteral("../twitter"));
    // Restored before any check, so failing checks print through the usual handler.
    qInstallMessageHandler(previous);

    // The test expects one warning for nonesuch, though it was made the default twice, and one for
    // each refused name.
    QCOMPARE(warnings.size(), 3);
    QVERIFY2(warnings.at(0).contains(QLatin1String("\"nonesuch\"")), qPrintable(warnings.at(0)));
    QVERIFY(!odd.trCatalogs().contains(QString()));
    QVERIFY(!odd.trCatalogs().contains(QStringLiteral("../twitter")));
    // The missing catalogue stays listed even though no file was found for it.
    QVERIFY(MLocale::defaultTrCatalogs().contains(QStringLiteral("nonesuch")));
    QCOMPARE(qtTrId("qtn_nonesuch"), QStringLiteral("qtn_nonesuch"));
    QCOMPARE(qtTrId("qtn_twit_events_feed"), QStringLiteral("Twitter"));
}

void TestMLocale::directoriesInOrderLanguageFirst()
{
    // "probe" is in both directories of the path: the first one's is taken.
    MLocale probe;
    // The missing and empty path entries come first and must not stop the search.
    probe.installTrCatalog(QStringLiteral("probe"));
    MLocale::setDefault(probe);
    QCOMPARE(qtTrId("qtn_probe"), QStringLiteral("first directory"));

    // A German user gets "speech_de.qm" before "speech.qm".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    MLocale speech;
    speech.installTrCatalog(QStringLiteral("speech"));
    MLocale::setDefault(speech);
    // Reset before the check, so the German file must have been chosen when speech became the
    // default.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(qtTrId("qtn_speech"), QStringLiteral("Deutsch"));
}

// "--translate <catalogue> <id,id,...>": prints the ids as qtTrId gives them,
// before and after the catalogue's locale is made the default.
static int translate(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString catalogue = QString::fromLocal8Bit(argv[2]);
    const QStringList ids = QString::fromLocal8Bit(argv[3]).split(QLatin1Char(','));
    QTextStream out(stdout);
    for (const QString &id : ids)
        out << qtTrId(id.toUtf8().constData()) << '\n';
    MLocale locale;
    locale.installTrCatalog(catalogue);
    MLocale::setDefault(locale);
    for (const QString &id : ids)
        out << qtTrId(id.toUtf8().constData()) << '\n';
    return 0;
}

int main(int argc, char **argv)
{
    // This is checked before a Sandbox starts, so the child runs in its parent's sandbox rather
    // than its own.
    if (argc == 4 && qstrcmp(argv[1], "--translate") == 0)
        return translate(argc, argv); // in the sandbox of the parent
    Sandbox sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    // Set before QApplication is built, since the platform is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestMLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mlocale.moc"
