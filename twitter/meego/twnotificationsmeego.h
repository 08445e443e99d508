/*
 * Each override starts the client daemon, then forwards its one call through the daemon proxy kept
 * in the private part, without waiting for a reply.
 */
#ifndef TWNOTIFICATIONSMEEGO_H
#define TWNOTIFICATIONSMEEGO_H

#include <QScopedPointer>
#include <QString>

#include "twlink_export.h"
#include "twplatformnotifications.h"

namespace TwMeego {

class TwNotificationsMeegoPrivate;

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
    /* The private part holds only that proxy, a child of this adapter. */
    Q_DISABLE_COPY(TwNotificationsMeego)
    Q_DECLARE_PRIVATE(TwNotificationsMeego)
    QScopedPointer<TwNotificationsMeegoPrivate> const d_ptr;
};

}

#endif
