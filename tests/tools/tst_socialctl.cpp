/*
 * Runs the socialctl program as a child process for each check, through ProgramRun or QProcess,
 * and compares its exit code, stdout and stderr exactly or by required parts. The exit codes are 2
 * with a one-line error plus a help pointer for usage errors, 1 when there is no account, 3 for a
 * missing bus, an unreadable store, a refused service or a failed sign-in, and 0 otherwise. init()
 * deletes every account before each test function, so each one creates the accounts it needs with
 * AgTool. Some tests change the store while "watch" or "serve" runs and compare the lines printed.
 * Others use nested sandboxes, a sign-on daemon with a plugin double, or an activatable client
 * daemon from WalldeskRig.
 */
#include "programrun.h"
#include "signinrig.h"
#include "signondouble.h"
#include "socialtest.h"
#include "walldeskrig.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>

namespace {

using Result = ProgramRun;

Result socialctl(const QStringList &args)
{
    // SOCIALCTL is the program's path from the build. No environment is given here, unlike noBus,
    // unreadableStore and loginWithoutSignOnDaemon, which change it.
    return ProgramRun::of(QStringLiteral(SOCIALCTL), args);
}

}

class TestSocialctl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Runs before each test function and removes every account, so no test sees the accounts
        // of the one before it.
        AgTool::run({QStringLiteral("delete-account"), QStringLiteral("all")});
    }

    void badArguments_data()
    {
        // What is wrong is said in one line, then where the help is; nothing is done and nothing goes to stdout.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Each row gives the arguments, the exit code and a part of the first stderr line. A
        // misspelled command or key gets a suggestion of the nearest name.
        QTest::newRow("typo of a command") << QStringList{"twiter"} << 2
                                           << "socialctl: unknown command \"twiter\"; did you mean \"twitter\"?";
        QTest::newRow("unknown verb") << QStringList{"twitter", "post"} << 2 << "socialctl: twitter: unknown verb \"post\"";
        QTest::newRow("get nothing") << QStringList{"twitter", "get"} << 2 << "socialctl: twitter get: missing KEY";
        QTest::newRow("unknown key") << QStringList{"twitter", "get", "events", "colour"} << 2
                                     << "socialctl: twitter get: unknown key \"colour\"";
        // Only part of the message is given, since badArguments checks with contains(). This row
        // checks the suggestion, not the prefix.
        QTest::newRow("key slip") << QStringList{"twitter", "get", "tw-notif-mian"} << 2
                                  << "unknown key \"tw-notif-mian\"; did you mean \"tw-notif-main\"?";
        QTest::newRow("no value") << QStringList{"twitter", "set", "events"} << 2 << "expected KEY=VALUE";
        // A value that is neither on nor off, such as "maybe", gets the same message as a missing
        // "=".
        QTest::newRow("bad value") << QStringList{"twitter", "set", "events=maybe"} << 2 << "expected KEY=VALUE";
        QTest::newRow("set unknown key") << QStringList{"twitter", "set", "colour=on"} << 2
                                         << "unknown key \"colour\"";
        QTest::newRow("bad count") << QStringList{"twitter", "watch", "--count", "x"} << 2
                                   << "--count takes a number of at least 1, not \"x\"";
        QTest::newRow("count without value") << QStringList{"twitter", "watch", "--count"} << 2
                                             << "missing value after \"--count\"";
        QTest::newRow("unknown option") << QStringList{"twitter", "login", "--loud"} << 2
                                        << "socialctl: twitter login: unknown option \"--loud\"";
        QTest::newRow("unknown short option") << QStringList{"twitter", "get", "events", "-vh"} << 2
                                              << "socialctl: twitter get: unknown option \"-vh\"";
        QTest::newRow("missing id") << QStringList{"twitter", "delete-tweet"} << 2
                                    << "socialctl: twitter delete-tweet: missing ID";
        QTest::newRow("extra argument") << QStringList{"twitter", "status", "now"} << 2
                                        << "unexpected argument \"now\"";
        QTest::newRow("suspend maybe") << QStringList{"twitter", "suspend", "maybe"} << 2 << "expected on or off";
        // "0" is refused like "x", because a count must be at least 1. Only the start of that
        // message is checked.
        QTest::newRow("serve count") << QStringList{"twitter", "serve", "--count", "0"} << 2 << "--count takes";
        QTest::newRow("sandbox junk") << QStringList{"sandbox", "--bogus"} << 2
                                      << "socialctl: sandbox: unknown option \"--bogus\"";
        QTest::newRow("helper verb") << QStringList{"nfc", "touch", "a"} << 2 << "socialctl: nfc touch: missing B";
        // Rows with code 1 are failures, not usage errors: their message is the whole of stderr,
        // with no help pointer.
        QTest::newRow("no account: status") << QStringList{"twitter", "status"} << 1
                                            << "socialctl: there is no Twitter account in the account store";
        QTest::newRow("no account: login") << QStringList{"twitter", "login"} << 1 << "no Twitter account";
        QTest::newRow("no account: set") << QStringList{"twitter", "set", "events=1"} << 1 << "no Twitter account";

        QTest::newRow("facebook: unknown key") << QStringList{"facebook", "get", "fb-notif-mian"} << 2
                                               << "socialctl: facebook get: unknown key \"fb-notif-mian\"";
        QTest::newRow("facebook: get option") << QStringList{"facebook", "get", "--all"} << 2
                                              << "unknown option \"--all\"";
        // "=on" has an empty key, which is named as "".
        QTest::newRow("facebook: no key") << QStringList{"facebook", "set", "=on"} << 2 << "unknown key \"\"";
        QTest::newRow("facebook: bad value") << QStringList{"facebook", "set", "fb-notif-msg=maybe"} << 2
                                             << "expected KEY=VALUE";
        QTest::newRow("facebook: services") << QStringList{"facebook", "services"} << 2
                                            << "missing enable|disable";
        QTest::newRow("facebook: services toggle") << QStringList{"facebook", "services", "toggle"} << 2
                                                   << "expected enable or disable, not \"toggle\"";
        QTest::newRow("facebook: api key missing") << QStringList{"facebook", "login", "--api-key"} << 2
                                                   << "missing value after \"--api-key\"";
        // The secret key is refused even as an option value, so that it cannot reach the command
        // line.
        QTest::newRow("facebook: secret on the command line") << QStringList{"facebook", "login", "--secret-key", "s3"}
                                                             << 2 << "the secret key is not taken on the command line";
        QTest::newRow("facebook: secret file missing")
            << QStringList{"facebook", "login", "--secret-key-file", "/nonexistent/key"} << 2
            << "cannot read the secret key from \"/nonexistent/key\"";
        QTest::newRow("facebook: item-seen one") << QStringList{"facebook", "item-seen", "42"} << 2
                                                 << "socialctl: facebook item-seen: missing TYPE";
        // Adds six rows, one for each Facebook verb that needs an account. Each row is named after
        // the verb's first word, for example "facebook: no account: services".
        for (const QStringList &verb : {QStringList{"status"}, QStringList{"get", "fb-notif-msg"},
                                        QStringList{"set", "fb-notif-msg=1"}, QStringList{"services", "enable"},
                                        QStringList{"login"}, QStringList{"logout"}})
            QTest::newRow(qPrintable("facebook: no account: " + verb.first()))
                << QStringList{"facebook"} + verb << 1 << "socialctl: there is no Facebook account in the account store";
    }

    void badArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Each row runs socialctl once with the test's own environment, and stdout must stay empty
        // whatever the code.
        const Result result = socialctl(args);
        QCOMPARE(result.code, code);
        QCOMPARE(result.out, QString());
        // SkipEmptyParts drops the empty part after the final newline, so the count below counts
        // printed lines only.
        const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // value(0) gives an empty string when stderr is empty, and the check then fails unless the
        // message is empty too.
        QVERIFY2(lines.value(0).contains(message), qPrintable(result.err));
        // A usage error points to the verb's help; a failure is one line.
        if (code == 2) {
            QCOMPARE(lines.size(), 2);
            // The second line must read exactly "Try \"socialctl … --help\" for more
            // information.", whatever verb path appears in between.
            QVERIFY2(lines.at(1).startsWith("Try \"socialctl ") && lines.at(1).endsWith(" --help\" for more information."),
                     qPrintable(lines.at(1)));
        } else {
            QCOMPARE(lines.size(), 1);
        }
    }

    void hostileText_data()
    {
        // Text from outside (arguments, option names, file names) is named quoted, its control characters
        // escaped: a terminal showing the error never gets an escape sequence, and the error stays one line.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        // Each row pairs arguments that hold control characters with the escaped, quoted text that
        // must appear in the first stderr line.
        QTest::newRow("command with ESC and BEL") << QStringList{"\x1b]0;title\x07"}
                                                  << "unknown command \"\\x1b]0;title\\x07\"";
        QTest::newRow("command with a C1 CSI") << QStringList{QStringLiteral("\u009b2J")}
                                               << "unknown command \"\\u009b2J\"";
        QTest::newRow("option before the command") << QStringList{"--\x1b[2J"} << "unknown option \"--\\x1b[2J\"";
        QTest::newRow("option of a command") << QStringList{"twitter", "--x\x07"}
                                             << "twitter: unknown option \"--x\\x07\"";
        QTest::newRow("option with a newline") << QStringList{"twitter", "status", "--bad\nline"}
                                               << "unknown option \"--bad\\nline\"";
        QTest::newRow("verb") << QStringList{"twitter", "po\x1bst"} << "unknown verb \"po\\x1bst\"";
        QTest::newRow("extra argument") << QStringList{"twitter", "status", "\x1b[31mred"}
                                        << "unexpected argument \"\\x1b[31mred\"";
        // The count comes in the "--count=VALUE" form, so the escaped value is quoted on its own,
        // after "not".
        QTest::newRow("count") << QStringList{"twitter", "watch", "--count=9\x07"} << "not \"9\\x07\"";
        QTest::newRow("key") << QStringList{"facebook", "get", "fb\x1b"} << "unknown key \"fb\\x1b\"";
        QTest::newRow("services action") << QStringList{"facebook", "services", "\x07"} << "not \"\\x07\"";
        QTest::newRow("secret key file name")
            << QStringList{"facebook", "login", "--secret-key-file", "/nonexistent/\x1b]0;x\x07"}
            << "from \"/nonexistent/\\x1b]0;x\\x07\"";
        // Both arguments of the helper appear in one quoted text, separated by a space.
        QTest::newRow("helper's verb") << QStringList{"timer", "1\x1b", "2"} << "got \"1\\x1b 2\"";
    }

    void hostileText()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        const Result result = socialctl(args);
        QCOMPARE(result.code, 2);
        QCOMPARE(result.out, QString());
        const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Exactly two lines. A newline printed raw from an argument would make a third.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.first().contains(named), qPrintable(result.err));
        for (const QChar c : result.err) {
            QVERIFY2(c == QLatin1Char('\n') || c.category() != QChar::Other_Control,
                     qPrintable(QStringLiteral("U+%1 in: ").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                + result.err.toUtf8().toPercentEncoding(" \"\\/:;,.=-_()")));
        }
    }

    void help_data()
    {
        // Each help is its own: the program's lists the commands, a command's its verbs, a verb's its options.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        // Each row gives text the help must start with, text it must contain and text it must not
        // contain. The last one catches help that also shows another level, such as the program's
        // help listing keys.
        QTest::newRow("socialctl") << QStringList{"--help"} << 0 << "Usage: socialctl [OPTION]... COMMAND" << "  nfc VERB"
                                   << "tw-notif-msg";
        QTest::newRow("help word") << QStringList{"help", "timer"} << 0 << "Usage: socialctl timer [OPTION]... MIN MAX"
                                   << "--count N" << "twitter";
        QTest::newRow("help word, verb") << QStringList{"help", "twitter", "get"} << 0
                                         << "Usage: socialctl twitter get KEY..." << "tw-notif-anyone" << "watch";
        QTest::newRow("twitter") << QStringList{"twitter", "--help"} << 0 << "Usage: socialctl twitter VERB"
                                 << "  delete-tweet ID" << "--count";
        QTest::newRow("twitter get") << QStringList{"twitter", "get", "--help"} << 0
                                     << "Usage: socialctl twitter get KEY..." << "tw-notif-anyone" << "watch";
        QTest::newRow("help before the verb") << QStringList{"-h", "facebook", "watch"} << 0
                                              << "Usage: socialctl facebook watch [OPTION]... [KEY...]"
                                              << "--count N" << "services";
        QTest::newRow("helper's verb") << QStringList{"nfc", "exchange", "--help"} << 0
                                       << "Usage: socialctl nfc exchange [OPTION]..." << "--type TYPE" << "share";
        QTest::newRow("sandbox") << QStringList{"sandbox", "--help"} << 0 << "Usage: socialctl sandbox"
                                 << "--keep" << "twitter VERB";
        // The version rows leave present empty: contains() of an empty string is true, so only the
        // prefix "socialctl " and the absence of "Usage" are checked.
        QTest::newRow("version") << QStringList{"--version"} << 0 << "socialctl " << QString() << "Usage";
        QTest::newRow("version of a verb") << QStringList{"twitter", "get", "--version"} << 0 << "socialctl "
                                           << QString() << "Usage";
    }

    void help()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, usage);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        const Result result = socialctl(args);
        QCOMPARE(result.code, code);
        // Help that is asked for goes to stdout with code 0, and stderr must stay empty.
        QCOMPARE(result.err, QString());
        QVERIFY2(result.out.startsWith(usage), qPrintable(result.out));
        QVERIFY2(result.out.contains(present), qPrintable(result.out));
        if (!absent.isEmpty())
            QVERIFY2(!result.out.contains(absent), qPrintable(result.out));
        // Every help line, the last empty one included, must fit in 80 columns.
        for (const QString &line : result.out.split(QLatin1Char('\n')))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    void helpForWantOfACommand()
    {
        // Given for want of a command, the help is the error: on stderr, exit 2.
        for (const QStringList &args : {QStringList(), QStringList{"twitter"}}) {
            const Result result = socialctl(args);
            QCOMPARE(result.code, 2);
            QCOMPARE(result.out, QString());
            QVERIFY2(result.err.startsWith("Usage: socialctl "), qPrintable(result.err));
        }
    }

    void verboseAnywhere()
    {
        // -v after the verb is taken as before it: the libraries' debug output comes too.
        for (const QStringList &args : {QStringList{"twitter", "status", "-v"}, QStringList{"-v", "twitter", "status"}}) {
            const Result result = socialctl(args);
            QCOMPARE(result.code, 1);
            // The debug output must name TwFactoryMeego, and the error line must still come last.
            QVERIFY2(result.err.contains("TwFactoryMeego"), qPrintable(result.err));
            QVERIFY2(result.err.endsWith("socialctl: there is no Twitter account in the account store\n"),
                     qPrintable(result.err));
        }
        // Without -v, stderr holds nothing but the error line.
        QCOMPARE(socialctl({"twitter", "status"}).err,
                 QStringLiteral("socialctl: there is no Twitter account in the account store\n"));
    }

    void noBus_data()
    {
        // Every verb that needs a bus says, in one line, that there is none; nothing else is printed and
        // nothing aborts.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("bus");
        // All these verbs need the session bus. The list covers every command that reaches a bus.
        const QList<QStringList> sessionVerbs = {
            {"twitter", "status"}, {"twitter", "get", "events"}, {"twitter", "set", "events=on"},
            {"twitter", "watch"}, {"twitter", "login"}, {"twitter", "logout"}, {"twitter", "serve"},
            {"twitter", "refresh"}, {"twitter", "delete-tweet", "7"}, {"facebook", "status"},
            {"facebook", "get", "fb-notif-msg"}, {"facebook", "services", "enable"}, {"facebook", "serve"},
            {"facebook", "sync"}, {"facebook", "item-seen", "1", "photo"}, {"facebook", "logout"},
            {"settings", "open", "0"}, {"chat", "3"}, {"camera", "capture"}, {"account-setup", "twitter"}};
        for (const QStringList &verb : sessionVerbs)
            QTest::newRow(qPrintable(verb.join(' '))) << verb << "a session bus";
        QTest::newRow("nfc share") << QStringList{"nfc", "share"} << "the system bus";
    }

    void noBus()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, bus);
        // The temporary directory is empty, so no socket exists where either bus would be looked
        // for.
        const QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        // Neither bus is there: no address, no socket where the buses are looked for by default.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), "unix:path=" + runtime.filePath("system-bus"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        const Result result = ProgramRun::of(QStringLiteral(SOCIALCTL), args, environment);
        // A missing bus is a failure (code 3), not a usage error.
        QCOMPARE(result.code, 3);
        QCOMPARE(result.out, QString());
        // The verb's name: its words, without its arguments.
        const QString verb = args.first() == QLatin1String("chat") || args.first() == QLatin1String("account-setup")
                                 ? args.first()
                                 : args.mid(0, 2).join(QLatin1Char(' '));
        // For example, "socialctl: nfc share needs the system bus, and ". Only this prefix is
        // fixed.
        QVERIFY2(result.err.startsWith(QStringLiteral("socialctl: %1 needs %2, and ").arg(verb, bus)),
                 qPrintable(result.err));
        // Exactly one newline, so the whole error is one line.
        QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
    }

    void statusGetSet()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("Ann"), false);
        // Only events is set to 1 before the first run, and the status line for it reads "Event:
        // on".
        AgTool::setValue(id, QStringLiteral("bool:events"), QStringLiteral("1"));

        Result result = socialctl({"twitter", "status"});
        QCOMPARE(result.code, 0);
        QVERIFY(result.out.startsWith("Twitter account: Ann\n"));
        QVERIFY(result.out.contains(QRegularExpression("Global: +off")));
        QVERIFY(result.out.contains(QRegularExpression("Event: +on")));
        QVERIFY(result.out.contains(QRegularExpression("Notification: +off")));

        // "off" and "yes" are both accepted and stored as "0" and "1", which the reads from the
        // store below check.
        result = socialctl({"twitter", "set", "tw-notif-msg=off", "tw-notif-anyone=yes"});
        QCOMPARE(result.code, 0);
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:tw-notif-msg")), QStringLiteral("0"));
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:tw-notif-anyone")), QStringLiteral("1"));

        result = socialctl({"twitter", "get", "tw-notif-msg", "tw-notif-main"});
        QCOMPARE(result.code, 0);
        // Values print as true or false, one KEY=VALUE line per key, in the order asked.
        QCOMPARE(result.out, QStringLiteral("tw-notif-msg=false\ntw-notif-main=true\n"));
    }

    // A store that cannot be opened is not an empty one: socialctl names it
    // instead of saying there is no account. A FIFO in its place hung every
    // program (a blocking open); ProgramRun gives up on a hung one after a
    // minute, with the code -1.
    void unreadableStore_data()
    {
        // Each kind of unreadable store is tried with two reading verbs and two watches, all of
        // which must fail with code 3 rather than report no account or wait.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("args");
        for (const char *kind : {"damaged", "fifo"}) {
            QTest::addRow("%s: twitter status", kind) << kind << QStringList{"twitter", "status"};
            QTest::addRow("%s: facebook get", kind) << kind << QStringList{"facebook", "get", "fb-notif-msg"};
            // A watch would wait for an account that no store can show it.
            QTest::addRow("%s: twitter watch", kind) << kind << QStringList{"twitter", "watch"};
            QTest::addRow("%s: facebook watch", kind) << kind << QStringList{"facebook", "watch", "fb-notif-msg"};
        }
    }

    void unreadableStore()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, args);
        QTemporaryDir store;
        const QString path = store.filePath(QStringLiteral("accounts.db"));
        if (kind == QLatin1String("fifo")) {
            // A FIFO with no writer stands where the store file is expected, and a blocking open
            // of it would never return.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' make a file that exists but holds no readable store.
            file.write(QByteArray(4096, 'x'));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // ACCOUNTS points socialctl's account library at this directory instead of the store
        // shared with AgTool.
        environment.insert(QStringLiteral("ACCOUNTS"), store.path());

        const Result result = ProgramRun::of(QStringLiteral(SOCIALCTL), args, environment);
        QCOMPARE(result.code, 3);
        QCOMPARE(result.out, QString());
        // Only lines starting with "socialctl: " are kept, since library messages may come too.
        // Exactly one such line must name the store's path.
        const QStringList lines = result.err.split(QLatin1Char('\n')).filter(QRegularExpression("^socialctl: "));
        QCOMPARE(lines, QStringList(QStringLiteral("socialctl: the account store \"%1\" cannot be read").arg(path)));
        // The FIFO row must also say that the path is not a regular file.
        if (kind == QLatin1String("fifo"))
            QVERIFY2(result.err.contains(QStringLiteral("is not a regular file")), qPrintable(result.err));
    }

    void watchPrintsSignals()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("Ann"), true);
        QProcess watch;
        // --count=4 makes the watch end by itself after four lines, one for each change to the
        // store made below.
        watch.start(QStringLiteral(SOCIALCTL), {"twitter", "watch", "--count=4", "tw-notif-msg"});
        // The first line is printed once the watch is set up, so changes made after reading it are
        // not missed.
        QVERIFY(watch.waitForReadyRead(10000));
        QVERIFY(watch.readLine().startsWith("watching the Twitter account \"Ann\""));

        // These three calls must produce exactly the four lines compared below, in that order: the
        // events change brings a state line as well as a settings line.
        AgTool::setValue(id, QStringLiteral("bool:events"), QStringLiteral("0"));
        AgTool::setValue(id, QStringLiteral("bool:tw-notif-msg"), QStringLiteral("0"));
        AgTool::deleteAccount(id);
        QVERIFY(watch.waitForFinished(10000));
        QCOMPARE(watch.exitCode(), 0);
        // The whole stdout after the first line, which readLine has already taken, must match
        // exactly.
        QCOMPARE(QString::fromUtf8(watch.readAllStandardOutput()),
                 QStringLiteral("accountStateChanged Event off\n"
                                "settingsChanged events false\n"
                                "settingsChanged tw-notif-msg false\n"
                                "accountRemoved\n"));
    }

    void facebookStatusGetSet()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("Bea \"B\" Lee"), false);
        Result result = socialctl({"facebook", "status"});
        QCOMPARE(result.code, 0);
        // The display name holds quotes and is printed as stored, followed by the account id and
        // two flags that start off.
        QCOMPARE(result.out, QStringLiteral("Facebook account: Bea \"B\" Lee (id %1)\n"
                                            "  enabled:     off\n"
                                            "  IM service:  off\n").arg(id));

        AgTool::setEnabled(id, true);
        AgTool::setServiceEnabled(id, QStringLiteral("facebook-im"), true);
        result = socialctl({"facebook", "status"});
        // After the account and its IM service are enabled, both flags read on.
        QVERIFY(result.out.contains(QRegularExpression("enabled: +on\n  IM service: +on\n")));

        result = socialctl({"facebook", "set", "fb-notif-msg=off", "fb-notif-general=yes"});
        QCOMPARE(result.code, 0);
        // The confirmation lists general before msg, not in the order the keys were given.
        QCOMPARE(result.out, QStringLiteral("fb-notif-general=true\nfb-notif-msg=false\n"));
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:fb-notif-msg")), QStringLiteral("0"));
        QCOMPARE(AgTool::value(id, QStringLiteral("bool:fb-notif-general")), QStringLiteral("1"));

        AgTool::setValue(id, QStringLiteral("bool:fb-notif-general"), QStringLiteral("0"));
        // Keys print in the order asked, and fb-news_main, which was never set here, reads true.
        result = socialctl({"facebook", "get", "fb-notif-general", "fb-notif-msg", "fb-news_main"});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QStringLiteral("fb-notif-general=false\nfb-notif-msg=false\nfb-news_main=true\n"));
    }

    void facebookServices()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("Bea"), true);
        // The ag-tool arguments that list the services the account has enabled, used after each
        // change.
        const QStringList enabledServices = {QStringLiteral("list-enabled"), QString::number(id)};
        Result result = socialctl({"facebook", "services", "enable"});
        QCOMPARE(result.code, 0);
        // With no service named, the IM service is enabled, and the store confirms it.
        QCOMPARE(result.out, QStringLiteral("enableService \"IM\": true\n"));
        QVERIFY(AgTool::run(enabledServices).contains(QStringLiteral("facebook-im")));

        result = socialctl({"facebook", "services", "disable", "IM"});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QStringLiteral("disableService \"IM\": true\n"));
        QVERIFY(!AgTool::run(enabledServices).contains(QStringLiteral("facebook-im")));

        // Twitter's service type is no service of a Facebook account.
        result = socialctl({"facebook", "services", "enable", "social"});
        QCOMPARE(result.code, 3);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, QStringLiteral("socialctl: the Facebook account has no service of type \"social\"\n"));
    }

    void facebookWatchPrintsSignals()
    {
        const quint32 id = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("Bea"), true);
        AgTool::setServiceEnabled(id, QStringLiteral("facebook-im"), true);
        QProcess watch;
        // Here the count follows the key, so options are taken after KEY arguments too. Six lines
        // end the watch.
        watch.start(QStringLiteral(SOCIALCTL), {"facebook", "watch", "fb-notif-msg", "--count", "6"});
        QVERIFY(watch.waitForReadyRead(10000));
        // The first line names the watched keys, so a watch of some keys only says which ones.
        QCOMPARE(watch.readLine(), QByteArray("watching the Facebook account \"Bea\"; keys: fb-notif-msg\n"));

        AgTool::setValue(id, QStringLiteral("bool:fb-notif-msg"), QStringLiteral("0"));
        // Another key changes unwatched.
        AgTool::setValue(id, QStringLiteral("bool:fb-notif-general"), QStringLiteral("0"));
        AgTool::setServiceEnabled(id, QStringLiteral("facebook-im"), false);
        AgTool::setEnabled(id, false);
        AgTool::deleteAccount(id);
        QVERIFY(watch.waitForFinished(10000));
        QCOMPARE(watch.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(watch.readAllStandardOutput()),
                 QStringLiteral("settingsChanged fb-notif-msg false\n"
                                "serviceDisabled \"IM\"\n"
                                "accountEnabled\n"
                                "serviceDisabled \"IM\"\n"
                                "accountDisabled\n"
                                "accountRemoved\n"));
    }

    void logoutDeletesTheAccount_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("said");
        // The Facebook row's text holds %1 for the account id, and the Twitter row's holds none.
        QTest::newRow("twitter") << "twitter" << "facebook" << "deleting the Twitter account \"Ann\"\n";
        QTest::newRow("facebook") << "facebook" << "twitter" << "deleting the Facebook account \"Ann\" (id %1)\n";
    }

    void logoutDeletesTheAccount()
    {
        QFETCH(QString, service);
        QFETCH(QString, other);
        QFETCH(QString, said);
        // An account of the other service is created first, so that logout must delete only the
        // matching one.
        const quint32 kept = AgTool::createAccount(other, QStringLiteral("Bea"), true);
        const quint32 id = AgTool::createAccount(service, QStringLiteral("Ann"), true);
        const Result result = socialctl({service, "logout"});
        QCOMPARE(result.code, 0);
        // The logout prints what it deletes, then the removal signal it saw.
        QCOMPARE(result.out, said.arg(id) + QStringLiteral("accountRemoved\n"));
        // Only the other service's account is left, listed by AgTool as "ID SERVICE".
        QCOMPARE(AgTool::accounts(), QStringList{QStringLiteral("%1 %2").arg(kept).arg(other)});
    }

    void serveWithEveryNameTaken_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("names");
        QTest::addColumn<int>("count");
        // The count is how many names each serve claims: 7 for Twitter and 4 for Facebook.
        QTest::newRow("twitter") << "twitter" << "Twitter entry names" << 7;
        QTest::newRow("facebook") << "facebook" << "Facebook entry names" << 4;
    }

    void serveWithEveryNameTaken()
    {
        QFETCH(QString, service);
        QFETCH(QString, names);
        QFETCH(int, count);
        // Waits up to 10 s for output and returns the first line, or "(none)" so that the
        // comparison shows that nothing came.
        const auto firstLine = [](QProcess &process) {
            return process.waitForReadyRead(10000) ? QString::fromUtf8(process.readLine()) : QStringLiteral("(none)");
        };
        QProcess owner;
        owner.start(QStringLiteral(SOCIALCTL), {service, "serve"});
        // Both counts are the same number, since the first serve owns every name.
        QCOMPARE(firstLine(owner), QStringLiteral("serving %1 of %1 %2\n").arg(count).arg(names));

        // A second one fails at once, saying why, rather than wait for requests that cannot come.
        const Result second = socialctl({service, "serve"});
        QCOMPARE(second.code, 3);
        QCOMPARE(second.out, QString());
        // chopped(1) drops the final "s": "Facebook entry names" becomes "owns every Facebook
        // entry name".
        QCOMPARE(second.err, QStringLiteral("socialctl: %1 serve: another process owns every %2; --wait waits for "
                                           "one to come free\n").arg(service, names.chopped(1)));

        // Asked to wait, it takes the names when their owner gives them up.
        QProcess waiting;
        waiting.start(QStringLiteral(SOCIALCTL), {service, "serve", "--wait"});
        // With --wait it says what it waits for and keeps running.
        QCOMPARE(firstLine(waiting), QStringLiteral("waiting: another process owns every %1\n").arg(names.chopped(1)));
        ::kill(pid_t(owner.processId()), SIGINT);
        QVERIFY(owner.waitForFinished(10000));
        // canReadLine comes first, since the serving line may already be buffered and
        // waitForReadyRead would then wait for more.
        QVERIFY(QTest::qWaitFor([&waiting] { return waiting.canReadLine() || waiting.waitForReadyRead(100); }, 10000));
        QVERIFY(QString::fromUtf8(waiting.readLine()).startsWith("serving "));
        ::kill(pid_t(waiting.processId()), SIGINT);
        QVERIFY(waiting.waitForFinished(10000));
        QCOMPARE(waiting.exitCode(), 0);
    }

    void facebookRequestsAndReports()
    {
        // The client application is not running; the bus starts it on the first request.
        WalldeskRig walldesk(Sandbox::instance());
        // The client daemon is only made activatable on the bus and must not be running yet, so
        // the first request has to start it.
        QVERIFY2(walldesk.makeActivatable(), qPrintable(walldesk.errorString()));
        QVERIFY(!walldesk.daemonRunning());
        QCOMPARE(socialctl({"facebook", "sync"}).out, QStringLiteral("sent sync\n"));
        QCOMPARE(socialctl({"facebook", "refresh"}).out, QStringLiteral("sent refreshEventFeed\n"));
        // Both arguments are printed quoted, the empty one as "".
        QCOMPARE(socialctl({"facebook", "item-seen", "a b", ""}).out, QStringLiteral("sent itemSeen \"a b\" \"\"\n"));
        const QList<WalldeskRig::Call> expected = {{"sync", {}}, {"refreshEventFeed", {}}, {"itemSeen", {"a b", ""}}};
        // Each call has left socialctl when it returns; the application records it a moment later.
        QVERIFY(walldesk.waitForCalls(expected.size()));
        QCOMPARE(walldesk.calls(), expected);

        // What the application reports reaches "serve", which prints it.
        QProcess serve;
        // --count 3 ends serve after three reports.
        serve.start(QStringLiteral(SOCIALCTL), {"facebook", "serve", "--count", "3"});
        QVERIFY(serve.waitForReadyRead(10000));
        QCOMPARE(serve.readLine(), QByteArray("serving 4 of 4 Facebook entry names\n"));
        // One report at a time: each is its own bus signal, and only what each carries is asserted.
        const auto nextLine = [&serve] {
            if (!QTest::qWaitFor([&serve] { return serve.canReadLine() || serve.waitForReadyRead(100); }, 10000))
                return QStringLiteral("(no line)");
            return QString::fromUtf8(serve.readLine());
        };
        QVERIFY2(walldesk.emitSyncDone(QString()), qPrintable(walldesk.errorString()));
        QCOMPARE(nextLine(), QStringLiteral("syncedFromNetwork \"\"\n"));
        QVERIFY2(walldesk.emitSyncDone(QStringLiteral("network \"down\"")), qPrintable(walldesk.errorString()));
        // The quotes inside the reported text come out escaped inside the printed quotes.
        QCOMPARE(nextLine(), QStringLiteral("syncedFromNetwork \"network \\\"down\\\"\"\n"));
        QVERIFY2(walldesk.emitCacheCleared(), qPrintable(walldesk.errorString()));
        QCOMPARE(nextLine(), QStringLiteral("cacheCleared\n"));
        QVERIFY(serve.waitForFinished(10000));
        QCOMPARE(serve.exitCode(), 0);
        // Nothing follows the three lines once serve has ended.
        QCOMPARE(serve.readAllStandardOutput(), QByteArray());
        // Stops the daemon the bus started, so that the next test does not find it running.
        QVERIFY(walldesk.stopDaemon());
    }

    void watchStopsOnInterrupt()
    {
        QProcess watch;
        watch.start(QStringLiteral(SOCIALCTL), {"twitter", "watch"});
        QVERIFY(watch.waitForReadyRead(10000));
        // With no account, the first line says that none was seen yet, and the watch keeps
        // running.
        QVERIFY(watch.readLine().contains("(none yet)"));
        ::kill(pid_t(watch.processId()), SIGINT);
        QVERIFY(watch.waitForFinished(10000));
        // NormalExit with code 0 means SIGINT was handled and the watch ended by itself, not
        // killed by the signal.
        QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watch.exitCode(), 0);
    }

    void sandboxRunsCommandInPrivateWorld()
    {
        // A sandbox inside this test's sandbox: its own bus and store, two accounts, the command's exit code.
        const Result result = socialctl({"sandbox", "--", "sh", "-c",
                                         "echo $DBUS_SESSION_BUS_ADDRESS; ag-tool list-accounts; exit 7"});
        QCOMPARE(result.code, 7);
        QVERIFY(!result.out.contains(Sandbox::instance()->sessionBusAddress()));
        QVERIFY(result.out.contains(QRegularExpression("twitter +Demo Twitter")));
        QVERIFY(result.out.contains(QRegularExpression("facebook +Demo Facebook")));
        QVERIFY(AgTool::accounts().isEmpty());
    }

    void sandboxEndedWithSigtermCleansUp()
    {
        // Asked to end, the sandbox ends its command and removes its directory, as after the command's own end.
        QProcess sandbox;
        // exec makes sleep take over the shell's process, so the sandbox's command is the sleep
        // itself.
        sandbox.start(QStringLiteral(SOCIALCTL), {"sandbox", "--", "sh", "-c", "echo started; exec sleep 60"});
        // Reads stdout for up to 30 s until "started" appears.
        QVERIFY(QTest::qWaitFor([&sandbox] {
            sandbox.waitForReadyRead(100);
            return sandbox.readAllStandardOutput().contains("started");
        }, 30000));
        // The sandbox names its directory on stderr as "sandbox: " followed by an absolute path,
        // on a line of its own. The capture is that path.
        const QRegularExpression named(QStringLiteral("^sandbox: (/\\S+)$"), QRegularExpression::MultilineOption);
        const QString directory = named.match(QString::fromUtf8(sandbox.readAllStandardError())).captured(1);
        QVERIFY2(QFileInfo(directory).isDir(), qPrintable(directory));
        // The command has started; the sandbox is past setting itself up.
        QTest::qWait(200);
        ::kill(pid_t(sandbox.processId()), SIGTERM);
        // After SIGTERM the sandbox must end within 20 s, and its directory must be gone.
        QVERIFY(sandbox.waitForFinished(20000));
        QVERIFY2(!QFileInfo::exists(directory), qPrintable(directory));
    }

    void requestsReachTheDaemonStartedOnDemand()
    {
        // In the sandbox nothing runs as the client daemon until the first request.
        const Result result = socialctl({"sandbox", "--", "sh", "-c",
                                         "socialctl twitter refresh && socialctl twitter last-id 'a b' && "
                                         "log=\"$SOCIAL_SANDBOX/chirpdesk-calls.log\" && "
                                         "for i in $(seq 50); do [ $(wc -l < \"$log\") -ge 2 ] && break; sleep 0.1; done; "
                                         "cat \"$log\""});
        QCOMPARE(result.code, 0);
        // Each request's confirmation comes first, then one JSON line per call as the daemon
        // logged it, with "args" before "method".
        QCOMPARE(result.out, QStringLiteral("sent refreshEventFeed\nsent updateLastId \"a b\"\n"
                                            "{\"args\":[],\"method\":\"refreshEventFeed\"}\n"
                                            "{\"args\":[\"a b\"],\"method\":\"updateLastId\"}\n"));
    }

    void loginInSandbox()
    {
        // The sandbox signs in against its loopback provider; the tokens are never printed whole.
        const Result result = socialctl({"sandbox", "--", "sh", "-c",
                                         "socialctl twitter login && cat \"$SOCIAL_SANDBOX/oauth-provider.log\""});
        QCOMPARE(result.code, 0);
        // The output starts with the signed-in user and the user id that the sandbox's provider
        // gives.
        QVERIFY2(result.out.startsWith("signed in as demo_user (user id 783214)\n"), qPrintable(result.out));
        // While it waits, it says for what and for how long at most.
        QVERIFY2(result.err.contains("signing in to Twitter as \"Demo Twitter\" through the sign-on daemon; waiting "
                                     "for it, and for you if it asks, at most 5 min (TWLINK_SIGNIN_TIMEOUT_MS)\n"),
                 qPrintable(result.err));
        // The part of stdout before the first '{' is socialctl's own output. The provider log that
        // follows holds JSON lines.
        const QString loginOutput = result.out.section(QLatin1Char('{'), 0, 0);
        QString token;
        QString secret;
        for (const QString &line : result.out.split(QLatin1Char('\n'))) {
            // Lines that are not JSON give an empty object, and so no reply. The token and secret
            // are taken from the reply that carries both the secret and a user id.
            const QJsonObject reply = QJsonDocument::fromJson(line.toUtf8()).object().value("reply").toObject();
            if (reply.contains("oauth_token_secret") && reply.contains("user_id")) {
                token = reply.value("oauth_token").toString();
                secret = reply.value("oauth_token_secret").toString();
            }
        }
        QVERIFY(!token.isEmpty() && !secret.isEmpty());
        // The token may appear only as its first four characters followed by "...". Neither the
        // whole token nor the secret may appear.
        QVERIFY(loginOutput.contains(token.left(4) + "..."));
        QVERIFY(!loginOutput.contains(token));
        QVERIFY(!loginOutput.contains(secret));
    }

    void facebookLogin_data()
    {
        // How the sign-on plugin answers, the options, and what socialctl makes of it.
        QTest::addColumn<QString>("answer");   // a token, or "error N"
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");   // a line of it
        QTest::addColumn<int>("uiPolicy");
        const QString token = QStringLiteral("EAAGm0PX4ZCpsBAKZCZA");
        // socialctl prints the token's first four characters and its length, 20 here, never the
        // whole token.
        const QString signedIn =
            QStringLiteral("signed in to Facebook as \"Bea\"\n  access token: EAAG... (20 characters)\n");
        QTest::newRow("signed in") << token << QStringList() << 0 << signedIn << QString() << 0;
        // uiPolicy is what the plugin must receive: 0 by default, 1 with --renew, 2 with
        // --no-interaction.
        QTest::newRow("renew") << token << QStringList{"--renew"} << 0 << signedIn << QString() << 1;
        QTest::newRow("no interaction") << token << QStringList{"--no-interaction", "--renew"} << 0 << signedIn
                                        << QString() << 2;
        QTest::newRow("user cancelled") << "error 311" << QStringList() << 3 << QString()
                                        << "socialctl: sign-in failed: user cancelled" << 0;
        QTest::newRow("no network") << "error 307" << QStringList() << 3 << QString()
                                    << "socialctl: sign-in failed (" << 0;
        // An empty token counts as a failed sign-in, with the same message prefix as an error
        // answer.
        QTest::newRow("no token") << "" << QStringList() << 3 << QString() << "socialctl: sign-in failed (" << 0;
    }

    void facebookLogin()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, uiPolicy);
        // The sign-on daemon of this test's sandbox, with the plugin double as the "facebook" method.
        static const bool signOn = Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir());
        QVERIFY(signOn);
        const quint32 identity = SignInRig::storeFacebookIdentity();
        QVERIFY(identity);
        const quint32 id = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("Bea"), true);
        // The account points at the stored identity through CredentialsId, so that login goes
        // through it.
        AgTool::setValue(id, QStringLiteral("uint:CredentialsId"), QString::number(identity));
        SignOnDouble::reset();
        // "error N" rows make the plugin double fail with code N. Any other answer is returned as
        // the access token.
        if (answer.startsWith(QLatin1String("error ")))
            SignOnDouble::failWith(answer.mid(6).toInt(), QStringLiteral("refused"));
        else
            SignOnDouble::replyWith({{QStringLiteral("AccessToken"), answer}});

        const Result result = socialctl(QStringList{"facebook", "login", "--api-key", "app-7"} + options);
        QCOMPARE(result.code, code);
        QCOMPARE(result.out, out);
        QVERIFY2(result.err.contains(err), qPrintable(result.err));
        // "user cancelled" may appear only in the row whose answer is error 311.
        QVERIFY(!result.err.contains(QLatin1String("user cancelled")) || answer == QLatin1String("error 311"));
        const QList<SignOnDouble::Call> calls = SignOnDouble::calls();
        // Exactly one sign-in request reaches the plugin, with the "facebook" method, the API key,
        // the UI policy and the renew flag taken from the options.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().method, QStringLiteral("facebook"));
        QCOMPARE(calls.first().sessionData.value("ApiKey").toString(), QStringLiteral("app-7"));
        QCOMPARE(calls.first().sessionData.value("UiPolicy").toInt(), uiPolicy);
        QCOMPARE(calls.first().sessionData.value("RenewToken").toBool(), options.contains("--renew"));
    }

    void secretKeyFile_data()
    {
        // What --secret-key-file takes: a regular file or standard input, of one short line of text. Anything
        // else is refused at once, naming the file, before any sign-in: a FIFO without a writer hung the open,
        // /dev/zero read 2 GB into an empty key, a NUL cut the key short.
        QTest::addColumn<QString>("kind");        // how the file is made
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal");     // a line of the error, %1 the file; empty: the key is taken
        QTest::addColumn<QString>("key");         // what reaches the sign-on plugin
        const QString notRegular = QStringLiteral("socialctl: facebook login: the secret key file \"%1\" is not a "
                                                  "regular file");
        // 1024 bytes is the limit, newline included: 1024 'k' plus '\n' is 1025 bytes and refused,
        // while 1023 'k' plus '\n' is 1024 bytes and taken.
        const QString tooLarge = QStringLiteral("the secret key file \"%1\" is larger than 1024 bytes");
        QTest::newRow("FIFO without a writer") << "fifo" << QByteArray() << notRegular << QString();
        QTest::newRow("/dev/zero") << "/dev/zero" << QByteArray() << notRegular << QString();
        QTest::newRow("a folder") << "folder" << QByteArray() << notRegular << QString();
        QTest::newRow("1 MB") << "file" << QByteArray(1 << 20, 'k') << tooLarge << QString();
        QTest::newRow("one byte too many") << "file" << QByteArray(1024, 'k') + '\n' << tooLarge << QString();
        QTest::newRow("standard input: /dev/zero") << "stdin /dev/zero" << QByteArray()
                                                   << "standard input is larger than 1024 bytes" << QString();
        // The size is given explicitly, so the NUL byte and what follows it stay in the content.
        QTest::newRow("a NUL") << "file" << QByteArray("s3c\0r3t\n", 8) << "\"%1\" holds a NUL byte" << QString();
        QTest::newRow("not UTF-8") << "file" << QByteArray("s3c\xff\xfer3t\n") << "\"%1\" is not UTF-8 text"
                                   << QString();
        QTest::newRow("two lines") << "file" << QByteArray("s3cr3t\nmore\n") << "\"%1\" holds more than one line"
                                   << QString();
        QTest::newRow("an escape") << "file" << QByteArray("s3c\x1br3t\n")
                                   << "\"%1\" holds a control character" << QString();
        QTest::newRow("empty") << "file" << QByteArray() << "\"%1\" is empty" << QString();

        QTest::newRow("one line") << "file" << QByteArray("s3cr3t\n") << QString() << "s3cr3t";
        QTest::newRow("no newline") << "file" << QByteArray("s3cr3t") << QString() << "s3cr3t";
        QTest::newRow("1024 bytes") << "file" << QByteArray(1023, 'k') + '\n' << QString() << QString(1023, 'k');
        // The key ends with "\r\n", and the key must arrive without it, as "sécrét".
        QTest::newRow("UTF-8") << "file" << QByteArray("s\xc3\xa9" "cr\xc3\xa9" "t\r\n") << QString()
                               << QStringLiteral("s\u00e9cr\u00e9t");
        QTest::newRow("standard input") << "stdin" << QByteArray("s3cr3t\n") << QString() << "s3cr3t";
    }

    void secretKeyFile()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        QFETCH(QString, key);
        const QTemporaryDir dir;
        // The file name holds a space and quotes, so each refusal checks that the name is quoted
        // with its quotes escaped.
        QString path = dir.filePath(QStringLiteral("key \"1\""));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        } else if (kind.startsWith(QLatin1String("stdin"))) {
            // "-" makes socialctl read the key from standard input.
            path = QStringLiteral("-");
        } else {
            // Any other kind is a path used as it is, here "/dev/zero".
            path = kind;
        }
        // A key that is taken signs in, through the sign-on daemon and its plugin double.
        if (refusal.isEmpty()) {
            QVERIFY(Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir()));
            const quint32 identity = SignInRig::storeFacebookIdentity();
            QVERIFY(identity);
            const quint32 id = AgTool::createAccount(QStringLiteral("facebook"), QStringLiteral("Bea"), true);
            AgTool::setValue(id, QStringLiteral("uint:CredentialsId"), QString::number(identity));
            SignOnDouble::reset();
            SignOnDouble::replyWith({{QStringLiteral("AccessToken"), QStringLiteral("EAAGm0PX4ZCpsBAKZCZA")}});
        }

        QProcess process;
        if (kind == QLatin1String("stdin /dev/zero"))
            process.setStandardInputFile(QStringLiteral("/dev/zero"));
        QElapsedTimer elapsed;
        elapsed.start();
        process.start(QStringLiteral(SOCIALCTL),
                      {"facebook", "login", "--api-key", "app-7", "--secret-key-file", path});
        // The content is written, then the channel closed, so that socialctl sees the end of input
        // after it.
        if (kind == QLatin1String("stdin")) {
            process.write(content);
            process.closeWriteChannel();
        }
        // Collects the exit code and output of the process already started.
        const Result result = ProgramRun::of(process);
        if (refusal.isEmpty()) {
            QVERIFY2(result.code == 0, qPrintable(QStringLiteral("exit %1: %2").arg(result.code).arg(result.err)));
            const QList<SignOnDouble::Call> calls = SignOnDouble::calls();
            QCOMPARE(calls.size(), 1);
            // The key the plugin received is compared exactly, so a newline or "\r" left on it
            // would fail.
            QCOMPARE(calls.first().sessionData.value("SecretKey").toString(), key);
            return;
        }
        // At once: the file is neither waited for nor read past the bound. Starting socialctl takes a
        // fraction of this even on a loaded machine.
        QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QStringLiteral("%1 ms").arg(elapsed.elapsed())));
        QCOMPARE(result.code, 2);
        QCOMPARE(result.out, QString());
        const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // The expected file name has its quotes escaped as \", as socialctl prints them.
        const QString named = QString(path).replace(QLatin1Char('"'), QLatin1String("\\\""));
        // Refusals that contain %1 get the escaped name. The standard-input refusal names no file.
        QVERIFY2(lines.first().contains(refusal.contains(QLatin1String("%1")) ? refusal.arg(named) : refusal),
                 qPrintable(result.err));
    }

    // A sign-on daemon the bus cannot start fails "login" at once, saying so,
    // although the sign-in's deadline is far off.
    void loginWithoutSignOnDaemon()
    {
        // Both identities are stored before the daemon goes: this process's own way to it goes with it.
        QVERIFY(Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir()));
        // Each case gives the service, the identity stored for it, the arguments and a line
        // expected in stderr. Facebook runs with -v, so its debug line is the one checked.
        const struct {
            QString service;
            quint32 identity;
            QStringList args;
            QString err;   // a line of it
        } cases[] = {
            {"twitter", SignInRig::storeTwitterIdentity(), {"twitter", "login"},
             "socialctl: sign-in failed: error 22 (InternalCommunication): Sign-on daemon cannot be reached\n"},
            {"facebook", SignInRig::storeFacebookIdentity(), {"-v", "facebook", "login", "--api-key", "app-7"},
             "login Sign-on daemon cannot be reached\n"},
        };
        for (const auto &c : cases) {
            QVERIFY(c.identity);
            const quint32 id = AgTool::createAccount(c.service, QStringLiteral("Bea"), true);
            AgTool::setValue(id, QStringLiteral("uint:CredentialsId"), QString::number(c.identity));
        }
        // The daemon crashes, and the bus can start no other.
        QVERIFY(Sandbox::instance()->disableSignOn());
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        const QString signOn = QStringLiteral("com.google.code.AccountsSSO.SingleSignOn");
        const uint pid = bus->servicePid(signOn);
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        // Waits up to 5 s for the killed daemon's name to leave the bus.
        QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(signOn), 5000);

        // Were the deadline the only bound, the run would end only when ProgramRun gives up (code -1).
        qputenv("TWLINK_SIGNIN_TIMEOUT_MS", "600000");
        qputenv("FBLINK_SIGNIN_TIMEOUT_MS", "600000");
        QList<Result> results;
        for (const auto &c : cases)
            results << socialctl(c.args);
        // Clears the deadlines and turns sign-on back on before any check, so later tests keep a
        // working daemon even if a check below fails.
        qunsetenv("TWLINK_SIGNIN_TIMEOUT_MS");
        qunsetenv("FBLINK_SIGNIN_TIMEOUT_MS");
        QVERIFY(Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir()));
        for (int i = 0; i < results.size(); ++i) {
            const Result &result = results.at(i);
            QCOMPARE(result.code, 3);
            QVERIFY2(result.err.contains(cases[i].err), qPrintable(result.err));
            QVERIFY2(!result.err.contains(QLatin1String("user cancelled")), qPrintable(result.err));
            // "sign-in failed" appears exactly once, so the failure is reported in a single
            // message.
            QCOMPARE(result.err.count(QLatin1String("sign-in failed")), 1);
        }
    }

    void facebookLoginInSandbox()
    {
        // The sandbox's sign-on double answers with a demo token, never printed whole.
        const Result result = socialctl({"sandbox", "--", "sh", "-c",
                                         "echo s3cr3t | socialctl facebook login --api-key app-7 --secret-key-file - && "
                                         "ag-tool get-service 2 facebook-im string:social-uid && "
                                         "cat \"$XDG_RUNTIME_DIR/signon-double/steering.json\" "
                                         "\"$XDG_RUNTIME_DIR/signon-double/calls.jsonl\""});
        QCOMPARE(result.code, 0);
        const QStringList lines = result.out.split(QLatin1Char('\n'));
        // The first three lines come from socialctl and ag-tool, and the rest is the JSON that cat
        // printed.
        const QString json = lines.mid(3).join(QLatin1Char('\n'));
        // Captures the AccessToken that the sign-on double wrote to its steering file, as its
        // second array element.
        const QRegularExpression tokenPattern(R"re("AccessToken": \[\s*"QString",\s*"(\w+)")re");
        const QString token = tokenPattern.match(json).captured(1);
        // The demo token must be 64 word characters, and the printed line shows its first four
        // characters and that length.
        QVERIFY2(token.size() == 64, qPrintable(json));
        QCOMPARE(lines.mid(0, 3), QStringList({"signed in to Facebook as \"Demo Facebook\"",
                                               "  access token: " + token.left(4) + "... (64 characters)",
                                               "social-uid = facebook:Demo Facebook"}));
        // The keys reached the sign-on plugin.
        QVERIFY(json.contains("\"ApiKey\":[\"QString\",\"app-7\"]"));
        // Both the API key and the secret read from standard input must appear in the double's
        // call log.
        QVERIFY(json.contains("\"SecretKey\":[\"QString\",\"s3cr3t\"]"));
    }
};

SOCIAL_TEST_MAIN(TestSocialctl)

#include "tst_socialctl.moc"
