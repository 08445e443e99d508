#ifndef FBFACTORYMEEGO_H
#define FBFACTORYMEEGO_H

#include "fblink_export.h"
#include "fbplatformfactory.h"

namespace FbMeego {

/*!
 * The entry point of the Facebook library: one factory per process, handing
 * out each adapter, created on its first request. An adapter nobody asks for
 * is never created, so its side effects (opening the account store, claiming
 * bus names) never happen. The factory and its adapters live until the
 * process ends: nothing is ever deleted, so callers may hold an adapter for
 * as long as they run.
 *
 * \code
 * FbPlatform::FbPlatformAccount *account = FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter();
 * \endcode
 */
class FBLINK_EXPORT FbFactoryMeego : public FbPlatform::FbPlatformFactory
{
    Q_OBJECT

public:
    //! The process's factory, created on the first call.
    static FbFactoryMeego *getInstance();

    FbFactoryMeego();
    //! Leaves the adapters alone: callers may still hold them. The next getInstance() makes a fresh factory.
    ~FbFactoryMeego() override;

    FbPlatform::FbPlatformAccount *getAccountAdapter() override;
    FbPlatform::FbPlatformFeeds *getFeedsAdapter() override;
    FbPlatform::FbPlatformUi *getUiAdapter() override;

private:
    struct Adapters;
    Adapters *adapters;
    static FbFactoryMeego *instance;
};

}

#endif
