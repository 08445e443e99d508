#include "socialtest.h"

#include <helper.h>
#include <mlocale.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

/*
 * The platform's single-instance launcher, first in the PATH of the children
 * the test starts: each run writes its arguments, one a line, to a file of
 * its own in the record directory.
 */
class Launcher
{
public:
    Launcher()
    {
        QFile script(dir.filePath(QStringLiteral("bin/single-instance")));
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        QDir().mkpath(dir.filePath(QStringLiteral("runs")));
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$LAUNCHER_RUNS/run.$$.tmp\" && "
                         "mv \"$LAUNCHER_RUNS/run.$$.tmp\" \"$LAUNCHER_RUNS/run.$$\"\n");
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("LAUNCHER_RUNS"), dir.filePath(QStringLiteral("runs")));
        return environment;
    }

    //! The argument lists of the launcher's runs so far.
    QList<QStringList> runs() const
    {
        QList<QStringList> runs;
        const QDir records(dir.filePath(QStringLiteral("runs")));
        for (const QString &name : records.entryList({QStringLiteral("run.*")}, QDir::Files)) {
            if (name.endsWith(QLatin1String(".tmp")))
                continue;
            QFile file(records.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                runs.append(QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        }
        return runs;
    }

    //! Waits up to \a ms for a first run; the runs then.
    QList<QStringList> waitForRuns(int ms) const
    {
        const QDeadlineTimer deadline(ms);
        while (runs().isEmpty() && !deadline.hasExpired())
            QThread::msleep(20);
        return runs();
    }

private:
    QTemporaryDir dir;
};

// Runs helper-child with \a args; \a argv0 as the program's name in its argument list unless empty.
int runChild(const QStringList &args, const QString &argv0 = QString(),
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
             QByteArray *out = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (argv0.isEmpty())
        process.start(QStringLiteral(HELPER_CHILD), args);
    else // bash's exec -a sets argv[0], as a launcher does that starts /usr/bin/app as "app".
        process.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$@\""),
                                                          argv0, QStringLiteral(HELPER_CHILD)} + args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitCode();
}

}

class TestHelperProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bringToTop_data();
    void bringToTop();
    void bringToTopWithoutArguments();
    void setLowPriority();
    void setLocale();
};

void TestHelperProcess::bringToTop_data()
{
    QTest::addColumn<QString>("argv0");
    QTest::addColumn<QString>("launched");

    QTest::newRow("under /usr") << "/usr/bin/app" << "/usr/bin/app";
    QTest::newRow("plain name") << "app" << "/usr/bin/app";
    QTest::newRow("under /usr/local") << "/usr/local/bin/app" << "/usr/local/bin/app";
    QTest::newRow("absolute elsewhere: prefixed too") << "/opt/app" << "/usr/bin//opt/app";
    QTest::newRow("a space: one argument") << "my app" << "/usr/bin/my app";
}

void TestHelperProcess::bringToTop()
{
    QFETCH(QString, argv0);
    QFETCH(QString, launched);

    Launcher launcher;
    QCOMPARE(runChild({QStringLiteral("bringtotop")}, argv0, launcher.environment()), 0);
    const QList<QStringList> runs = launcher.waitForRuns(10000);
    QCOMPARE(runs, QList<QStringList>{QStringList{launched}});
}

void TestHelperProcess::bringToTopWithoutArguments()
{
    Launcher launcher;
    QCOMPARE(runChild({QStringLiteral("bringtotop-noapp")}, QString(), launcher.environment()), 0);
    // The launcher would have been started before the child ended; give it time to write.
    QVERIFY(launcher.waitForRuns(1000).isEmpty());
}

void TestHelperProcess::setLowPriority()
{
    QByteArray out;
    QCOMPARE(runChild({QStringLiteral("nice")}, QString(), QProcessEnvironment::systemEnvironment(), &out), 0);
    QCOMPARE(out, QByteArray("19\n"));
}

void TestHelperProcess::setLocale()
{
    QCOMPARE(qtTrId("qtn_twit_twitter_notifications"), QStringLiteral("qtn_twit_twitter_notifications"));
    Helper helper;
    helper.setLocale(QStringLiteral("twitter"));
    QVERIFY(MLocale::defaultTrCatalogs().contains(QStringLiteral("twitter")));
    QCOMPARE(qtTrId("qtn_twit_twitter_notifications"), QStringLiteral("Twitter notifications"));
}

SOCIAL_TEST_MAIN(TestHelperProcess)
#include "tst_helperprocess.moc"
