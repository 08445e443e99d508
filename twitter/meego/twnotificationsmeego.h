#ifndef TWNOTIFICATIONSMEEGO_H
#define TWNOTIFICATIONSMEEGO_H

#include <QString>

#include "twlink_export.h"
#include "twplatformnotifications.h"

class ComBraskChirpdeskInterface;

namespace TwMeego {

/*!
 * Notification requests to the Twitter client daemon, sent like the feed
 * requests: start script, then one call without waiting. The library keeps
 * no notification state of its own.
 */
class TWLINK_EXPORT TwNotificationsMeego : public TwPlatform::TwPlatformNotifications
{
    Q_OBJECT

public:
    explicit TwNotificationsMeego(QObject *parent);
    ~TwNotificationsMeego() override;

    void suspendNotifications(bool enabled) override;
    void clearMessageNotifications() override;
    void clearMentionNotifications() override;
    void updateLastId(const QString &id) override;

private:
    ComBraskChirpdeskInterface *proxy;
};

}

#endif
