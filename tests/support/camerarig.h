#ifndef CAMERARIG_H
#define CAMERARIG_H

#include "calllog.h"
#include "rigdaemon.h"

#include <QList>
#include <QString>

class Sandbox;

/*!
 * The far end of CaptureHelper inside a running Sandbox: camera-double,
 * owning com.brask.camera on the session bus. It records the showCamera
 * calls under the sandbox root, where the rig reads them back, and sends the
 * camera application's signals when the rig asks, as the application does
 * when the user takes a picture or closes it. Either the rig starts it, or
 * makeActivatable() lets the bus start it on the first call.
 */
class CameraRig
{
public:
    //! A call the daemon received.
    using Call = CallLog::Call;

    static const char BusName[];

    explicit CameraRig(Sandbox *sandbox);

    QString errorString() const;
    //! Lets the bus start the daemon on the first call to its name. There is no way back.
    bool makeActivatable();

    //! Starts the daemon now unless it runs, and waits until it owns its name.
    bool startDaemon();
    //! Ends the daemon (SIGTERM), however it was started, and waits until its name is free.
    bool stopDaemon();
    bool daemonRunning() const;

    //! The calls every daemon of the rig received, in order of arrival.
    QList<Call> calls() const;
    //! Waits until that list holds at least \a count calls.
    bool waitForCalls(int count, int timeoutMs = 5000) const;

    /*!
     * Has the running daemon send captureCompleted(\a mode, \a fileName), and
     * waits until it has. None of these starts the daemon: false and
     * errorString() if it does not run.
     */
    bool emitCaptureCompleted(const QString &mode, const QString &fileName);
    bool emitCameraClosed();
    //! Has later showCamera calls fail with the bus error \a errorName (empty: succeed again).
    bool refuseShowCamera(const QString &errorName);

    QString callLogPath() const;
    //! Where the output of a daemon started by startDaemon() goes; the bus keeps that of one it started.
    QString outputPath() const;

    static QString daemonProgram();

private:
    QString path(const QString &name) const;
    bool control(const QString &method, const QVariantList &arguments);

    Sandbox *sandbox;
    RigDaemon daemon{QLatin1String(BusName)};
    QString error;
};

#endif
