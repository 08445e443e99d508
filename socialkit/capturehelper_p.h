#ifndef CAPTUREHELPER_P_H
#define CAPTUREHELPER_P_H

#include <QString>

class CameraInterface;
class CaptureHelper;

// CaptureHelper's state: the camera application's client, a child of the
// helper, and CaptureHelper's private slots, which take the client's signals.
class CaptureHelperPrivate
{
    Q_DECLARE_PUBLIC(CaptureHelper)

public:
    explicit CaptureHelperPrivate(CaptureHelper *q);

    void onCameraClosed();
    void onCaptureCompleted(const QString &mode, const QString &fileName);

    CaptureHelper *q_ptr;
    CameraInterface *camera;
};

#endif
