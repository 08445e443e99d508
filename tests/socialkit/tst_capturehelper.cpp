// CaptureHelper against the camera application's stand-in (camera-double) on
// the test's private session bus: the camera is another process, which
// records what reached it and sends its signals when the test asks.
#include "camerainterface.h"
#include "capturehelper.h"
#include "camerarig.h"
#include "socialtest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>

namespace {

// The capture type and file the rig emits; a forwarded captureCompleted must carry exactly these
// two arguments.
const QString StillCapture = QStringLiteral("still-capture");
const QString PictureFile = QStringLiteral("/home/user/MyDocs/DCIM/x.jpg");

// What the helper reported; checked once the camera's signals have reached it.
struct Outcome
{
    // The spies connect on construction, so an Outcome must exist before startCapture() to see a
    // cameraClosed emitted during that call.
    explicit Outcome(CaptureHelper *helper)
        : closed(helper, &CaptureHelper::cameraClosed), completed(helper, &CaptureHelper::captureCompleted)
    {
    }
    QSignalSpy closed;
    QSignalSpy completed;
};

// Everything the bus had for this process before a round trip is dispatched.
void settle()
{
    // A blocking call whose reply comes after the messages the bus had already queued for this
    // connection; the processEvents calls then dispatch what was read meanwhile.
    QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}

class TestCaptureHelper : public QObject
{
    Q_OBJECT

private:
    // One rig serves every test function, so its state carries over: calls accumulate, which is
    // why tests count from before, and activatability persists.
    CameraRig rig{Sandbox::instance()};

    // The helper's own client of the camera: once it has passed on a camera
    // signal, the helper has had its chance to forward it.
    static CameraInterface *cameraOf(CaptureHelper *helper) { return helper->findChild<CameraInterface *>(); }

    // "completed" emits captureCompleted, any other word cameraClosed; false means the rig failed,
    // with the reason in errorString.
    bool answer(const QString &what)
    {
        return what == QLatin1String("completed") ? rig.emitCaptureCompleted(StillCapture, PictureFile)
                                                  : rig.emitCameraClosed();
    }

private Q_SLOTS:
    void cleanup()
    {
        // Stops the daemon after each test so the next one starts or activates it itself.
        QVERIFY2(rig.stopDaemon(), qPrintable(rig.errorString()));
    }

    // First: later tests make the camera activatable, which cannot be undone.
    void unreachableCameraClosesAtOnce()
    {
        // Ensures the bus cannot start the camera, so the call cannot reach any camera.
        QVERIFY(!QDBusConnection::sessionBus().interface()->activatableServiceNames().value().contains(
            QLatin1String(CameraRig::BusName)));
        CaptureHelper helper;
        Outcome outcome(&helper);
        helper.startCapture();
        // Checked without waiting: the closed report comes during startCapture itself; settle then
        // shows no second report follows.
        QCOMPARE(outcome.closed.count(), 1);
        settle();
        QCOMPARE(outcome.closed.count(), 1);
        QCOMPARE(outcome.completed.count(), 0);
    }

    void oneOutcomePerCapture_data()
    {
        QTest::addColumn<int>("starts");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("completed");

        QTest::newRow("picture taken") << 1 << QStringList{"completed"} << 0 << 1;
        QTest::newRow("camera closed") << 1 << QStringList{"closed"} << 1 << 0;
        // Two starts reach the camera as two calls, yet two completions give one report; "a late
        // picture after closing" shows that once closed is reported, a later completion is
        // dropped.
        QTest::newRow("started twice, camera answers each")
            << 2 << QStringList{"completed", "completed"} << 0 << 1;
        QTest::newRow("started twice, camera closed twice") << 2 << QStringList{"closed", "closed"} << 1 << 0;
        QTest::newRow("a late picture after closing") << 1 << QStringList{"closed", "completed"} << 1 << 0;
        QTest::newRow("camera signals without a capture") << 0 << QStringList{"completed", "closed"} << 0 << 0;
    }

    void oneOutcomePerCapture()
    {
        QFETCH(int, starts);
        QFETCH(QStringList, answers);
        QFETCH(int, closed);
        QFETCH(int, completed);
        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        const int before = rig.calls().size();

        CaptureHelper helper;
        Outcome outcome(&helper);
        // Spies on the helper's own camera client show when each camera signal reached the helper,
        // after which its not forwarding one is meaningful.
        QSignalSpy cameraClosed(cameraOf(&helper), &CameraInterface::cameraClosed);
        QSignalSpy cameraCompleted(cameraOf(&helper), &CameraInterface::captureCompleted);
        for (int i = 0; i < starts; ++i)
            helper.startCapture();
        QVERIFY(rig.waitForCalls(before + starts));
        const QList<CameraRig::Call> calls = rig.calls().mid(before);
        QCOMPARE(calls.size(), starts);
        for (const CameraRig::Call &call : calls)
            QCOMPARE(call, (CameraRig::Call{QStringLiteral("showCamera"), {StillCapture, true}}));
        // Nothing is reported before the camera answers.
        QCOMPARE(outcome.closed.count() + outcome.completed.count(), 0);

        for (const QString &what : answers)
            QVERIFY2(answer(what), qPrintable(rig.errorString()));
        // Waits until every emitted signal reached the helper's client; only then are the outcome
        // counts final.
        QTRY_COMPARE(cameraClosed.count() + cameraCompleted.count(), answers.size());
        QCOMPARE(outcome.closed.count(), closed);
        QCOMPARE(outcome.completed.count(), completed);
        if (completed)
            QCOMPARE(outcome.completed.first(), (QVariantList{StillCapture, PictureFile}));
    }

    void nextCaptureReportsAgain()
    {
        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        CaptureHelper helper;
        Outcome outcome(&helper);
        helper.startCapture();
        QVERIFY(rig.emitCameraClosed());
        // Once this capture is closed, the next startCapture reports again: the one-outcome limit
        // is per capture.
        QTRY_COMPARE(outcome.closed.count(), 1);

        helper.startCapture();
        QVERIFY(rig.emitCaptureCompleted(StillCapture, PictureFile));
        QTRY_COMPARE(outcome.completed.count(), 1);
        QCOMPARE(outcome.closed.count(), 1);
    }

    void disconnectedHelperHearsNothing()
    {
        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        CaptureHelper helper;
        Outcome outcome(&helper);
        QSignalSpy cameraCompleted(cameraOf(&helper), &CameraInterface::captureCompleted);
        helper.startCapture();
        helper.disconnectFromCamera();
        QVERIFY(rig.emitCaptureCompleted(StillCapture, PictureFile));
        // The helper's client still receives the signal after disconnectFromCamera, but the helper
        // does not forward it.
        QTRY_COMPARE(cameraCompleted.count(), 1);
        QCOMPARE(outcome.completed.count(), 0);
    }

    // The camera will never answer: the caller is told the camera closed.
    void cameraThatCannotOpen()
    {
        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        // The camera refuses showCamera with an error, so it will never signal for this capture.
        QVERIFY(rig.refuseShowCamera(QStringLiteral("com.brask.camera.Error.Busy")));
        const int before = rig.calls().size();
        CaptureHelper helper;
        Outcome outcome(&helper);
        helper.startCapture();
        // Unlike the unreachable case, the refusal arrives asynchronously, so closed is 0 right
        // after startCapture and 1 only later.
        QCOMPARE(outcome.closed.count(), 0);
        QTRY_COMPARE(outcome.closed.count(), 1);
        // The refused call is not retried.
        QCOMPARE(rig.calls().size(), before + 1);

        QSignalSpy cameraCompleted(cameraOf(&helper), &CameraInterface::captureCompleted);
        // A completion after the reported close is not forwarded.
        QVERIFY(rig.emitCaptureCompleted(StillCapture, PictureFile));
        QTRY_COMPARE(cameraCompleted.count(), 1);
        QCOMPARE(outcome.closed.count(), 1);
        QCOMPARE(outcome.completed.count(), 0);
    }

    void cameraGoneWhileOpen()
    {
        QVERIFY2(rig.startDaemon(), qPrintable(rig.errorString()));
        const int before = rig.calls().size();
        CaptureHelper helper;
        Outcome outcome(&helper);
        helper.startCapture();
        QVERIFY(rig.waitForCalls(before + 1));
        // Stopping the daemon while a capture is open yields exactly one closed report, checked
        // again after settle.
        QVERIFY(rig.stopDaemon());
        QTRY_COMPARE(outcome.closed.count(), 1);
        settle();
        QCOMPARE(outcome.closed.count(), 1);
        QCOMPARE(outcome.completed.count(), 0);
    }

    // Last: see unreachableCameraClosesAtOnce.
    void cameraStartedByTheBus()
    {
        // Now the bus can start the camera on demand, so startCapture reaches a daemon not yet
        // running.
        QVERIFY2(rig.makeActivatable(), qPrintable(rig.errorString()));
        QVERIFY(!rig.daemonRunning());
        const int before = rig.calls().size();
        CaptureHelper helper;
        Outcome outcome(&helper);
        helper.startCapture();
        // Nothing is reported while the bus starts the camera; the call then arrives and the
        // daemon runs.
        QCOMPARE(outcome.closed.count(), 0);
        QVERIFY(rig.waitForCalls(before + 1));
        QVERIFY(rig.daemonRunning());
        QVERIFY(rig.emitCaptureCompleted(StillCapture, PictureFile));
        QTRY_COMPARE(outcome.completed.count(), 1);
        QCOMPARE(outcome.completed.first(), (QVariantList{StillCapture, PictureFile}));
        QCOMPARE(outcome.closed.count(), 0);
    }
};

SOCIAL_TEST_MAIN(TestCaptureHelper)
#include "tst_capturehelper.moc"
