/*
 * Declares the exported handler that re-emits the positioning service's termsRejected bus signal
 * as a Qt signal, keeping its state behind a private pointer.
 */
#ifndef POSITIONINGHANDLER_H
#define POSITIONINGHANDLER_H

#include <QObject>
#include <QScopedPointer>

#include "twlink_export.h"

namespace TwMeego {

class PositioningHandlerPrivate;

class TWLINK_EXPORT PositioningHandler : public QObject
{
    Q_OBJECT

public:
    explicit PositioningHandler(QObject *parent);
    ~PositioningHandler() override;

Q_SIGNALS:
    void termsRejected();

public Q_SLOTS:
    void onTermsRejected();

private:
    /* Copying is disabled, and the const d_ptr owns the private part. */
    Q_DISABLE_COPY(PositioningHandler)
    Q_DECLARE_PRIVATE(PositioningHandler)
    QScopedPointer<PositioningHandlerPrivate> const d_ptr;
};

}

#endif
