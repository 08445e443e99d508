/*
 * Declares the abstract notifications interface: four pure virtual requests to the client, which
 * TwMeego::TwNotificationsMeego forwards to the daemon.
 */
#ifndef TWPLATFORMNOTIFICATIONS_H
#define TWPLATFORMNOTIFICATIONS_H

#include <QObject>
#include <QString>

#include "twlink_export.h"

namespace TwPlatform {

class TWLINK_EXPORT TwPlatformNotifications : public QObject
{
    Q_OBJECT

public:
    explicit TwPlatformNotifications(QObject *parent);
    ~TwPlatformNotifications() override;

    /* The override names this parameter enabled; true still means suspend. */
    virtual void suspendNotifications(bool suspend) = 0;
    virtual void clearMessageNotifications() = 0;
    virtual void clearMentionNotifications() = 0;
    virtual void updateLastId(const QString &id) = 0;
};

}

#endif
