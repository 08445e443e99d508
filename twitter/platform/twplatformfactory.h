#ifndef TWPLATFORMFACTORY_H
#define TWPLATFORMFACTORY_H

#include <QObject>

#include "twlink_export.h"

namespace TwPlatform {

class TwPlatformAccount;
class TwPlatformFeeds;
class TwPlatformNotifications;
class TwPlatformUi;

// The order of the virtual operations is part of the binary interface used by
// the control-panel applets: do not reorder.
class TWLINK_EXPORT TwPlatformFactory : public QObject
{
    Q_OBJECT

public:
    explicit TwPlatformFactory(QObject *parent);
    ~TwPlatformFactory() override;

    virtual TwPlatformAccount *getAccountAdapter() = 0;
    virtual TwPlatformFeeds *getFeedsAdapter() = 0;
    virtual TwPlatformNotifications *getNotificationsAdapter() = 0;
    virtual TwPlatformUi *getUiAdapter() = 0;
};

}

#endif
