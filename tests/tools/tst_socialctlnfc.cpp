// "socialctl nfc": phones in processes of their own exchanging ids in the simulated near field, the touch
// of a phone that leaves the field, and the field's folder, which another user must not be able to lay out.
#include "nfcdrig.h"
#include "socialtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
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

// A device in the field that answers what it is told, but for "touch", where it does as its way says.
class ScriptedDevice : public QObject
{
    Q_OBJECT
public:
    enum Touched { Answers, Ends, HangsUp };

    ScriptedDevice(const QString &path, Touched way) : way(way)
    {
        connect(&server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *link = server.nextPendingConnection()) {
                link->setParent(this);
                connect(link, &QLocalSocket::readyRead, this, [this, link] { onLine(link); });
            }
        });
        server.listen(path);
    }

    bool listening() const { return server.isListening(); }

private:
    void onLine(QLocalSocket *link)
    {
        if (!link->canReadLine())
            return;
        if (!link->readLine().startsWith("touch ") || way == Answers) {
            link->write("ok\n");
            link->flush();
            return;
        }
        // Ending closes the device's socket before its links, as a phone's process does.
        if (way == Ends)
            server.close();
        link->abort();
    }

    QLocalServer server;
    const Touched way;
};

int socialctl(const QStringList &args, QString *err = nullptr,
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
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
            // The touch is done, though a phone may have ended before it answered.
            QVERIFY2(touched == 0, qPrintable(err));
        }
    }

    void touchADeviceThatEnds_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::newRow("answers") << int(ScriptedDevice::Answers) << 0 << QString();
        QTest::newRow("ends instead of answering") << int(ScriptedDevice::Ends) << 0 << QString();
        QTest::newRow("hangs up and stays") << int(ScriptedDevice::HangsUp) << 3
                                            << "socialctl: nfc touch: device \"b\" does not answer\n";
    }

    // A phone that ends once it has met its peer can end before it answers the touch that made them
    // meet: it has left the field, and the touch is done; one that stays in the field and does not
    // answer has not been touched.
    void touchADeviceThatEnds()
    {
        QFETCH(int, way);
        QFETCH(int, exitCode);
        QFETCH(QString, err);

        QTemporaryDir field;
        QVERIFY(field.isValid());
        ScriptedDevice a(field.filePath(QStringLiteral("a")), ScriptedDevice::Answers);
        ScriptedDevice b(field.filePath(QStringLiteral("b")), ScriptedDevice::Touched(way));
        QVERIFY(a.listening() && b.listening());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NFC_FIELD_DIR"), field.path());

        // The devices answer from this process's event loop.
        QProcess touch;
        touch.setProcessEnvironment(environment);
        touch.start(QStringLiteral(SOCIALCTL), {"nfc", "touch", "a", "b"});
        QTRY_VERIFY_WITH_TIMEOUT(touch.state() == QProcess::NotRunning, 10000);
        QCOMPARE(QString::fromUtf8(touch.readAllStandardError()), err);
        QCOMPARE(touch.exitCode(), exitCode);
    }

    // The NFC daemon owns its name but answers nothing: the phone is in the field at once all the same
    // (it used to wait for the bus's timeout, 25 s, twice).
    void readyBesideASilentDaemon()
    {
        NfcdRig nfcd(Sandbox::instance());
        QVERIFY2(nfcd.startDaemon(), qPrintable(nfcd.errorString()));
        QVERIFY2(nfcd.freezeDaemon(), qPrintable(nfcd.errorString()));
        QElapsedTimer clock;
        clock.start();
        {
            Phone phone(QStringLiteral("alice"), QStringLiteral("alice"));
            QVERIFY(phone.ready());
            QVERIFY2(clock.elapsed() < 3000, qPrintable(QStringLiteral("ready after %1 ms").arg(clock.elapsed())));
        }
        nfcd.thawDaemon();
        QVERIFY2(nfcd.stopDaemon(), qPrintable(nfcd.errorString()));
    }

    void fieldFolder_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("none: made owner-only") << "none" << QString();
        QTest::newRow("another user's") << "nobody" << "belongs to another user (uid 65534)";
        QTest::newRow("a symbolic link") << "link" << "is a symbolic link";
        QTest::newRow("writable by all") << "0777" << "can be written by other users (mode 0777)";
        QTest::newRow("writable by all, sticky as /tmp") << "1777" << "can be written by other users (mode 1777)";
        QTest::newRow("writable by the group") << "0770" << "can be written by other users (mode 0770)";
    }

    // Without XDG_RUNTIME_DIR the field is in the temporary folder, which every user shares: a field
    // folder someone else could have laid out is refused before a phone joins it.
    void fieldFolder()
    {
        QFETCH(QString, found);
        QFETCH(QString, refusal);

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString field = tmp.path() + QStringLiteral("/nfc-field");
        if (found == QLatin1String("nobody")) {
            if (::getuid() != 0)
                QSKIP("giving a folder to another user takes root");
            QVERIFY(QDir().mkdir(field));
            QVERIFY(::chown(QFile::encodeName(field).constData(), 65534, 65534) == 0);
        } else if (found == QLatin1String("link")) {
            QVERIFY(QDir().mkdir(tmp.path() + QStringLiteral("/elsewhere")));
            QVERIFY(QFile::link(tmp.path() + QStringLiteral("/elsewhere"), field));
        } else if (found != QLatin1String("none")) {
            QVERIFY(QDir().mkdir(field));
            QVERIFY(::chmod(QFile::encodeName(field).constData(), found.toUInt(nullptr, 8)) == 0);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.remove(QStringLiteral("NFC_FIELD_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), tmp.path());

        if (refusal.isEmpty()) {
            Phone phone(QStringLiteral("alice"), QStringLiteral("alice"), {}, environment);
            QVERIFY(phone.ready());
            struct stat made = {};
            QVERIFY(::lstat(QFile::encodeName(field).constData(), &made) == 0);
            QCOMPARE(made.st_mode & 07777, mode_t(0700));
            QCOMPARE(QDir(field).entryList(QDir::System | QDir::NoDotAndDotDot), QStringList{"alice"});
            return;
        }
        // Each verb that would use the field says why it does not, in one line, and leaves it as it was.
        const QList<QStringList> verbs = {{"nfc", "exchange", "--type", "twitter", "--id", "alice"},
                                          {"nfc", "devices"},
                                          {"nfc", "touch", "alice", "bob"}};
        for (const QStringList &verb : verbs) {
            QString err;
            QCOMPARE(socialctl(verb, &err, environment), 3);
            const QString expected = QStringLiteral("socialctl: %1 %2: %3 %4\n").arg(verb.at(0), verb.at(1), field,
                                                                                   refusal);
            QCOMPARE(err, expected);
        }
        QCOMPARE(QDir(field).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
    }
};

SOCIAL_TEST_MAIN(TestSocialctlNfc)
#include "tst_socialctlnfc.moc"
