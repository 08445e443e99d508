#ifndef POSITIONINGHANDLER_H
#define POSITIONINGHANDLER_H

#include <QObject>

#include "twlink_export.h"

namespace TwMeego {

/*!
 * Turns the positioning service's "termsRejected" bus signal (from any
 * sender, on its client path and interface, whatever its arguments) into the
 * Qt signal termsRejected(), once per bus signal, from construction on.
 */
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
};

}

#endif
