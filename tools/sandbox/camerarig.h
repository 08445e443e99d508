#ifndef CAMERARIG_H
#define CAMERARIG_H

#include "standinrig.h"

class Sandbox;

/*!
 * The far end of CaptureHelper inside a running Sandbox: camera-double,
 * owning com.brask.camera on the session bus. It records the showCamera
 * calls under the sandbox root, where the rig reads them back, and sends the
 * camera application's signals when the rig asks, as the application does
 * when the user takes a picture or closes it. Either the rig starts it, or
 * makeActivatable() lets the bus start it on the first call.
 */
class CameraRig : public StandInRig
{
public:
    static const char BusName[];

    explicit CameraRig(Sandbox *sandbox);

    using StandInRig::makeActivatable;

    /*!
     * Has the running daemon send captureCompleted(\a mode, \a fileName), and
     * waits until it has. None of these starts the daemon: false and
     * errorString() if it does not run.
     */
    bool emitCaptureCompleted(const QString &mode, const QString &fileName);
    bool emitCameraClosed();
    //! Has later showCamera calls fail with the bus error \a errorName (empty: succeed again).
    bool refuseShowCamera(const QString &errorName);
};

#endif
