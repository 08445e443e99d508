/*
 * Declares the camera-capture helper, a QObject whose state and camera-signal slots live in
 * CaptureHelperPrivate behind a scoped pointer.
 */
#ifndef CAPTUREHELPER_H
#define CAPTUREHELPER_H

#include "socialkit_export.h"

#include <QObject>
#include <QScopedPointer>
#include <QString>

class CaptureHelperPrivate;

class SOCIALKIT_EXPORT CaptureHelper : public QObject
{
    Q_OBJECT

public:
    explicit CaptureHelper(QObject *parent = 0);
    ~CaptureHelper() override;

    void startCapture();
    void disconnectFromCamera();

Q_SIGNALS:
    void cameraClosed();
    void captureCompleted(QString mode, QString fileName);

private:
    Q_DISABLE_COPY(CaptureHelper)
    Q_DECLARE_PRIVATE(CaptureHelper)
    QScopedPointer<CaptureHelperPrivate> const d_ptr;

    /* The camera client's signals arrive here; each slot emits the matching outcome and then stops
       listening. */
    Q_PRIVATE_SLOT(d_func(), void onCameraClosed())
    Q_PRIVATE_SLOT(d_func(), void onCaptureCompleted(QString mode, QString fileName))
};

#endif
