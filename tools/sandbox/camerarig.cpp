/*
 * Points StandInRig at camera-double and drives the daemon through its control interface; each
 * method returns control()'s result for the named control method.
 */
#include "camerarig.h"

const char CameraRig::BusName[] = "com.brask.camera";

CameraRig::CameraRig(Sandbox *sandbox)
    : StandInRig(sandbox, {BusName, "camera",
                           RigDaemon::program(QStringLiteral(CAMERA_DOUBLE)),
                           "com.brask.cameradouble.Control"})
{
}

bool CameraRig::emitCaptureCompleted(const QString &mode, const QString &fileName)
{
    // The arguments go in the order the control slot declares them.
    return control(QStringLiteral("emitCaptureCompleted"), {mode, fileName});
}

bool CameraRig::emitCameraClosed()
{
    return control(QStringLiteral("emitCameraClosed"), {});
}

bool CameraRig::refuseShowCamera(const QString &errorName)
{
    return control(QStringLiteral("refuseShowCamera"), {errorName});
}
