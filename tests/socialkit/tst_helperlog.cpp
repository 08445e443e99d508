#include "programrun.h"
#include "socialtest.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace {

// A run of a program, with its process id and when it ran.
struct Run : ProgramRun {
    qint64 pid = 0;
    QDateTime started;
    QDateTime ended;

    int openlogCalls() const
    {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("openlog calls: (\\d+)")).match(err);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
};

Run runProgram(const QString &program, const QStringList &args)
{
    Run run;
    QProcess process;
    run.started = QDateTime::currentDateTime();
    process.start(program, args);
    process.waitForStarted();
    run.pid = process.processId();
    static_cast<ProgramRun &>(run) = ProgramRun::of(process);
    run.ended = QDateTime::currentDateTime();
    return run;
}

Run runChild(const QStringList &args)
{
    return runProgram(QStringLiteral(HELPER_CHILD), args);
}

// The lines of standard output, each of which must have ended with its newline.
QList<QByteArray> outputLines(const QByteArray &out)
{
    if (out.isEmpty())
        return {};
    if (!out.endsWith('\n'))
        return {"(no newline at the end)"};
    return out.chopped(1).split('\n');
}

/*
 * Splits "dd/MM/yyyy-hh:mm:ss:zzz TEXT" into its time and text; fails the test when the
 * line is not of that form or its time is not the time the child ran.
 */
bool splitLine(const QByteArray &line, const Run &run, QByteArray *text, QDateTime *time = nullptr)
{
    static const QRegularExpression form(QStringLiteral("^(\\d\\d/\\d\\d/\\d{4}-\\d\\d:\\d\\d:\\d\\d:\\d{3}) (.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(line));
    if (!match.hasMatch()) {
        qWarning() << "not a log line:" << line;
        return false;
    }
    const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("dd/MM/yyyy-hh:mm:ss:zzz"));
    if (!stamp.isValid() || stamp < run.started.addMSecs(-1) || stamp > run.ended.addMSecs(1)) {
        qWarning() << "time stamp" << match.captured(1) << "is not when the child ran," << run.started << run.ended;
        return false;
    }
    *text = match.captured(2).toLatin1();
    if (time)
        *time = stamp;
    return true;
}

/*
 * A syslog daemon's socket for one child: the child runs in a mount namespace
 * of its own in which /dev is an overlay of the real one with this socket
 * bound at /dev/log, so the C library's syslog() reaches it as it would reach
 * the daemon, and nothing outside the namespace sees a change.
 */
class SyslogSink
{
public:
    ~SyslogSink()
    {
        if (fd >= 0)
            ::close(fd);
    }

    //! Empty when ready, else why a private /dev/log cannot be had here.
    QString listen()
    {
        if (::geteuid() != 0)
            return QStringLiteral("mounting a private /dev/log needs root");
        if (!dir.isValid())
            return QStringLiteral("no temporary directory");
        fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("log")));
        if (fd < 0 || size_t(path.size()) >= sizeof(address.sun_path))
            return QStringLiteral("cannot make a datagram socket");
        qstrcpy(address.sun_path, path.constData());
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
            return QStringLiteral("cannot bind %1").arg(QString::fromLocal8Bit(path));
        return QString();
    }

    //! Runs helper-child with \a args behind the private /dev/log; exit code 99 when the mounts failed.
    Run runChild(const QStringList &args)
    {
        const QString script = QStringLiteral(
            "set -e; d=\"$1\"; shift; mkdir -p \"$d/up\" \"$d/work\"; "
            "mount -t overlay overlay -o lowerdir=/dev,upperdir=\"$d/up\",workdir=\"$d/work\" /dev || exit 99; "
            "touch /dev/log; mount --bind \"$d/log\" /dev/log || exit 99; exec \"$@\"");
        return runProgram(QStringLiteral("unshare"),
                          QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                      QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                      QStringLiteral("sh"), dir.path(), QStringLiteral(HELPER_CHILD)} + args);
    }

    //! The datagrams that have arrived, oldest first.
    QList<QByteArray> datagrams()
    {
        QList<QByteArray> received;
        char buffer[8192];
        ssize_t size;
        while ((size = ::recv(fd, buffer, sizeof(buffer), 0)) >= 0)
            received.append(QByteArray(buffer, int(size)));
        return received;
    }

private:
    QTemporaryDir dir;
    int fd = -1;
};

// What each level writes, after the time stamp, and with which syslog priority.
struct Entry {
    QByteArray text;
    int priority;
};
using Entries = QList<Entry>;

Entries eachLevel(bool verbose)
{
    Entries entries;
    if (verbose)
        entries.append({"debug line", LOG_DEBUG});
    entries.append({{"WARNING-warning line", LOG_WARNING},
                    {"CRITICAL-critical line", LOG_CRIT},
                    {"Common-info line", LOG_INFO},
                    {"WARNING-ends with a newline", LOG_WARNING},
                    {"WARNING-", LOG_WARNING}});
    return entries;
}

}

Q_DECLARE_METATYPE(Entries)

class TestHelperLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardOutput_data();
    void standardOutput();
    void syslog_data();
    void syslog();
    void fatalLineIsWrittenBeforeTheAbort();
    void twoThreadsLoggingAtOnce();
};

void TestHelperLog::standardOutput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<Entries>("expected");
    QTest::addColumn<int>("openlogCalls");

    QTest::newRow("verbose") << "app" << true << eachLevel(true) << 1;
    QTest::newRow("quiet: no debug") << "app" << false << eachLevel(false) << 1;
    QTest::newRow("no program name: nothing") << "-" << true << Entries() << 0;
}

void TestHelperLog::standardOutput()
{
    QFETCH(QString, name);
    QFETCH(bool, verbose);
    QFETCH(Entries, expected);
    QFETCH(int, openlogCalls);

    const Run run = runChild({QStringLiteral("log"), name, verbose ? QStringLiteral("1") : QStringLiteral("0")});
    QCOMPARE(run.code, 0);
    // One line per message: the one that ends with a newline gets no second one.
    const QList<QByteArray> lines = outputLines(run.out.toUtf8());
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray text;
        QVERIFY(splitLine(lines.at(i), run, &text));
        QCOMPARE(text, expected.at(i).text);
    }
    QCOMPARE(run.openlogCalls(), openlogCalls);
}

void TestHelperLog::syslog_data()
{
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<Entries>("expected");

    QTest::newRow("verbose") << true << eachLevel(true);
    QTest::newRow("quiet: no debug") << false << eachLevel(false);
}

void TestHelperLog::syslog()
{
    QFETCH(bool, verbose);
    QFETCH(Entries, expected);

    SyslogSink sink;
    const QString unavailable = sink.listen();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    const Run run = sink.runChild({QStringLiteral("log"), QStringLiteral("sinkapp"),
                                   verbose ? QStringLiteral("1") : QStringLiteral("0")});
    if (run.code == 99)
        QSKIP(qPrintable(QStringLiteral("cannot mount a private /dev/log: ") + run.err));
    QCOMPARE(run.code, 0);
    QCOMPARE(outputLines(run.out.toUtf8()).size(), expected.size());

    // "<PRI>Mmm dd hh:mm:ss ident[pid]: text", as the C library sends it.
    static const QRegularExpression form(QStringLiteral("^<(\\d+)>\\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d ([^\\[]+)\\[(\\d+)\\]: (.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QList<QByteArray> datagrams = sink.datagrams();
    QCOMPARE(datagrams.size(), expected.size());
    for (int i = 0; i < datagrams.size(); ++i) {
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(datagrams.at(i)));
        QVERIFY2(match.hasMatch(), datagrams.at(i).constData());
        QCOMPARE(match.captured(1).toInt(), LOG_USER | expected.at(i).priority);
        QCOMPARE(match.captured(2), QStringLiteral("sinkapp"));
        QCOMPARE(match.captured(3).toLongLong(), run.pid);
        QString text = match.captured(4);
        if (text.endsWith(QLatin1Char('\n'))) // the message's own newline, passed on as it is
            text.chop(1);
        QCOMPARE(text.toLatin1(), expected.at(i).text);
    }
}

void TestHelperLog::fatalLineIsWrittenBeforeTheAbort()
{
    const Run run = runChild({QStringLiteral("fatal")});
    // Ended by a signal.
    QCOMPARE(run.code, -1);
    const QList<QByteArray> lines = outputLines(run.out.toUtf8());
    QCOMPARE(lines.size(), 1);
    QByteArray text;
    QVERIFY(splitLine(lines.first(), run, &text));
    QCOMPARE(text, QByteArray("FATAL-fatal line"));
}

void TestHelperLog::twoThreadsLoggingAtOnce()
{
    const int count = 5000;
    const Run run = runChild({QStringLiteral("threads"), QString::number(count)});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.openlogCalls(), 1);

    // Every line whole, and each thread's lines all there, in its order. Time stamps never go
    // back: each is taken with its line's lock held, which also guards the cached date.
    static const QRegularExpression form(QStringLiteral("^WARNING-thread ([AB]) line (\\d+)$"));
    QMap<QString, int> next{{QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}};
    const QList<QByteArray> lines = outputLines(run.out.toUtf8());
    QCOMPARE(lines.size(), 2 * count);
    QDateTime previous;
    for (const QByteArray &line : lines) {
        QByteArray text;
        QDateTime time;
        QVERIFY(splitLine(line, run, &text, &time));
        QVERIFY2(!previous.isValid() || time >= previous, line.constData());
        previous = time;
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(text));
        QVERIFY2(match.hasMatch(), line.constData());
        QCOMPARE(match.captured(2).toInt(), next[match.captured(1)]++);
    }
}

SOCIAL_TEST_MAIN(TestHelperLog)
#include "tst_helperlog.moc"
