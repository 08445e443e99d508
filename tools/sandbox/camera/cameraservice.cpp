/*
 * Serves the camera double: showCamera logs each call and, once setRefusal() has stored an error
 * name, answers it with that bus error. CameraControl, exported on its own path, emits the
 * service's signals and sets the refusal for the test.
 */
#include "cameraservice.h"

#include <QDBusConnection>

const char CameraService::BusName[] = "com.brask.camera";
const char CameraService::ObjectPath[] = "/";

CameraService::CameraService(QObject *parent) : QObject(parent) {}

bool CameraService::openLog(const QString &fileName, QString *error)
{
    return log.open(fileName, error);
}

void CameraService::setRefusal(const QString &name)
{
    refusal = name;
}

void CameraService::showCamera(const QString &mode, bool raise)
{
    // The call is recorded before the refusal check, so refused calls appear in the log too.
    log.record(QStringLiteral("showCamera"), {mode, raise});
    if (!refusal.isEmpty())
        sendErrorReply(refusal, QStringLiteral("the camera cannot be opened"));
}

const char CameraControl::ObjectPath[] = "/control";

CameraControl::CameraControl(CameraService *service) : service(service) {}

void CameraControl::emitCaptureCompleted(const QString &mode, const QString &fileName)
{
    emit service->captureCompleted(mode, fileName);
}

void CameraControl::emitCameraClosed() { emit service->cameraClosed(); }
void CameraControl::refuseShowCamera(const QString &errorName) { service->setRefusal(errorName); }
