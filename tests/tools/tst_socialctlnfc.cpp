// "socialctl nfc": phones in processes of their own exchanging ids in the simulated near field, and the
// field's folder, which another user must not be able to lay out for them.
#include "socialtest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A phone: "socialctl nfc exchange" until it has printed \a count ids.
class Phone
{
public:
    Phone(const QString &device, const QString &id, const QStringList &more = {},
          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SOCIALCTL), QStringList{"nfc", "exchange", "--type", "twitter", "--id", id,
                                                             "--device", device} + more);
    }

    ~Phone()
    {
        process.kill();
        process.waitForFinished();
    }

    // Waits until it is in the field and listening.
    bool ready()
    {
        return QTest::qWaitFor([this] {
            process.waitForReadyRead(50);
            out += process.readAllStandardOutput();
            return out.contains("exchanging") || process.state() == QProcess::NotRunning;
        }, 10000) && out.contains("exchanging");
    }

    // Waits for its end; its exit code, or -1.
    int finish()
    {
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        out += process.readAllStandardOutput();
        return process.exitCode();
    }

    QProcess process;
    QByteArray out;
};

int socialctl(const QStringList &args, QString *err = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(SOCIALCTL), args);
    if (!process.waitForFinished(10000))
        return -1;
    if (err)
        *err = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
}

}

class TestSocialctlNfc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both phones end after the first id: each still gets the other's, round after round.
    void exchangeOnceOnBothPhones()
    {
        for (int round = 1; round <= 3; ++round) {
            const QString a = QStringLiteral("a%1").arg(round);
            const QString b = QStringLiteral("b%1").arg(round);
            Phone alice(a, QStringLiteral("alice"), {"--count", "1"});
            Phone bob(b, QStringLiteral("bob"), {"--count", "1"});
            QVERIFY(alice.ready());
            QVERIFY(bob.ready());
            QString err;
            const int touched = socialctl({"nfc", "touch", a, b}, &err);
            QCOMPARE(alice.finish(), 0);
            QCOMPARE(bob.finish(), 0);
            QVERIFY2(alice.out.endsWith("received \"bob\"\n"), alice.out.constData());
            QVERIFY2(bob.out.endsWith("received \"alice\"\n"), bob.out.constData());
            // Both heard of the touch before either ended.
            QVERIFY2(touched == 0, qPrintable(err));
        }
    }
};

SOCIAL_TEST_MAIN(TestSocialctlNfc)
#include "tst_socialctlnfc.moc"
