#ifndef CAPTUREHELPER_H
#define CAPTUREHELPER_H

#include "socialkit_export.h"

#include <QObject>
#include <QString>

class CameraInterface;

/*!
 * Takes a picture with the platform's camera application: startCapture()
 * opens it in still-picture mode, and each capture ends in exactly one of
 * captureCompleted() and cameraClosed().
 */
class SOCIALKIT_EXPORT CaptureHelper : public QObject
{
    Q_OBJECT

public:
    explicit CaptureHelper(QObject *parent = 0);

    /*!
     * Opens the camera. If its service can neither be reached nor started,
     * cameraClosed() is emitted before this returns; otherwise the outcome
     * arrives later. Calling it again before the outcome still gives one.
     */
    void startCapture();
    //! Stops listening to the camera: nothing more is reported until the next startCapture().
    void disconnectFromCamera();

Q_SIGNALS:
    //! The camera closed without a picture, or could not be opened.
    void cameraClosed();
    //! A picture was taken in \a mode and saved as \a fileName.
    void captureCompleted(QString mode, QString fileName);

private Q_SLOTS:
    void onCameraClosed();
    void onCaptureCompleted(QString mode, QString fileName);

private:
    CameraInterface *camera;
};

#endif
