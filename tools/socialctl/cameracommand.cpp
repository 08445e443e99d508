/*
 * Runs one capture and waits on the event loop for the first of four outcomes: captureCompleted
 * (Ok), cameraClosed (Failure), the optional --timeout, or a termination signal. exit stays -1
 * until a helper signal sets it, which separates an answer from a timeout or an interruption.
 */
#include "cameracommand.h"

#include "capturehelper.h"
#include "clitext.h"
#include "exitcode.h"
#include "invocation.h"
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QTimer>


CameraCommand::CameraCommand() : out(stdout) {}

int CameraCommand::capture(Invocation &invocation)
{
    double timeout = 0;
    if (invocation.isSet(QStringLiteral("timeout"))) {
        bool ok = false;
        timeout = invocation.value(QStringLiteral("timeout")).toDouble(&ok);
        if (!ok || timeout <= 0)
            return invocation.usageError(QStringLiteral("--timeout takes a number of seconds above 0"));
    }

    CaptureHelper helper;
    int exit = -1;
    QObject::connect(&helper, &CaptureHelper::captureCompleted, [&](const QString &mode, const QString &fileName) {
        out << "captureCompleted " << CliText::quoted(mode) << " " << CliText::quoted(fileName) << Qt::endl;
        exit = ExitCode::Ok;
        QCoreApplication::exit(exit);
    });
    QObject::connect(&helper, &CaptureHelper::cameraClosed, [&] {
        out << "cameraClosed" << Qt::endl;
        exit = ExitCode::Failure;
        QCoreApplication::exit(exit);
    });
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(ExitCode::Failure);
    });
    TerminationSignals::quitEventLoop();

    helper.startCapture();
    // An unreachable camera has answered already.
    if (exit >= 0)
        return exit;
    // Without --timeout the wait has no bound other than a termination signal.
    if (timeout > 0)
        timer.start(int(timeout * 1000));
    QCoreApplication::exec();
    // If exit is still -1, the loop ended without a helper signal, so either the timer fired or a
    // termination signal arrived.
    if (exit < 0) {
        return invocation.fail(timedOut ? QStringLiteral("camera: the camera did not answer in time")
                                        : QStringLiteral("camera: interrupted before the camera answered"),
                               ExitCode::Failure);
    }
    return exit;
}
