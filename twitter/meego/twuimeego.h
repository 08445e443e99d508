/*
 * Declares the UI adapter whose constructor claims the free entry names on the session bus and
 * relays each incoming call as a TwPlatformUi signal.
 */
#ifndef TWUIMEEGO_H
#define TWUIMEEGO_H

#include <QScopedPointer>

#include "twlink_export.h"
#include "twplatformui.h"

namespace TwMeego {

class TwUiMeegoPrivate;

class TWLINK_EXPORT TwUiMeego : public TwPlatform::TwPlatformUi
{
    Q_OBJECT

public:
    TwUiMeego();
    ~TwUiMeego() override;

private:
    Q_DISABLE_COPY(TwUiMeego)
    Q_DECLARE_PRIVATE(TwUiMeego)
    QScopedPointer<TwUiMeegoPrivate> const d_ptr;
};

}

#endif
