#ifndef CAMERAINTERFACE_H
#define CAMERAINTERFACE_H

#include "cameraif_export.h"

#include <QObject>
#include <QString>

/*!
 * A client of the camera application's service on the session bus
 * (interface com.brask.CameraIf at "/"). The application opens on
 * showCamera() and answers later with one of the two signals.
 */
class CAMERAIF_EXPORT CameraInterface : public QObject
{
    Q_OBJECT

public:
    //! The platform's camera service name, used when the constructor gets none.
    static const char DefaultService[];

    //! A client of \a service; a null or empty name means DefaultService.
    explicit CameraInterface(const QString &service = QString(), QObject *parent = nullptr);
    ~CameraInterface() override;

    //! True if the service runs or the bus can start it.
    bool isValid() const;

    /*!
     * Asks the camera to open in \a mode ("still-capture"), in front if \a raise.
     * Returns at once. A camera that cannot be opened, or whose service goes
     * away while it is open, gives cameraClosed(): a caller waiting for the
     * outcome is never left waiting for a camera that is gone.
     */
    void showCamera(const QString &mode, bool raise);

Q_SIGNALS:
    void cameraClosed();
    void captureCompleted(const QString &mode, const QString &fileName);

private:
    class Private;
    Private *d;
};

#endif
