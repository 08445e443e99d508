/*
 * Forwards each camera outcome as the helper's matching signal, then disconnects, so that one
 * capture reports only once.
 */
#include "capturehelper_p.h"

#include "capturehelper.h"

#include <camerainterface.h>

// The client is a child of the helper, so it is deleted with it.
CaptureHelperPrivate::CaptureHelperPrivate(CaptureHelper *q) : q_ptr(q), camera(new CameraInterface(QString(), q)) {}

void CaptureHelperPrivate::onCaptureCompleted(const QString &mode, const QString &fileName)
{
    Q_Q(CaptureHelper);
    emit q->captureCompleted(mode, fileName);
    q->disconnectFromCamera();
}

void CaptureHelperPrivate::onCameraClosed()
{
    Q_Q(CaptureHelper);
    emit q->cameraClosed();
    q->disconnectFromCamera();
}
