/*
 * Wraps the camera application's bus proxy and keeps one flag, open. showCamera() sets it, and
 * whichever comes first clears it: one of the camera's two answer signals, a failed showCamera
 * call, or the service leaving the bus. The watcher and the error path of the call only emit
 * cameraClosed() while open is set, so neither adds a closing signal once an answer has already
 * cleared it.
 */
#include "camerainterface.h"

#include "camerainterfaceproxy.h"
#include "sessionservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDebug>

const char CameraInterface::DefaultService[] = "com.brask.camera";

class CAMERAIF_NO_EXPORT CameraInterface::Private
{
public:
    // The watcher reports only unregistration: a service appearing does not matter, only one
    // leaving while a camera is open.
    explicit Private(const QString &service)
        : service(service),
          proxy(service, QStringLiteral("/"), QDBusConnection::sessionBus()),
          watcher(service, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration)
    {
    }

    QString service;
    ComBraskCameraIfInterface proxy;
    QDBusServiceWatcher watcher;
    // Between showCamera() and the camera's answer.
    bool open = false;
};

CameraInterface::CameraInterface(const QString &service, QObject *parent)
    : QObject(parent),
      d(new Private(service.isEmpty() ? QString::fromLatin1(DefaultService) : service))
{
    connect(&d->proxy, &ComBraskCameraIfInterface::cameraClosed, this, [this] {
        d->open = false;
        emit cameraClosed();
    });
    connect(&d->proxy, &ComBraskCameraIfInterface::captureCompleted, this,
            [this](const QString &mode, const QString &fileName) {
                d->open = false;
                emit captureCompleted(mode, fileName);
            });
    // An application that ends while open (crashed, killed) never answers.
    connect(&d->watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // A service leaving while no camera is open, for example after its answer came, is
        // ignored.
        if (!d->open)
            return;
        qWarning() << "CameraInterface: the camera service went away while open:" << d->service;
        d->open = false;
        emit cameraClosed();
    });
}

CameraInterface::~CameraInterface()
{
    delete d;
}

bool CameraInterface::isValid() const
{
    return SessionService::isReachable(d->service);
}

void CameraInterface::showCamera(const QString &mode, bool raise)
{
    // Set before the call leaves, so that an error reply or the service going away already counts
    // as the end of an open camera.
    d->open = true;
    auto *call = new QDBusPendingCallWatcher(d->proxy.showCamera(mode, raise), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        // deleteLater rather than delete, because the watcher is still inside its own finished()
        // emission.
        call->deleteLater();
        // Refused, or the bus could not start the application: it will not answer.
        if (!call->isError() || !d->open)
            return;
        qWarning() << "CameraInterface: showCamera failed:" << call->error().name() << call->error().message();
        d->open = false;
        emit cameraClosed();
    });
}
