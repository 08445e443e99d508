#include "capturehelper.h"
#include "capturehelper_p.h"

#include <camerainterface.h>

/*!
 * \class CaptureHelper
 * \headerfile capturehelper.h <CaptureHelper>
 * \brief Takes a picture with the platform's camera application.
 *
 * startCapture() opens the camera application ("com.brask.camera" on the
 * session bus) in still-picture mode, and each capture ends in exactly one of
 * captureCompleted() and cameraClosed().
 *
 * \code
 * auto *capture = new CaptureHelper(this);
 * connect(capture, &CaptureHelper::captureCompleted, this, &Composer::attachPicture);
 * connect(capture, &CaptureHelper::cameraClosed, this, &Composer::noPicture);
 * capture->startCapture();
 * \endcode
 */

/*!
 * Constructs a helper, a child of \a parent, with its client of the camera
 * application; nothing is opened yet.
 */
CaptureHelper::CaptureHelper(QObject *parent) : QObject(parent), d_ptr(new CaptureHelperPrivate(this)) {}

/*!
 * Destroys the helper; an outcome still to come is not reported.
 */
// The camera's client is our child and goes with us.
CaptureHelper::~CaptureHelper() = default;

/*!
 * Opens the camera. If its service can neither be reached nor started,
 * cameraClosed() is emitted before this returns; otherwise the outcome
 * arrives later. Calling it again before the outcome still gives one.
 */
void CaptureHelper::startCapture()
{
    Q_D(CaptureHelper);
    if (!d->camera->isValid()) {
        emit cameraClosed();
        return;
    }
    // Unique, so that a second call before the answer does not report it twice.
    connect(d->camera, SIGNAL(cameraClosed()), this, SLOT(onCameraClosed()), Qt::UniqueConnection);
    connect(d->camera, SIGNAL(captureCompleted(QString,QString)), this, SLOT(onCaptureCompleted(QString,QString)),
            Qt::UniqueConnection);
    d->camera->showCamera(QStringLiteral("still-capture"), true);
}

/*!
 * Stops listening to the camera: nothing more is reported until the next
 * startCapture().
 */
void CaptureHelper::disconnectFromCamera()
{
    Q_D(CaptureHelper);
    disconnect(d->camera, SIGNAL(cameraClosed()), this, SLOT(onCameraClosed()));
    disconnect(d->camera, SIGNAL(captureCompleted(QString,QString)), this, SLOT(onCaptureCompleted(QString,QString)));
}

/*!
 * \fn void CaptureHelper::cameraClosed()
 *
 * Emitted when the camera closed without a picture, or could not be opened.
 */

/*!
 * \fn void CaptureHelper::captureCompleted(QString mode, QString fileName)
 *
 * Emitted when a picture was taken in \a mode and saved as \a fileName.
 */

// The private slots call into CaptureHelperPrivate, which must be complete there.
#include "moc_capturehelper.cpp"
