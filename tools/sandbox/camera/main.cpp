// camera-double: the camera application on the session bus, as far as the platform talks to it,
// for tests and the demo sandbox.
#include "cameraadaptor.h"
#include "cameraservice.h"
#include "standindaemon.h"

int main(int argc, char **argv)
{
    StandInDaemon daemon(argc, argv, "camera-double");
    daemon.parse(QStringLiteral(
        "Owns %1 on the session bus and serves %2 with the interface com.brask.CameraIf, recording\n"
        "every showCamera call; sends its signals when asked on %3 (com.brask.cameradouble.Control:\n"
        "emitCaptureCompleted(s mode, s fileName), emitCameraClosed(), refuseShowCamera(s errorName)).\n"
        "Exits 0 on SIGTERM and when the bus goes away, 2 if the name is taken.")
            .arg(QLatin1String(CameraService::BusName), QLatin1String(CameraService::ObjectPath),
                 QLatin1String(CameraControl::ObjectPath)));

    CameraService service;
    new CameraAdaptor(&service);
    CameraControl control(&service);
    return daemon.serve(service, CameraService::BusName,
                        {{CameraService::ObjectPath, &service},
                         {CameraControl::ObjectPath, &control, QDBusConnection::ExportAllSlots}});
}
