/*
 * Declares the process's factory, which creates the account, feeds and UI adapters on their first
 * request and keeps them in its private object.
 */
#ifndef FBFACTORYMEEGO_H
#define FBFACTORYMEEGO_H

#include <QScopedPointer>

#include "fblink_export.h"
#include "fbplatformfactory.h"

namespace FbMeego {

class FbFactoryMeegoPrivate;

class FBLINK_EXPORT FbFactoryMeego : public FbPlatform::FbPlatformFactory
{
    Q_OBJECT

public:
    static FbFactoryMeego *getInstance();

    /* The constructor is public, and a factory made with it is separate from getInstance()'s, with
       adapters of its own. */
    FbFactoryMeego();
    ~FbFactoryMeego() override;

    FbPlatform::FbPlatformAccount *getAccountAdapter() override;
    FbPlatform::FbPlatformFeeds *getFeedsAdapter() override;
    FbPlatform::FbPlatformUi *getUiAdapter() override;

private:
    Q_DISABLE_COPY(FbFactoryMeego)
    Q_DECLARE_PRIVATE(FbFactoryMeego)
    QScopedPointer<FbFactoryMeegoPrivate> const d_ptr;
};

}

#endif
