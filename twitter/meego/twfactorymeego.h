/*
 * Declares the process's Twitter adapter factory. getInstance() returns one shared factory, which
 * creates each adapter on its first request and deletes all of them in its destructor.
 */
#ifndef TWFACTORYMEEGO_H
#define TWFACTORYMEEGO_H

#include <QScopedPointer>

#include "twlink_export.h"
#include "twplatformfactory.h"

namespace TwMeego {

class TwFactoryMeegoPrivate;

class TWLINK_EXPORT TwFactoryMeego : public TwPlatform::TwPlatformFactory
{
    Q_OBJECT

public:
    static TwFactoryMeego *getInstance();

    TwFactoryMeego();
    ~TwFactoryMeego() override;

    /* Each getter returns the same object on later calls; the factory keeps ownership, so callers
       never delete it. */
    TwPlatform::TwPlatformAccount *getAccountAdapter() override;
    TwPlatform::TwPlatformFeeds *getFeedsAdapter() override;
    TwPlatform::TwPlatformNotifications *getNotificationsAdapter() override;
    TwPlatform::TwPlatformUi *getUiAdapter() override;

private:
    Q_DISABLE_COPY(TwFactoryMeego)
    Q_DECLARE_PRIVATE(TwFactoryMeego)
    QScopedPointer<TwFactoryMeegoPrivate> const d_ptr;
};

}

#endif
