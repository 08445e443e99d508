// Writes the account store refuses: its file is read-only. socialctl says the
// change was not stored, and a page's or brief's switch goes back to the
// stored position; another process still reads the old value. Root writes a
// read-only file all the same, so as root the program runs itself again
// without that right (CAP_DAC_OVERRIDE), still as root: a build in a folder
// only root may enter stays in reach.

#include "appletloader.h"
#include "panelwindow.h"
#include "programrun.h"
#include "socialguitest.h"

#include <dcpappletif.h>
#include <dcpbrief.h>
#include <dcpstylablewidget.h>
#include <fbfactorymeego.h>
#include <fbplatformaccount.h>
#include <mbutton.h>
#include <twfactorymeego.h>
#include <twplatformaccount.h>

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char DroppedVariable[] = "SOCIAL_TEST_WITHOUT_OVERRIDE";

// Whether this process may write a file whose mode forbids it, as root may.
bool overridesFileModes()
{
    QTemporaryFile file;
    if (!file.open())
        return false;
    file.close();
    QFile::setPermissions(file.fileName(), QFile::ReadOwner);
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_WRONLY);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

struct Service
{
    QString provider;
    QString page;  //!< plug-in of the notification page
    QString brief; //!< plug-in of the events-feed brief
    QString key;   //!< a switch on the page
};

const Service Twitter = {QStringLiteral("twitter"), QStringLiteral("libtwnotifyapplet.so"),
                         QStringLiteral("libtwfeedapplet.so"), QStringLiteral("tw-notif-msg")};
const Service Facebook = {QStringLiteral("facebook"), QStringLiteral("libfbnotifyapplet.so"),
                          QStringLiteral("libfbeventsapplet.so"), QStringLiteral("fb-notif-msg")};

const Service &service(const QString &name)
{
    return name == Twitter.provider ? Twitter : Facebook;
}

// What the brief's switch stands for.
QString briefKey(const QString &name)
{
    return name == Twitter.provider ? QStringLiteral("events") : QStringLiteral("fb-news_main");
}

}

class TestRefusedWrites : public QObject
{
    Q_OBJECT

private:
    QMap<QString, quint32> ids;
    AppletLoader loader;

    static void addServiceRows()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("twitter") << Twitter.provider;
        QTest::newRow("facebook") << Facebook.provider;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (overridesFileModes())
            QSKIP("this process writes read-only files all the same, and setpriv could not take that right away");

        for (const Service &each : {Twitter, Facebook}) {
            const quint32 id = AgTool::createAccount(each.provider, each.provider);
            QVERIFY(id);
            AgTool::setValue(id, QStringLiteral("bool:") + each.key, QStringLiteral("1"));
            AgTool::setValue(id, QStringLiteral("bool:") + briefKey(each.provider), QStringLiteral("1"));
            ids.insert(each.provider, id);
        }
        // Typed account lists need the services in the store, which a read-only one cannot take.
        AgTool::run({QStringLiteral("list-services")});
        // Before this process's adapters open the store: they open it read-only then.
        QFile database(qEnvironmentVariable("ACCOUNTS") + QStringLiteral("/accounts.db"));
        QVERIFY(database.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter()->hasValidAccount());
        QVERIFY(FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter()->hasValidAccount());
    }

    void socialctlSaysNotStored_data() { addServiceRows(); }
    void socialctlSaysNotStored()
    {
        QFETCH(QString, provider);
        const QString key = service(provider).key;
        const ProgramRun run = ProgramRun::of(QStringLiteral(SOCIALCTL), {provider, "set", key + "=off"});
        QCOMPARE(run.code, 3);
        // One line of socialctl's own; the new value is not printed as if stored.
        const QStringList lines = run.err.split(QLatin1Char('\n')).filter(QRegularExpression("^socialctl: "));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith("socialctl: the change was not stored"), qPrintable(run.err));
        QVERIFY2(lines.first().contains(key + "=true"), qPrintable(lines.first()));
        QCOMPARE(run.out, QString());
        QCOMPARE(AgTool::value(ids.value(provider), "bool:" + key), QStringLiteral("1"));
    }

    // The account's other changes: its service's flag, its removal.
    void socialctlSaysAccountChangeNotStored_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("facebook services disable") << QStringList{"facebook", "services", "disable"} << "\"IM\"";
        QTest::newRow("twitter logout") << QStringList{"twitter", "logout"} << "removal";
        QTest::newRow("facebook logout") << QStringList{"facebook", "logout"} << "removal";
    }
    void socialctlSaysAccountChangeNotStored()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        const QString enabledBefore = AgTool::run({"list-enabled", QString::number(ids.value(args.first()))});
        const ProgramRun run = ProgramRun::of(QStringLiteral(SOCIALCTL), args);
        QCOMPARE(run.code, 3);
        const QStringList lines = run.err.split(QLatin1Char('\n')).filter(QRegularExpression("^socialctl: "));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(named) && lines.first().contains("not stored"), qPrintable(lines.first()));
        QVERIFY(AgTool::accounts().join(' ').contains(QString::number(ids.value(args.first())) + " "));
        QCOMPARE(AgTool::run({"list-enabled", QString::number(ids.value(args.first()))}), enabledBefore);
    }

    void pageShowsStoredPosition_data() { addServiceRows(); }
    void pageShowsStoredPosition()
    {
        QFETCH(QString, provider);
        const Service &each = service(provider);
        DcpAppletIf *applet = loader.load(each.page);
        QVERIFY(applet);
        PanelWindow window;
        window.setPage(applet->constructStylableWidget(0));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<MButton> toggle = window.findSwitch(each.key);
        QVERIFY(toggle);
        QVERIFY(toggle->isChecked());

        QVERIFY(window.click(toggle));
        QVERIFY(!toggle->isChecked());
        // The store refused it: the switch goes back to where the store has it.
        QTRY_VERIFY(toggle && toggle->isChecked());
        QCOMPARE(AgTool::value(ids.value(provider), "bool:" + each.key), QStringLiteral("1"));
    }

    void briefShowsStoredPosition_data() { addServiceRows(); }
    void briefShowsStoredPosition()
    {
        QFETCH(QString, provider);
        DcpAppletIf *applet = loader.load(service(provider).brief);
        QVERIFY(applet);
        QScopedPointer<DcpBrief> brief(applet->constructBrief(0));
        QCOMPARE(brief->value(), QVariant(true));

        brief->setValue(false);
        QCOMPARE(brief->value(), QVariant(false));
        QTRY_COMPARE(brief->value(), QVariant(true));
        QCOMPARE(AgTool::value(ids.value(provider), "bool:" + briefKey(provider)), QStringLiteral("1"));
    }
};

int main(int argc, char **argv)
{
    // Root writes a read-only file all the same: the test runs again without
    // the capabilities that let it, still as root, so the build stays in reach.
    if (overridesFileModes() && qEnvironmentVariableIsEmpty(DroppedVariable)) {
        qputenv(DroppedVariable, "1");
        QVector<char *> arguments = {const_cast<char *>("setpriv"),
                                     const_cast<char *>("--bounding-set=-dac_override,-dac_read_search"),
                                     const_cast<char *>("--")};
        for (int n = 0; n < argc; ++n)
            arguments.append(argv[n]);
        arguments.append(nullptr);
        ::execvp("setpriv", arguments.data());
        // No setpriv: the rows skip.
    }
    Sandbox sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestRefusedWrites test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_refusedwrites.moc"
