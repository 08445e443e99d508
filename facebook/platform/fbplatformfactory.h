#ifndef FBPLATFORMFACTORY_H
#define FBPLATFORMFACTORY_H

#include <QObject>

#include "fblink_export.h"

namespace FbPlatform {

class FbPlatformAccount;
class FbPlatformFeeds;
class FbPlatformUi;

// The order of the virtual operations is part of the binary interface used by
// the control-panel applets: do not reorder.
class FBLINK_EXPORT FbPlatformFactory : public QObject
{
    Q_OBJECT

public:
    explicit FbPlatformFactory(QObject *parent);
    ~FbPlatformFactory() override;

    virtual FbPlatformAccount *getAccountAdapter() = 0;
    virtual FbPlatformFeeds *getFeedsAdapter() = 0;
    virtual FbPlatformUi *getUiAdapter() = 0;
};

}

#endif
