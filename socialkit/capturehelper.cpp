#include "capturehelper.h"

#include <camerainterface.h>

CaptureHelper::CaptureHelper(QObject *parent)
    : QObject(parent), camera(new CameraInterface(QString(), this))
{
}

void CaptureHelper::startCapture()
{
    if (!camera->isValid()) {
        emit cameraClosed();
        return;
    }
    // Unique, so that a second call before the answer does not report it twice.
    connect(camera, SIGNAL(cameraClosed()), this, SLOT(onCameraClosed()), Qt::UniqueConnection);
    connect(camera, SIGNAL(captureCompleted(QString,QString)), this, SLOT(onCaptureCompleted(QString,QString)),
            Qt::UniqueConnection);
    camera->showCamera(QStringLiteral("still-capture"), true);
}

void CaptureHelper::disconnectFromCamera()
{
    disconnect(camera, SIGNAL(cameraClosed()), this, SLOT(onCameraClosed()));
    disconnect(camera, SIGNAL(captureCompleted(QString,QString)), this, SLOT(onCaptureCompleted(QString,QString)));
}

void CaptureHelper::onCaptureCompleted(QString mode, QString fileName)
{
    emit captureCompleted(mode, fileName);
    disconnectFromCamera();
}

void CaptureHelper::onCameraClosed()
{
    emit cameraClosed();
    disconnectFromCamera();
}
