/*
 * Runs the controlpanel program as a separate process, both for one-shot commands and as a bus
 * service, and checks its exit codes, its output, the pictures it writes and the account store as
 * another process reads it. controlpanel() and callService() each run a program to completion and
 * return a ProgramRun. Server keeps "serve" running and reads its output back from files.
 * storeSnapshot reads every key the applets write, so a test can check that exactly the expected
 * keys changed; clicksWriteTheirKeys' rows rely on each other's writes in row order. initTestCase
 * also writes a scratch registry, partly broken, that fixtureEnvironment points the program at.
 */
#include "childprocess.h"
#include "pagescan.h"
#include "programrun.h"
#include "socialguitest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

using Writes = QMap<QString, QString>;

namespace {

using Outcome = ProgramRun;

// Waits for the program to end. The default environment is this process's own, so variables such
// as the session bus address reach it unless a test removes them.
Outcome controlpanel(const QStringList &args,
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return ProgramRun::of(QStringLiteral(CONTROLPANEL), args, environment);
}

// A call of the control-panel service, as any process on the bus makes it.
Outcome callService(const QString &method, const QString &argument)
{
    // gdbus prints the reply as a tuple, for example "(true,)" for a method returning one boolean.
    // Callers compare the trimmed output with that form.
    return ProgramRun::of(QStringLiteral("gdbus"),
                          {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                           QStringLiteral("com.brask.ControlPanel"), QStringLiteral("--object-path"),
                           QStringLiteral("/"), QStringLiteral("--method"),
                           QStringLiteral("com.brask.ControlPanelIf.") + method, argument});
}

/*
 * "controlpanel serve" in a process of its own. Its output goes to files: a
 * pipe could hold it up while this process waits for a bus reply from it.
 */
class Server
{
public:
    explicit Server(const QStringList &args = {},
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        // Numbers the file pair per Server in this process, so a later server gets -2 files
        // instead of truncating the -1 files of an earlier one.
        static int servers = 0;
        const QString base = Sandbox::instance()->rootPath() + QStringLiteral("/controlpanel-serve-%1").arg(++servers);
        outPath = base + QStringLiteral(".out");
        errPath = base + QStringLiteral(".err");
        process.setProcessEnvironment(environment);
        // Truncate, so each file holds only this run; readLine's position starts at 0 to match.
        process.setStandardOutputFile(outPath, QIODevice::Truncate);
        process.setStandardErrorFile(errPath, QIODevice::Truncate);
        // Extra arguments follow "serve", for example "--render-dir" and a directory.
        process.start(QStringLiteral(CONTROLPANEL), QStringList{QStringLiteral("serve")} + args);
        // Without an event loop here, QProcess learns that it started only when asked.
        process.waitForStarted();
    }

    //! Waits for a line of standard output; null after 10 s without one.
    QString readLine()
    {
        const QDeadlineTimer deadline(10000);
        QFile file(outPath);
        while (!deadline.hasExpired()) {
            // The file may not exist yet just after start, so opening is tried again on every pass
            // until it succeeds.
            if (file.isOpen() || file.open(QIODevice::ReadOnly)) {
                // Reading starts from the saved offset each time, so every line is returned once.
                file.seek(position);
                const QByteArray line = file.readLine();
                // A line without its newline is still being written; it is left for a later pass
                // and position does not move.
                if (line.endsWith('\n')) {
                    // position moves past the newline too: a 10-character line moves it by 11.
                    position += line.size();
                    return QString::fromUtf8(line.chopped(1));
                }
            }
            // A server that has ended will write no more, so waiting out the deadline would only
            // delay the failing check.
            if (process.state() == QProcess::NotRunning)
                break;
            // Polls with a sleep, because output going to files gives QProcess no readyRead to
            // wait on.
            QThread::msleep(10);
        }
        return QString();
    }

    QString errors() const
    {
        QFile file(errPath);
        // Rereads the whole file on each call, so callers can poll it as the server adds lines. A
        // file that cannot be opened reads as empty.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    //! Ends it with SIGTERM; its exit code, or -1 when it did not end normally.
    int stop()
    {
        // A server that never started or has already ended gets no signal and gives -1.
        if (process.state() != QProcess::Running)
            return -1;
        ::kill(pid_t(process.processId()), SIGTERM);
        // A process killed by an unhandled signal ends abnormally and gives -1. So a result of 0
        // shows that serve handled SIGTERM and exited on its own with code 0.
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    // Public, so a test can read the pid the program names when a second server finds the bus name
    // taken.
    ChildProcess process;

private:
    QString outPath;
    QString errPath;
    // Byte offset in the output file of the first line readLine has not yet returned.
    qint64 position = 0;
};

// Every key the applets write, per account, as the store holds it now ("" when unset).
Writes storeSnapshot(quint32 twitter, quint32 facebook)
{
    Writes values;
    // Keys carry an account prefix, "tw:" or "fb:", matching the Writes column of
    // clicksWriteTheirKeys_data, for example "tw:tw-notif-msg".
    for (const char *key : {"tw-notif-main", "tw-notif-msg", "tw-notif-mention", "tw-notif-followed",
                            "tw-notif-anyone", "events"})
        values.insert(QStringLiteral("tw:") + key, AgTool::value(twitter, QStringLiteral("bool:") + key));
    for (const char *key : {"fb-notif_main", "fb-notif-msg", "fb-notif-friendreq", "fb-notif-general",
                            "fb-news_main"})
        values.insert(QStringLiteral("fb:") + key, AgTool::value(facebook, QStringLiteral("bool:") + key));
    return values;
}

bool writeFile(const QString &path, const QString &content)
{
    QFile file(path);
    // False when the file cannot be opened for writing or the write reports an error.
    return file.open(QIODevice::WriteOnly) && file.write(content.toUtf8()) >= 0;
}

QString entry(const QString &name, const QString &applet, const QString &part, const QString &category)
{
    // Order is fixed at 1 for every scratch entry. part is "page" or "brief" as the tests pass it;
    // the category groups briefs and pages.
    return QStringLiteral("[Desktop Entry]\nType=ControlPanelApplet\nName=%1\n[DCP]\nApplet=%2\nPart=%3\n"
                          "Category=%4\nOrder=1\n")
        .arg(name, applet, part, category);
}

}

class TestControlPanelCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void usage_data();
    void usage();
    void serveWithoutASessionBus();
    void listsTheApplets();
    void clicksWriteTheirKeys_data();
    void clicksWriteTheirKeys();
    void serveAnswersOtherProcesses();
    void badEntriesAndPlugins_data();
    void badEntriesAndPlugins();
    void serveSurvivesBadPlugins();

private:
    QString artifact(const QString &name) const;

    // Set in initTestCase; every test reads them through storeSnapshot.
    quint32 twitter = 0;
    quint32 facebook = 0;
    // Holds the scratch registry and the pictures that are not kept. QTemporaryDir removes it when
    // the test object is destroyed.
    QTemporaryDir scratch;
    // The system environment plus DCP_ENTRY_PATH and DCP_APPLET_PATH, pointing the program at the
    // scratch entries and the fixture plug-ins. Only the bad-entry and bad-plug-in tests pass it.
    QProcessEnvironment fixtureEnvironment;
};

void TestControlPanelCli::initTestCase()
{
    // Accounts with no notification key written yet: every notification switch reads as on, and a
    // write is easy to tell. The Twitter events state is stored off (unset, the library warns of it).
    twitter = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("cli-tw"));
    facebook = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("cli-fb"));
    QVERIFY(twitter && facebook);
    AgTool::setValue(twitter, QStringLiteral("bool:events"), QStringLiteral("0"));
    QVERIFY(QDir().mkpath(QStringLiteral(CONTROLPANEL_ARTIFACTS)));

    // A registry of broken entries and plug-ins that are no applets, beside one good fixture applet.
    const QString entries = scratch.filePath(QStringLiteral("entries"));
    QVERIFY(QDir().mkpath(entries));
    // An entry of another Type; the expected list warning shows the registry leaves it out.
    QVERIFY(writeFile(entries + "/malformed.desktop", QStringLiteral("[Desktop Entry]\nType=Application\n")));
    // The expected errors show this plug-in file is absent from the applet directories.
    QVERIFY(writeFile(entries + "/missing.desktop", entry("Missing", "libmissing.so", "page", "qtn_fixture")));
    // The expected errors show libotherplugin.so exists but is not a control-panel applet.
    QVERIFY(writeFile(entries + "/other.desktop", entry("Other", "libotherplugin.so", "page", "qtn_fixture")));
    QVERIFY(writeFile(entries + "/fixture.desktop", entry("Fixture", "libfixtureapplet.so", "page", "qtn_fixture")));
    // The same plug-in as Fixture, used as a brief, in a category it shares with MissingBrief.
    QVERIFY(writeFile(entries + "/fixturebrief.desktop",
                      entry("FixtureBrief", "libfixtureapplet.so", "brief", "qtn_briefs")));
    QVERIFY(writeFile(entries + "/missingbrief.desktop",
                      entry("MissingBrief", "libmissing.so", "brief", "qtn_briefs")));
    // The only entry in qtn_bad, so that category has no brief left to show.
    QVERIFY(writeFile(entries + "/otherbrief.desktop", entry("OtherBrief", "libotherplugin.so", "brief", "qtn_bad")));
    fixtureEnvironment = QProcessEnvironment::systemEnvironment();
    fixtureEnvironment.insert(QStringLiteral("DCP_ENTRY_PATH"), entries);
    // FIXTURE_PLUGINS is also the directory the expected messages name.
    fixtureEnvironment.insert(QStringLiteral("DCP_APPLET_PATH"), QStringLiteral(FIXTURE_PLUGINS));
}

QString TestControlPanelCli::artifact(const QString &name) const
{
    // Kept pictures, named from the data tag, for example cli-twitter-keys.png.
    return QStringLiteral(CONTROLPANEL_ARTIFACTS "/cli-%1.png").arg(name);
}

void TestControlPanelCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // The first line of the help or version; otherwise what standard error says after "controlpanel: ".
    QTest::addColumn<QString>("message");
    // For a mistake in the command line: the command whose help the second line of standard error points at.
    QTest::addColumn<QString>("helpFor");

    // Never written: each row that uses it fails before anything is rendered.
    const QString picture = scratch.filePath(QStringLiteral("usage.png"));
    const QString usage = QStringLiteral("Usage: controlpanel [OPTION]... COMMAND [ARGUMENT]...");
    // Exit codes as the rows give them: 0 for help and version, 2 for a mistake in the command
    // line, 1 for a name the registry lacks, 3 for an action that cannot be carried out.
    QTest::newRow("nothing") << QStringList() << 2 << usage << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << usage << "";
    QTest::newRow("help of a command") << QStringList{"page", "-h"} << 0
                                       << "Usage: controlpanel page [OPTION]... APPLET" << "";
    // --help wins even when it comes after other arguments, here an unknown category.
    QTest::newRow("help after the arguments") << QStringList{"category", "qtn_nothing", "--help"} << 0
                                              << "Usage: controlpanel category [OPTION]... CATEGORY" << "";
    // The literal joins with SOCIAL_VERSION at compile time.
    QTest::newRow("version") << QStringList{"--version"} << 0 << "controlpanel " SOCIAL_VERSION << "";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "unknown command \"frobnicate\""
                                     << "controlpanel";
    // An unknown command close to a known one gets a suggestion; "frobnicate" above gets none.
    QTest::newRow("mistyped command") << QStringList{"pag", "TwitterNotifications"} << 2
                                      << "unknown command \"pag\"; did you mean \"page\"?" << "controlpanel";
    QTest::newRow("page without applet") << QStringList{"page"} << 2 << "page: missing APPLET" << "controlpanel page";
    QTest::newRow("category without id") << QStringList{"category", "--render", picture} << 2
                                         << "category: missing CATEGORY" << "controlpanel category";
    QTest::newRow("render without file") << QStringList{"page", "TwitterNotifications", "--render"} << 2
                                         << "page: missing value after \"--render\"" << "controlpanel page";
    // "--render=" gives an empty value, which has its own message, unlike a missing value.
    QTest::newRow("render to an empty name") << QStringList{"page", "TwitterNotifications", "--render="} << 2
                                             << "page: --render needs a file name" << "controlpanel page";
    QTest::newRow("click without key") << QStringList{"page", "TwitterNotifications", "--click"} << 2
                                       << "page: missing value after \"--click\"" << "controlpanel page";
    QTest::newRow("press what is no key") << QStringList{"page", "TwitterNotifications", "--press", "Foo+Bar"} << 2
                                          << "page: --press: \"Foo+Bar\" is not one key (e.g. Tab, Shift+Tab, Space)"
                                          << "controlpanel page";
    QTest::newRow("two applets") << QStringList{"page", "TwitterNotifications", "FacebookNotifications"} << 2
                                 << "page: unexpected argument \"FacebookNotifications\"" << "controlpanel page";
    QTest::newRow("unknown option") << QStringList{"category", "x", "--bogus"} << 2
                                    << "category: unknown option \"--bogus\"" << "controlpanel category";
    QTest::newRow("serve takes no render") << QStringList{"serve", "--render", picture} << 2
                                           << "serve: unknown option \"--render\"" << "controlpanel serve";
    QTest::newRow("list takes nothing") << QStringList{"list", "all"} << 2 << "list: unexpected argument \"all\""
                                        << "controlpanel list";
    // The message lists the known names of that kind in alphabetical order, as here and in the
    // next row.
    QTest::newRow("unknown applet") << QStringList{"page", "NoSuchApplet", "--render", picture} << 1
                                    << "no applet named \"NoSuchApplet\" (applets with a page: FacebookNotifications, "
                                       "TwitterNotifications)" << "";
    QTest::newRow("unknown category") << QStringList{"category", "qtn_nothing", "--render", picture} << 1
                                      << "no applet is listed in the category \"qtn_nothing\" (categories: "
                                         "qtn_home_events_settings_title, qtn_sett_main_notifications)" << "";
    QTest::newRow("brief has no page") << QStringList{"page", "TwitterEventsFeed", "--render", picture} << 3
                                       << "TwitterEventsFeed is a brief, shown in the category "
                                          "qtn_home_events_settings_title; it has no page" << "";
    // Switches are listed in page order, unlike the applet and category names above.
    QTest::newRow("unknown switch")
        << QStringList{"page", "TwitterNotifications", "--click", "tw-notif-nothing", "--render", picture} << 1
        << "no switch named \"tw-notif-nothing\" on the page (its switches: tw-notif-main, tw-notif-msg, "
           "tw-notif-mention, tw-notif-followed, tw-notif-anyone)" << "";
    QTest::newRow("unwritable picture")
        << QStringList{"page", "TwitterNotifications", "--render", "/nonexistent/dir/x.png"} << 3
        << "/nonexistent/dir/x.png: cannot write the picture" << "";
}

void TestControlPanelCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, helpFor);

    // Taken first: no row, whether it succeeds or fails, may write to the store.
    const Writes before = storeSnapshot(twitter, facebook);
    const Outcome outcome = controlpanel(args);
    QCOMPARE(outcome.code, code);
    // Help and version go to standard output, with the first line compared and nothing on standard
    // error.
    if (code == 0) {
        // Asked for, the help goes to standard output.
        QCOMPARE(outcome.out.section(QLatin1Char('\n'), 0, 0), message);
        QCOMPARE(outcome.err, QString());
    } else if (message.startsWith(QLatin1String("Usage: "))) {
        // The "nothing" row: its usage text and code 2 are accepted on either stream, so only the
        // first line of both streams joined is compared.
        QCOMPARE((outcome.out + outcome.err).section(QLatin1Char('\n'), 0, 0), message);
    } else if (!helpFor.isEmpty()) {
        // What is wrong in one line, then where to read more; nothing done, nothing printed.
        QCOMPARE(outcome.err, QStringLiteral("controlpanel: %1\nTry \"%2 --help\" for more information.\n")
                                  .arg(message, helpFor));
        QCOMPARE(outcome.out, QString());
    } else {
        // Rows with a nonzero code and no helpFor: the message needs only appear after the program
        // prefix, since some errors carry more text.
        QVERIFY2(outcome.err.startsWith(QLatin1String("controlpanel: ")), qPrintable(outcome.err));
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    }
    // Compared for every row, including help and version.
    QCOMPARE(storeSnapshot(twitter, facebook), before);
}

// The service needs the session bus: without one, serve says so in one line before it starts anything.
void TestControlPanelCli::serveWithoutASessionBus()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this variable, serve must refuse with code 3 and a one-line reason.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const Outcome outcome = controlpanel({QStringLiteral("serve")}, environment);
    QCOMPARE(outcome.code, 3);
    QCOMPARE(outcome.err, QStringLiteral("controlpanel: serve needs a session bus, and there is none: "
                                         "DBUS_SESSION_BUS_ADDRESS is not set\n"));
    QCOMPARE(outcome.out, QString());
    // The verbs that need no bus still work without one.
    const Outcome list = controlpanel({QStringLiteral("list")}, environment);
    QCOMPARE(list.code, 0);
    // On failure the check shows standard error, where the reason would be.
    QVERIFY2(list.out.startsWith(QLatin1String("NAME ")), qPrintable(list.err));
}

void TestControlPanelCli::listsTheApplets()
{
    const Outcome outcome = controlpanel({QStringLiteral("list")});
    QCOMPARE(outcome.code, 0);
    QCOMPARE(outcome.err, QString());
    QList<QStringList> rows;
    for (const QString &line : outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows << line.split(QRegularExpression(QStringLiteral("\\s{2,}")));
    QCOMPARE(rows, (QList<QStringList>{
                       {"NAME", "PART", "CATEGORY", "TITLE", "PLUG-IN"},
                       {"FacebookEventsFeed", "brief", "qtn_home_events_settings_title", "Facebook",
                        "libfbeventsapplet.so"},
                       {"FacebookNotifications", "page", "qtn_sett_main_notifications", "Facebook",
                        "libfbnotifyapplet.so"},
                       {"TwitterEventsFeed", "brief", "qtn_home_events_settings_title", "Twitter",
                        "libtwfeedapplet.so"},
                       {"TwitterNotifications", "page", "qtn_sett_main_notifications", "Twitter",
                        "libtwnotifyapplet.so"},
                   }));
}

void TestControlPanelCli::clicksWriteTheirKeys_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Writes>("writes");
    // When above zero, how many milliseconds a helper process holds the store's write lock while
    // the program runs.
    QTest::addColumn<int>("lockMs");

    // Each row's writes are laid over the store as the row finds it, and rows run in order, so
    // later rows see earlier writes. tw-notif-msg, switched off here, is off when
    // twitter-two-switches-store-locked clicks it.
    QTest::newRow("twitter-message-switch")
        << QStringList{"page", "TwitterNotifications", "--click", "tw-notif-msg"} << 0
        << QStringList{"clicked tw-notif-msg: on -> off"} << Writes{{"tw:tw-notif-msg", "0"}} << 0;
    QTest::newRow("facebook-friend-requests-switch")
        << QStringList{"page", "FacebookNotifications", "--click", "fb-notif-friendreq"} << 0
        << QStringList{"clicked fb-notif-friendreq: on -> off"} << Writes{{"fb:fb-notif-friendreq", "0"}} << 0;
    // Options anywhere on the line, their values after "=" or as the next word.
    QTest::newRow("facebook-general-switch-option-first")
        << QStringList{"page", "--click=fb-notif-general", "FacebookNotifications"} << 0
        << QStringList{"clicked fb-notif-general: on -> off"} << Writes{{"fb:fb-notif-general", "0"}} << 0;
    // events was stored "0" in initTestCase, so the brief starts off and the click writes "1".
    QTest::newRow("events-feed-twitter-brief")
        << QStringList{"category", "qtn_home_events_settings_title", "--click", "TwitterEventsFeed"} << 0
        << QStringList{"clicked TwitterEventsFeed: off -> on"} << Writes{{"tw:events", "1"}} << 0;
    // Clicks go in order: the main switch off disables the others, so the second click is refused.
    QTest::newRow("facebook-main-then-messages")
        << QStringList{"page", "FacebookNotifications", "--click", "fb-notif_main", "--click", "fb-notif-msg"} << 3
        << QStringList{"clicked fb-notif_main: on -> off"} << Writes{{"fb:fb-notif_main", "0"}} << 0;
    // Mentions off hides the mention-source buttons.
    QTest::newRow("twitter-mentions-then-source")
        << QStringList{"page", "TwitterNotifications", "--click", "tw-notif-mention", "--click", "tw-notif-anyone"}
        << 3 << QStringList{"clicked tw-notif-mention: on -> off"} << Writes{{"tw:tw-notif-mention", "0"}} << 0;
    // Another process holds the store's write lock: the second click's write waits for the first, and the
    // program, ending right after, waits for both. (The rows above turned both switches off.)
    QTest::newRow("twitter-two-switches-store-locked")
        << QStringList{"page", "TwitterNotifications", "--click", "tw-notif-msg", "--click", "tw-notif-mention"} << 0
        << QStringList{"clicked tw-notif-msg: off -> on", "clicked tw-notif-mention: off -> on"}
        << Writes{{"tw:tw-notif-msg", "1"}, {"tw:tw-notif-mention", "1"}} << 1500;
    // The keyboard: Tab and Shift+Tab go around the page in reading order (the mention options, made before
    // the rows below the header, come last), into the page to its first or last; Space and Return turn what
    // has the focus.
    QTest::newRow("twitter-keys")
        << QStringList{"page", "TwitterNotifications", "--press", "Shift+Tab", "--press", "Tab", "--press", "Tab",
                       "--press", "Space", "--press", "Shift+Tab", "--press", "Shift+Tab", "--press", "Return"}
        << 0
        << QStringList{"pressed Shift+Tab: focus on tw-notif-anyone", "pressed Tab: focus on tw-notif-main",
                       "pressed Tab: focus on tw-notif-msg",
                       "pressed Space: focus on tw-notif-msg, tw-notif-msg: on -> off",
                       "pressed Shift+Tab: focus on tw-notif-main", "pressed Shift+Tab: focus on tw-notif-anyone",
                       "pressed Return: focus on tw-notif-anyone, tw-notif-anyone: off -> on, "
                       "tw-notif-followed: on -> off"}
        << Writes{{"tw:tw-notif-msg", "0"}, {"tw:tw-notif-anyone", "1"}, {"tw:tw-notif-followed", "0"}} << 0;
    // fb-news_main was never written for this account, so FacebookEventsFeed reads as on and Space
    // turns it off, writing "0". The first Tab reaches the first brief, TwitterEventsFeed.
    QTest::newRow("events-feed-keys")
        << QStringList{"category", "qtn_home_events_settings_title", "--press", "Tab", "--press", "Tab",
                       "--press", "Space"}
        << 0
        << QStringList{"pressed Tab: focus on TwitterEventsFeed", "pressed Tab: focus on FacebookEventsFeed",
                       "pressed Space: focus on FacebookEventsFeed, FacebookEventsFeed: on -> off"}
        << Writes{{"fb:fb-news_main", "0"}} << 0;
}

void TestControlPanelCli::clicksWriteTheirKeys()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QStringList, lines);
    QFETCH(Writes, writes);
    QFETCH(int, lockMs);

    const QString picture = artifact(QString::fromLatin1(QTest::currentDataTag()));
    // Removed first, so a picture left from an earlier run cannot pass the check that a refused
    // run wrote none.
    QFile::remove(picture);
    // Expected store: the snapshot before the run with this row's writes laid over it. Any other
    // key that changes fails the final comparison.
    Writes expected = storeSnapshot(twitter, facebook);
    for (auto write = writes.cbegin(); write != writes.cend(); ++write)
        expected.insert(write.key(), write.value());

    QProcess lock;
    if (lockMs > 0) {
        lock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The helper gets the store file under $ACCOUNTS and the time to hold the lock. It prints
        // "locked" once it holds the lock, and the program starts only after that.
        lock.start(QStringLiteral(STORELOCK),
                   {qEnvironmentVariable("ACCOUNTS") + QStringLiteral("/accounts.db"), QString::number(lockMs)});
        QVERIFY(lock.waitForReadyRead(10000));
        QCOMPARE(lock.readAllStandardOutput(), QByteArray("locked\n"));
    }
    // --render is added to every row, so each run also draws its page after the clicks or presses.
    const Outcome outcome = controlpanel(args + QStringList{QStringLiteral("--render"), picture});
    if (lockMs > 0)
        QVERIFY(lock.state() == QProcess::NotRunning || lock.waitForFinished(lockMs + 10000));
    QCOMPARE(outcome.code, code);
    QStringList printed = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (code == 0) {
        // On success the last line reports the picture and its size, 480x854. The lines before it
        // are the click or press reports compared below.
        QCOMPARE(printed.takeLast(), QStringLiteral("rendered %1 (480x854)").arg(picture));
        QVERIFY(PageScan::isPicture(QImage(picture)));
        QCOMPARE(outcome.err, QString());
    } else {
        // A refused click or press stops the run before rendering, so no picture may exist.
        QVERIFY2(outcome.err.contains(QLatin1String("is disabled")) || outcome.err.contains(QLatin1String("is not shown")),
                 qPrintable(outcome.err));
        QVERIFY(!QFile::exists(picture));
    }
    QCOMPARE(printed, lines);
    // Exactly the clicked keys changed, as another process reads the store.
    QCOMPARE(storeSnapshot(twitter, facebook), expected);
}

void TestControlPanelCli::serveAnswersOtherProcesses()
{
    const QString pictures = scratch.filePath(QStringLiteral("served"));
    Server server({QStringLiteral("--render-dir"), pictures});
    // serve prints this line first; reading it before any call makes sure the server has begun
    // serving before gdbus calls it.
    QCOMPARE(server.readLine(), QStringLiteral("serving com.brask.ControlPanel"));

    Outcome reply = callService(QStringLiteral("appletPage"), QStringLiteral("FacebookNotifications"));
    QCOMPARE(reply.code, 0);
    // A call that opened its page answers true.
    QCOMPARE(reply.out.trimmed(), QStringLiteral("(true,)"));
    // The server logs each handled call as one line: the method and its quoted argument.
    QCOMPARE(server.readLine(), QStringLiteral("appletPage \"FacebookNotifications\""));
    // With --render-dir, each opened page is drawn to DIR/NAME.png, named after the argument.
    QVERIFY(PageScan::isPicture(QImage(pictures + QStringLiteral("/FacebookNotifications.png"))));

    reply = callService(QStringLiteral("categoryPage"), QStringLiteral("qtn_home_events_settings_title"));
    QCOMPARE(reply.out.trimmed(), QStringLiteral("(true,)"));
    QCOMPARE(server.readLine(), QStringLiteral("categoryPage \"qtn_home_events_settings_title\""));
    QVERIFY(PageScan::isPicture(QImage(pictures + QStringLiteral("/qtn_home_events_settings_title.png"))));
    // The same page again: the window keeps showing it.
    reply = callService(QStringLiteral("categoryPage"), QStringLiteral("qtn_home_events_settings_title"));
    QCOMPARE(reply.out.trimmed(), QStringLiteral("(true,)"));
    // Reopening the page already shown still answers true and logs the call again.
    QCOMPARE(server.readLine(), QStringLiteral("categoryPage \"qtn_home_events_settings_title\""));

    // Names it does not know, or that have no page, answer false and say why on standard error.
    for (const auto &call : QList<QPair<QString, QString>>{{"appletPage", "NoSuchApplet"},
                                                           {"appletPage", "TwitterEventsFeed"},
                                                           {"categoryPage", "qtn_nothing"},
                                                           {"appletPage", ""},
                                                           {"appletPage", "Evil\ncontrolpanel: forged"}}) {
        reply = callService(call.first, call.second);
        // gdbus itself succeeds: a refusal is the false reply, not a bus error.
        QCOMPARE(reply.code, 0);
        QCOMPARE(reply.out.trimmed(), QStringLiteral("(false,)"));
    }
    // One line per failed call: a caller's newline does not make a line of its own.
    QTRY_VERIFY(server.errors().count(QLatin1Char('\n')) == 5);
    const QStringList errors = server.errors().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(errors.at(0).startsWith(QLatin1String("controlpanel: appletPage \"NoSuchApplet\": no applet named")),
             qPrintable(errors.at(0)));
    QVERIFY2(errors.at(1).contains(QLatin1String("appletPage \"TwitterEventsFeed\": TwitterEventsFeed is a brief")),
             qPrintable(errors.at(1)));
    QVERIFY2(errors.at(2).contains(QLatin1String("categoryPage \"qtn_nothing\": no applet is listed")),
             qPrintable(errors.at(2)));
    // The newline shows as backslash-n both in the quoted argument and in the repeated name.
    QVERIFY2(errors.at(4).startsWith(QLatin1String("controlpanel: appletPage \"Evil\\ncontrolpanel: forged\": no applet "
                                                   "named \"Evil\\ncontrolpanel: forged\"")),
             qPrintable(errors.at(4)));

    // It still serves, with the Twitter page now.
    reply = callService(QStringLiteral("appletPage"), QStringLiteral("TwitterNotifications"));
    QCOMPARE(reply.out.trimmed(), QStringLiteral("(true,)"));
    QCOMPARE(server.readLine(), QStringLiteral("appletPage \"TwitterNotifications\""));

    // A second control panel finds the name taken and says by whom.
    const Outcome second = controlpanel({QStringLiteral("serve")});
    QCOMPARE(second.code, 3);
    // The message names the pid of the server still running, read from its ChildProcess.
    QCOMPARE(second.err.trimmed(), QStringLiteral("controlpanel: com.brask.ControlPanel is taken by another process "
                                                  "(pid %1)").arg(server.process.processId()));

    // The interface is the one described in dbus/.
    const Outcome introspection = ProgramRun::of(
        QStringLiteral("gdbus"), {"introspect", "--session", "--dest", "com.brask.ControlPanel", "--object-path", "/"});
    // Whitespace is matched loosely; only the method names, their argument types and names, and
    // their order are fixed.
    QVERIFY2(introspection.out.contains(QRegularExpression(
                 QStringLiteral("interface com\\.brask\\.ControlPanelIf \\{\\s*methods:\\s*"
                                "appletPage\\(in\\s+s appletName,\\s*out\\s+b opened\\);\\s*"
                                "categoryPage\\(in\\s+s category,\\s*out\\s+b opened\\);"))),
             qPrintable(introspection.out));

    // 0 shows serve ended normally on SIGTERM. It must then release the bus name, which the next
    // Server checks.
    QCOMPARE(server.stop(), 0);
    // A stopped control panel gives the name back: the next one serves.
    Server next;
    QCOMPARE(next.readLine(), QStringLiteral("serving com.brask.ControlPanel"));
    QCOMPARE(next.stop(), 0);
}

void TestControlPanelCli::badEntriesAndPlugins_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // Messages are matched as substrings of standard error. This one stops at the start of the
    // directory list, which begins with FIXTURE_PLUGINS.
    QTest::newRow("entry naming a missing plug-in")
        << QStringList{"page", "Missing"} << 3
        << "controlpanel: Missing: libmissing.so: no such plug-in in the applet directories (" FIXTURE_PLUGINS;
    QTest::newRow("plug-in that is no applet")
        << QStringList{"page", "Other"} << 3
        << "controlpanel: Other: " FIXTURE_PLUGINS "/libotherplugin.so: not a control-panel applet";
    // The malformed entry is left out of the registry, so its name is unknown (code 1) rather than
    // broken (code 3).
    QTest::newRow("malformed entry is no applet")
        << QStringList{"page", "malformed"} << 1 << "controlpanel: no applet named \"malformed\"";
    // Every brief in qtn_bad failed to load, so the whole category is refused with code 3.
    QTest::newRow("category of broken briefs")
        << QStringList{"category", "qtn_bad"} << 3 << "controlpanel: left out OtherBrief: " FIXTURE_PLUGINS
                                                    "/libotherplugin.so: not a control-panel applet";
    // The good brief is shown; the one whose plug-in is missing is left out and named.
    QTest::newRow("category with a broken brief")
        << QStringList{"category", "qtn_briefs"} << 0 << "controlpanel: left out MissingBrief: libmissing.so: no such";
    // An empty message matches any standard error; only the code and the picture are checked.
    QTest::newRow("good fixture page") << QStringList{"page", "Fixture"} << 0 << "";
}

void TestControlPanelCli::badEntriesAndPlugins()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);

    const QString picture = scratch.filePath(QStringLiteral("bad-%1.png").arg(QTest::currentDataTag()));
    const Outcome outcome = controlpanel(args + QStringList{"--render", picture}, fixtureEnvironment);
    QCOMPARE(outcome.code, code);
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    // A picture exists exactly when the command succeeded.
    QCOMPARE(QFile::exists(picture), code == 0);

    // Listing says what it left out and which plug-ins are not there.
    const Outcome list = controlpanel({QStringLiteral("list")}, fixtureEnvironment);
    QCOMPARE(list.code, 0);
    // list warns about the malformed entry and gives its full path, yet still lists an entry whose
    // plug-in is missing, marked "(not found)".
    QVERIFY2(list.err.contains(QStringLiteral("controlpanel: left out %1/malformed.desktop: Type is \"Application\"")
                                   .arg(fixtureEnvironment.value("DCP_ENTRY_PATH"))),
             qPrintable(list.err));
    QVERIFY2(list.out.contains(QRegularExpression(QStringLiteral("\nMissing +page +qtn_fixture +Missing +libmissing.so \\(not found\\)\n"))),
             qPrintable(list.out));
}

void TestControlPanelCli::serveSurvivesBadPlugins()
{
    Server server({}, fixtureEnvironment);
    QCOMPARE(server.readLine(), QStringLiteral("serving com.brask.ControlPanel"));
    // Each bad plug-in answers false without ending the server; the good Fixture page still opens
    // afterward.
    for (const char *name : {"Other", "Missing"}) {
        const Outcome reply = callService(QStringLiteral("appletPage"), name);
        QCOMPARE(reply.out.trimmed(), QStringLiteral("(false,)"));
    }
    const Outcome reply = callService(QStringLiteral("appletPage"), QStringLiteral("Fixture"));
    QCOMPARE(reply.out.trimmed(), QStringLiteral("(true,)"));
    QCOMPARE(server.readLine(), QStringLiteral("appletPage \"Fixture\""));
    QCOMPARE(server.stop(), 0);
    // The reason for each refusal goes to the server's standard error, read after stop so nothing
    // more can arrive.
    QVERIFY2(server.errors().contains(QLatin1String("appletPage \"Other\": Other: ")), qPrintable(server.errors()));
}

SOCIAL_GUI_TEST_MAIN(TestControlPanelCli)

#include "tst_controlpanelcli.moc"
