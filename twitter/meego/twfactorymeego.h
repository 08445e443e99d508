#ifndef TWFACTORYMEEGO_H
#define TWFACTORYMEEGO_H

#include "twlink_export.h"
#include "twplatformfactory.h"

namespace TwMeego {

/*!
 * The entry point of the Twitter library: one factory per process, handing
 * out each adapter, created on its first request and owned by the factory.
 * An adapter nobody asks for is never created, so its side effects (opening
 * the account store, claiming bus names) never happen.
 *
 * \code
 * TwPlatform::TwPlatformAccount *account = TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter();
 * \endcode
 */
class TWLINK_EXPORT TwFactoryMeego : public TwPlatform::TwPlatformFactory
{
    Q_OBJECT

public:
    //! The process's factory, created on the first call.
    static TwFactoryMeego *getInstance();

    TwFactoryMeego();
    //! Deletes the adapters; the next getInstance() makes a fresh factory.
    ~TwFactoryMeego() override;

    TwPlatform::TwPlatformAccount *getAccountAdapter() override;
    TwPlatform::TwPlatformFeeds *getFeedsAdapter() override;
    TwPlatform::TwPlatformNotifications *getNotificationsAdapter() override;
    TwPlatform::TwPlatformUi *getUiAdapter() override;

private:
    struct Adapters;
    Adapters *adapters;
    static TwFactoryMeego *instance;
};

}

#endif
