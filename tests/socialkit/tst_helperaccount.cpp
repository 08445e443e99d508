#include "socialtest.h"

#include <helper.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

/*
 * The account-setup program's stand-in: it writes its arguments, one a line,
 * then waits until the test releases it (or 20 s have passed), and marks that
 * it has ended just before it exits.
 */
class SetupStandIn
{
public:
    // Writes the script into its own temporary directory and marks it executable. The arguments go
    // to args.tmp and are then renamed to args, so started() never sees a half-written file. The
    // wait loop gives up after 1000 × 0.02 s = 20 s.
    SetupStandIn()
    {
        QFile script(dir.filePath(QStringLiteral("account-setup")));
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\n"
                         "d=$(dirname \"$0\")\n"
                         "printf '%s\\n' \"$@\" > \"$d/args.tmp\" && mv \"$d/args.tmp\" \"$d/args\"\n"
                         "i=0; while [ ! -e \"$d/release\" ] && [ $i -lt 1000 ]; do sleep 0.02; i=$((i+1)); done\n"
                         "touch \"$d/ended\"\n");
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        qputenv("ACCOUNT_SETUP_PROGRAM", QFile::encodeName(script.fileName()));
    }
    // QTemporaryDir removes the script when this object is destroyed, so the variable must not
    // outlive it.
    ~SetupStandIn() { qunsetenv("ACCOUNT_SETUP_PROGRAM"); }

    // True once the script has written its arguments, and for as long as it waits for release().
    bool started() const { return QFile::exists(dir.filePath(QStringLiteral("args"))); }
    bool ended() const { return QFile::exists(dir.filePath(QStringLiteral("ended"))); }
    // Opening for writing creates the empty file the script polls for; the temporary QFile closes
    // it at once.
    void release() { QFile(dir.filePath(QStringLiteral("release"))).open(QIODevice::WriteOnly); }

    // Returns "(not run)" rather than an empty list, so that a failed QCOMPARE shows why.
    // SkipEmptyParts drops the empty piece after the last newline.
    QStringList arguments() const
    {
        QFile file(dir.filePath(QStringLiteral("args")));
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("(not run)")};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir;
};

// An account the store holds before the call, made by another process.
struct Seed {
    QString provider;
    bool enabled;
    bool serviceEnabled;
};
using Seeds = QList<Seed>;

// The service whose enabled flag each seed sets. value() gives an empty name for any other
// provider.
const QMap<QString, QString> ServiceOf{{QStringLiteral("twitter"), QStringLiteral("twitter-microblog")},
                                       {QStringLiteral("facebook"), QStringLiteral("facebook-im")}};

// Each line of AgTool::accounts() starts with the account id, followed by a space. For example, "5
// twitter" deletes account 5.
void clearStore()
{
    for (const QString &line : AgTool::accounts())
        AgTool::deleteAccount(line.section(QLatin1Char(' '), 0, 0).toUInt());
}

}

// Needed so that Seeds can be a QTest data column.
Q_DECLARE_METATYPE(Seeds)

class TestHelperAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choosesTheAccount_data();
    void choosesTheAccount();
    void unknownProvider_data();
    void unknownProvider();
    void theRealSetupProgram();
};

void TestHelperAccount::choosesTheAccount_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<Seeds>("seeds");
    QTest::addColumn<bool>("withoutServices");
    // "#N" stands for the id of the N-th seeded account.
    QTest::addColumn<QStringList>("arguments");

    const QString tw = QStringLiteral("twitter");
    const QString fb = QStringLiteral("facebook");
    const QStringList createTwitter{QStringLiteral("create"), tw};
    QTest::newRow("no account: a new one") << int(Helper::TWITTER) << Seeds() << false << createTwitter;
    QTest::newRow("only enabled ones: a new one")
        << int(Helper::TWITTER) << Seeds{{tw, true, true}, {tw, true, true}} << false << createTwitter;
    QTest::newRow("another provider's disabled account: a new one")
        << int(Helper::TWITTER) << Seeds{{fb, false, false}, {tw, true, true}} << false << createTwitter;
    // Seed #1 is the only disabled twitter account, so it is the one edited with service type
    // "social".
    QTest::newRow("disabled account: edited")
        << int(Helper::TWITTER) << Seeds{{tw, true, true}, {tw, false, true}} << false
        << QStringList{"edit", "#1", "--service-type", "social"};
    // The store lists the newest account first.
    QTest::newRow("two disabled: the first the store lists")
        << int(Helper::TWITTER) << Seeds{{tw, false, true}, {tw, false, true}, {tw, true, true}} << false
        << QStringList{"edit", "#1", "--service-type", "social"};
    // An account that is enabled but whose service is disabled is still edited, not replaced by a
    // new one.
    QTest::newRow("enabled, its service disabled: edited")
        << int(Helper::TWITTER) << Seeds{{tw, true, false}} << false
        << QStringList{"edit", "#0", "--service-type", "social"};
    QTest::newRow("enabled, no service of the type: edited")
        << int(Helper::TWITTER) << Seeds{{tw, true, true}} << true
        << QStringList{"edit", "#0", "--service-type", "social"};
    // The disabled twitter account is ignored for FACEBOOK. The facebook account is edited because
    // its IM service is off.
    QTest::newRow("facebook: disabled IM service edited")
        << int(Helper::FACEBOOK) << Seeds{{tw, false, false}, {fb, true, false}} << false
        << QStringList{"edit", "#1", "--service-type", "IM"};
    QTest::newRow("facebook: a new one") << int(Helper::FACEBOOK) << Seeds{{fb, true, true}} << false
                                         << QStringList{"create", "facebook"};
}

void TestHelperAccount::choosesTheAccount()
{
    QFETCH(int, service);
    QFETCH(Seeds, seeds);
    QFETCH(bool, withoutServices);
    QFETCH(QStringList, arguments);

    clearStore();
    QList<quint32> ids;
    for (const Seed &seed : seeds) {
        const quint32 id = AgTool::createAccount(seed.provider, QStringLiteral("seed"), seed.enabled);
        // A zero id means the store did not create the account.
        QVERIFY(id);
        AgTool::setServiceEnabled(id, ServiceOf.value(seed.provider), seed.serviceEnabled);
        ids.append(id);
    }
    // Maps "#N" to the N-th seed's id. For example, with ids {4, 5}, "#1" becomes "5".
    for (QString &argument : arguments) {
        if (argument.startsWith(QLatin1Char('#')))
            argument = QString::number(ids.at(argument.mid(1).toInt()));
    }

    // A store that knows no service files: no account has a service of any type.
    QTemporaryDir noServices;
    // The old value is saved so it can be put back before any check can return early.
    const QByteArray services = qgetenv("AG_SERVICES");
    if (withoutServices)
        qputenv("AG_SERVICES", QFile::encodeName(noServices.path()));

    // The test's own timer lets the program end: the call waits for it while events flow.
    SetupStandIn setup;
    int ticksWhileRunning = 0;
    QTimer timer;
    // Ticks count only after the script has started. A positive count therefore shows that this
    // slot ran while createAccount had not yet returned.
    connect(&timer, &QTimer::timeout, this, [&] {
        if (setup.started()) {
            ++ticksWhileRunning;
            setup.release();
        }
    });
    timer.start(20);
    Helper().createAccount(Helper::SERVICE(service), nullptr);
    // Read immediately on return: it shows the call waited for the program to end.
    const bool endedOnReturn = setup.ended();
    // Restored before the QCOMPAREs, which return on failure and would otherwise leave the
    // variable set.
    qputenv("AG_SERVICES", services);

    QCOMPARE(setup.arguments(), arguments);
    QVERIFY(ticksWhileRunning > 0);
    QVERIFY(endedOnReturn);
}

void TestHelperAccount::unknownProvider_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<bool>("withoutProviders");
    QTest::addColumn<QString>("message");

    // 7 is cast to a SERVICE and names no provider, so the message quotes an empty name.
    QTest::newRow("no such service") << 7 << false << "\"\" plugin doesn't exist!";
    QTest::newRow("provider not in the store") << int(Helper::TWITTER) << true << "\"twitter\" plugin doesn't exist!";
}

void TestHelperAccount::unknownProvider()
{
    QFETCH(int, service);
    QFETCH(bool, withoutProviders);
    QFETCH(QString, message);

    QTemporaryDir noProviders;
    const QByteArray providers = qgetenv("AG_PROVIDERS");
    if (withoutProviders)
        qputenv("AG_PROVIDERS", QFile::encodeName(noProviders.path()));
    SetupStandIn setup;
    // The test fails if this critical message is not emitted during the call.
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
    Helper().createAccount(Helper::SERVICE(service), nullptr);
    qputenv("AG_PROVIDERS", providers);
    QVERIFY(!setup.started());
}

void TestHelperAccount::theRealSetupProgram()
{
    clearStore();
    qputenv("ACCOUNT_SETUP_PROGRAM", ACCOUNT_SETUP);
    qputenv("ACCOUNT_SETUP_NAME", "Helper Twitter");
    const auto enabledAccounts = [] { return AgTool::run({QStringLiteral("list-enabled")}); };
    const auto enabledServices = [](quint32 id) {
        return AgTool::run({QStringLiteral("list-enabled"), QString::number(id)});
    };

    Helper().createAccount(Helper::TWITTER, nullptr);
    const QStringList accounts = AgTool::accounts();
    QCOMPARE(accounts.size(), 1);
    // The id is the first field of the only listed account.
    const quint32 id = accounts.first().section(QLatin1Char(' '), 0, 0).toUInt();
    QVERIFY(accounts.first().endsWith(QLatin1String(" twitter")));
    QVERIFY2(enabledAccounts().contains(QLatin1String("Helper Twitter")), qPrintable(enabledAccounts()));
    QVERIFY2(enabledServices(id).contains(QLatin1String("twitter-microblog")), qPrintable(enabledServices(id)));

    // Disabled by another process: the flow edits that account, and the program enables it and its service.
    AgTool::setEnabled(id, false);
    AgTool::setServiceEnabled(id, QStringLiteral("twitter-microblog"), false);
    QVERIFY(!enabledAccounts().contains(QLatin1String("Helper Twitter")));
    Helper().createAccount(Helper::TWITTER, nullptr);
    // Still one account: the disabled one was edited, not duplicated.
    QCOMPARE(AgTool::accounts().size(), 1);
    QVERIFY2(enabledAccounts().contains(QLatin1String("Helper Twitter")), qPrintable(enabledAccounts()));
    QVERIFY2(enabledServices(id).contains(QLatin1String("twitter-microblog")), qPrintable(enabledServices(id)));
    qunsetenv("ACCOUNT_SETUP_PROGRAM");
    qunsetenv("ACCOUNT_SETUP_NAME");
}

SOCIAL_TEST_MAIN(TestHelperAccount)
#include "tst_helperaccount.moc"
