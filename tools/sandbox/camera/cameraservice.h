#ifndef CAMERASERVICE_H
#define CAMERASERVICE_H

#include "calllog.h"

#include <QDBusContext>
#include <QObject>

/*!
 * Stands in for the camera application: showCamera (dbus/com.brask.CameraIf.xml,
 * served by the adaptor generated from it) records the call in a CallLog and
 * opens nothing, or answers with an error when told to. Its signals go out
 * when the test asks through CameraControl, as the application sends them
 * when the user takes a picture or closes the camera.
 */
class CameraService : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    static const char BusName[];
    static const char ObjectPath[];

    explicit CameraService(QObject *parent = nullptr);

    bool openLog(const QString &fileName, QString *error);
    //! Later showCamera calls fail with the bus error \a name; an empty name lets them succeed.
    void setRefusal(const QString &name);

    // Called by the adaptor, only with the arguments the interface declares.
    void showCamera(const QString &mode, bool raise);

Q_SIGNALS:
    // Relayed by the adaptor onto the bus.
    void cameraClosed();
    void captureCompleted(const QString &mode, const QString &fileName);

private:
    CallLog log;
    QString refusal;
};

/*!
 * The test's handle on the double, on an object path of its own so that the
 * application's interface stays exactly as its file declares. Each emit
 * method sends the signal before the call is answered.
 */
class CameraControl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.cameradouble.Control")

public:
    static const char ObjectPath[];

    explicit CameraControl(CameraService *service);

public Q_SLOTS:
    void emitCaptureCompleted(const QString &mode, const QString &fileName);
    void emitCameraClosed();
    void refuseShowCamera(const QString &errorName);

private:
    CameraService *service;
};

#endif
