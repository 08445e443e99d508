// "socialctl picture" and "socialctl camera" as a person runs them: socialctl
// in a process of its own, the camera application's stand-in in another.
#include "camerarig.h"
#include "programrun.h"
#include "socialtest.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

using Result = ProgramRun;

// Runs the program named by the SOCIALCTL macro in its own process with these arguments and waits
// for it; ProgramRun gives back its exit code, stdout and stderr.
Result socialctl(const QStringList &args)
{
    return ProgramRun::of(QStringLiteral(SOCIALCTL), args);
}

}

class TestSocialctlPicture : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for every test function; each sample-writing test rewrites
    // sample.jpg in it.
    QTemporaryDir dir;
    CameraRig rig{Sandbox::instance()};

private Q_SLOTS:
    void cleanup()
    {
        QVERIFY2(rig.stopDaemon(), qPrintable(rig.errorString()));
    }

    // Each row pairs the sample's EXIF option with the text the orientation command prints;
    // orientation 2 (mirrored) prints the same "-1 (unknown)" as a file without EXIF.
    void orientationOfSamples_data()
    {
        QTest::addColumn<QStringList>("sample");
        QTest::addColumn<QString>("printed");
        QTest::newRow("1") << QStringList{"--orientation", "1"} << "1 (top-left, upright)";
        QTest::newRow("2, mirrored") << QStringList{"--orientation", "2"} << "-1 (unknown)";
        QTest::newRow("6") << QStringList{"--orientation", "6"} << "6 (right-top, turn a quarter clockwise)";
        QTest::newRow("no EXIF") << QStringList() << "-1 (unknown)";
    }

    // Writes a sample, then reads it back; the expected stdout is "<path>: <printed>\n", so row
    // "6" expects ".../sample.jpg: 6 (right-top, turn a quarter clockwise)".
    void orientationOfSamples()
    {
        QFETCH(QStringList, sample);
        QFETCH(QString, printed);
        const QString file = dir.filePath(QStringLiteral("sample.jpg"));
        const Result made = socialctl(QStringList{"picture", "sample"} + sample + QStringList{file});
        QCOMPARE(made.code, 0);
        const Result read = socialctl({"picture", "orientation", file});
        QCOMPARE(read.out, QStringLiteral("%1: %2\n").arg(file, printed));
        QCOMPARE(read.code, 0);
    }

    // With several files, a missing one does not stop the rest: it prints -1 and a "cannot read"
    // line on stderr, the readable file is still reported, and the run exits 3. An out-of-range
    // orientation is a usage error instead: exit 2 with a pointer to --help.
    void unreadableFileIsAnError()
    {
        const QString file = dir.filePath(QStringLiteral("sample.jpg"));
        QCOMPARE(socialctl({"picture", "sample", "--orientation", "8", file}).code, 0);
        const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
        const Result read = socialctl({"picture", "orientation", missing, file});
        QCOMPARE(read.out, QStringLiteral("%1: -1 (unknown)\n%2: 8 (left-bottom, turn a quarter anticlockwise)\n")
                               .arg(missing, file));
        QVERIFY2(read.err.contains(QStringLiteral("cannot read ") + missing), qPrintable(read.err));
        QCOMPARE(read.code, 3);
        const Result negative = socialctl({"picture", "sample", "--orientation", "-3", file});
        QCOMPARE(negative.code, 2);
        QCOMPARE(negative.err, QStringLiteral("socialctl: picture sample: --orientation takes a number from 0 to 65535\n"
                                              "Try \"socialctl picture sample --help\" for more information.\n"));
    }

    // No daemon is started here, so capture prints cameraClosed and exits 3.
    void captureWithoutACamera()
    {
        const Result capture = socialctl({"camera", "capture", "--timeout", "20"});
        QCOMPARE(capture.out, QStringLiteral("cameraClosed\n"));
        QCOMPARE(capture.code, 3);
    }

    void captureOutcome_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("code");
        QTest::newRow("picture taken") << true << "captureCompleted \"still-capture\" \"/tmp/x 1.jpg\"\n" << 0;
        QTest::newRow("camera closed") << false << "cameraClosed\n" << 3;
    }

    // socialctl is started without waiting so the test can play the camera. It waits up to 20 s
    // for the showCamera("still-capture", true) call, answers with captureCompleted or
    // cameraClosed, and then collects the output. Counting from before skips calls left over from
    // earlier rows.
    void captureOutcome()
    {
        QFETCH(bool, taken);
        QFETCH(QString, printed);
        QFETCH(int, code);
        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        const int before = rig.calls().size();
        QProcess process;
        process.start(QStringLiteral(SOCIALCTL), {"camera", "capture", "--timeout", "20"});
        QVERIFY(rig.waitForCalls(before + 1, 20000));
        QCOMPARE(rig.calls().at(before),
                 (CameraRig::Call{QStringLiteral("showCamera"), {QStringLiteral("still-capture"), true}}));
        QVERIFY(taken ? rig.emitCaptureCompleted(QStringLiteral("still-capture"), QStringLiteral("/tmp/x 1.jpg"))
                      : rig.emitCameraClosed());
        const Result capture = ProgramRun::of(process);
        QCOMPARE(capture.out, printed);
        QCOMPARE(capture.code, code);
    }

    // The daemon runs but the test never answers, so the 0.5 s timeout lapses: nothing on stdout,
    // "did not answer in time" on stderr, exit 3.
    void cameraThatNeverAnswers()
    {
        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        const Result capture = socialctl({"camera", "capture", "--timeout", "0.5"});
        QCOMPARE(capture.out, QString());
        QVERIFY2(capture.err.contains(QStringLiteral("did not answer in time")), qPrintable(capture.err));
        QCOMPARE(capture.code, 3);
    }
};

SOCIAL_TEST_MAIN(TestSocialctlPicture)
#include "tst_socialctlpicture.moc"
