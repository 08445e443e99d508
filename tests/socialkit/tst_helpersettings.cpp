#include "childprocess.h"
#include "socialtest.h"

#include <duicontrolpanelif.h>
#include <helper.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <csignal>

namespace {

const QString ControlPanelName = QStringLiteral("com.brask.ControlPanel");

// Lines a program writes to a file, read as they come.
class OutputFile
{
public:
    explicit OutputFile(const QString &path) : path(path) {}

    //! The complete lines written since the last call, waiting up to \a ms for at least \a atLeast of them.
    QStringList newLines(int atLeast = 0, int ms = 10000)
    {
        QStringList lines;
        const QDeadlineTimer deadline(ms);
        QFile file(path);
        do {
            if (file.isOpen() || file.open(QIODevice::ReadOnly)) {
                file.seek(position);
                QByteArray line;
                while ((line = file.readLine()).endsWith('\n')) {
                    position += line.size();
                    lines.append(QString::fromUtf8(line.chopped(1)));
                }
            }
            if (lines.size() >= atLeast)
                break;
            QThread::msleep(10);
        } while (!deadline.hasExpired());
        return lines;
    }

    const QString path;

private:
    qint64 position = 0;
};

/*
 * Every call of the control panel's interface on the session bus, as
 * dbus-monitor sees it, whether or not anybody serves the name: each as
 * "member "argument"".
 */
class CallMonitor
{
public:
    CallMonitor() : output(Sandbox::instance()->rootPath() + QStringLiteral("/controlpanel-calls.%1").arg(++count))
    {
        monitor.setStandardOutputFile(output.path);
        monitor.start(QStringLiteral("dbus-monitor"),
                      {QStringLiteral("--session"), QStringLiteral("interface='com.brask.ControlPanelIf'")});
        monitor.waitForStarted();
        // The bus tells a new monitor that it lost its own name once it is one.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()
               && !output.newLines(1, 100).join(QLatin1Char('\n')).contains(QLatin1String("member=NameLost"))) {
        }
    }

    /*
     * The calls since the last time asked, up to a marker call this makes
     * last, so that no call made before it can arrive later unseen.
     */
    QStringList calls()
    {
        QProcess gdbus;
        gdbus.setStandardOutputFile(QProcess::nullDevice());
        gdbus.setStandardErrorFile(QProcess::nullDevice());
        gdbus.start(QStringLiteral("gdbus"),
                    {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), ControlPanelName,
                     QStringLiteral("--object-path"), QStringLiteral("/"), QStringLiteral("--method"),
                     QStringLiteral("com.brask.ControlPanelIf.appletPage"), QStringLiteral("Marker")});
        gdbus.waitForFinished();
        static const QRegularExpression call(QStringLiteral("^method call .* member=(\\w+)$"));
        QStringList calls;
        const QDeadlineTimer deadline(10000);
        QString member;
        while (!deadline.hasExpired()) {
            for (const QString &line : output.newLines(0, 100)) {
                const QRegularExpressionMatch match = call.match(line);
                if (match.hasMatch()) {
                    member = match.captured(1);
                } else if (!member.isEmpty() && line.trimmed().startsWith(QLatin1String("string "))) {
                    calls.append(member + QLatin1Char(' ') + line.trimmed().mid(7));
                    member.clear();
                    if (calls.last() == QLatin1String("appletPage \"Marker\"")) {
                        calls.removeLast();
                        return calls;
                    }
                }
            }
        }
        return {QStringLiteral("(the marker call was not seen)")};
    }

private:
    static int count;
    OutputFile output;
    ChildProcess monitor;
};
int CallMonitor::count = 0;

QString controlPanelCommand()
{
    return QStringLiteral("env QT_QPA_PLATFORM=offscreen ") + QStringLiteral(CONTROLPANEL);
}

}

Q_DECLARE_METATYPE(Helper::SETTINGS_VIEW)

class TestHelperSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingWithoutAControlPanel();
    void theBusStartsTheControlPanel();
    void eachView_data();
    void eachView();
    void silentControlPanel();
    void cleanupTestCase();

private:
    bool makeControlPanelActivatable();
    bool controlPanelRunning();

    OutputFile *hostOutput = nullptr;
};

// As on the device: the bus starts the control panel on the first call to its name.
bool TestHelperSettings::makeControlPanelActivatable()
{
    if (hostOutput)
        return true;
    hostOutput = new OutputFile(Sandbox::instance()->rootPath() + QStringLiteral("/controlpanel-serve.out"));
    return Sandbox::instance()->addSessionService(
        ControlPanelName, QStringLiteral("/bin/sh -c 'exec %1 serve >\"%2\" 2>\"%2.err\"'")
                              .arg(controlPanelCommand(), hostOutput->path));
}

// The control panel running, its first line read, so that each row sees only what its call printed.
bool TestHelperSettings::controlPanelRunning()
{
    if (!makeControlPanelActivatable())
        return false;
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (bus->isServiceRegistered(ControlPanelName))
        return true;
    return bus->startService(ControlPanelName).isValid()
        && hostOutput->newLines(1) == QStringList{QStringLiteral("serving com.brask.ControlPanel")};
}

void TestHelperSettings::nothingWithoutAControlPanel()
{
    QVERIFY(!DuiControlPanelIf().isValid());
    CallMonitor monitor;
    Helper helper;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int view : {0, 1, 10})
        helper.openSettings(Helper::SETTINGS_VIEW(view));
    // Nothing waits for a reply that cannot come.
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(monitor.calls(), QStringList());
}

void TestHelperSettings::theBusStartsTheControlPanel()
{
    QVERIFY(makeControlPanelActivatable());
    QVERIFY(DuiControlPanelIf().isValid());

    Helper().openSettings(Helper::FACEBOOK_NOTIFICATION_SETTINGS);
    QCOMPARE(hostOutput->newLines(2), (QStringList{QStringLiteral("serving com.brask.ControlPanel"),
                                                   QStringLiteral("appletPage \"FacebookNotifications\"")}));
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(ControlPanelName));
    QVERIFY(DuiControlPanelIf().isValid());
}

void TestHelperSettings::eachView_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("opens");

    const QString category = QStringLiteral("categoryPage \"qtn_home_events_settings_title\"");
    QTest::newRow("0: events-feed settings") << 0 << category;
    QTest::newRow("1: Facebook notifications") << 1 << QStringLiteral("appletPage \"FacebookNotifications\"");
    for (int view = 2; view <= 9; ++view)
        QTest::newRow(qPrintable(QStringLiteral("%1: nothing").arg(view))) << view << QString();
    QTest::newRow("10: events-feed category") << 10 << category;
    QTest::newRow("11: nothing") << 11 << QString();
    QTest::newRow("-1: nothing") << -1 << QString();
}

void TestHelperSettings::eachView()
{
    QFETCH(int, view);
    QFETCH(QString, opens);
    QVERIFY(controlPanelRunning());

    CallMonitor monitor;
    Helper().openSettings(Helper::SETTINGS_VIEW(view));
    const QStringList expected = opens.isEmpty() ? QStringList() : QStringList{opens};
    QCOMPARE(monitor.calls(), expected);
    // The control panel opened what was asked for, and nothing else: the marker is no applet.
    QCOMPARE(hostOutput->newLines(expected.size(), 2000), expected);
}

// A control panel that owns its name but answers nothing (stopped) holds the
// caller a second at most; the request reaches it all the same once it goes on.
void TestHelperSettings::silentControlPanel()
{
    QVERIFY(controlPanelRunning());
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(ControlPanelName);
    QVERIFY(pid.isValid());
    QCOMPARE(::kill(pid_t(pid.value()), SIGSTOP), 0);
    auto thaw = qScopeGuard([&] { ::kill(pid_t(pid.value()), SIGCONT); });

    QElapsedTimer elapsed;
    elapsed.start();
    Helper().openSettings(Helper::FACEBOOK_NOTIFICATION_SETTINGS);
    QVERIFY2(elapsed.elapsed() < 3000, qPrintable(QString::number(elapsed.elapsed())));

    thaw.dismiss();
    QCOMPARE(::kill(pid_t(pid.value()), SIGCONT), 0);
    QCOMPARE(hostOutput->newLines(1), QStringList{QStringLiteral("appletPage \"FacebookNotifications\"")});
}

void TestHelperSettings::cleanupTestCase()
{
    delete hostOutput;
}

SOCIAL_TEST_MAIN(TestHelperSettings)
#include "tst_helpersettings.moc"
