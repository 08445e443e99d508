/*
 * Declares the UI adapter, which adds no methods: constructing it serves the entry names, and
 * incoming calls become FbPlatformUi signals.
 */
#ifndef FBUIMEEGO_H
#define FBUIMEEGO_H

#include <QScopedPointer>

#include "fblink_export.h"
#include "fbplatformui.h"

namespace FbMeego {

class FbUiMeegoPrivate;

class FBLINK_EXPORT FbUiMeego : public FbPlatform::FbPlatformUi
{
    Q_OBJECT

public:
    FbUiMeego();
    ~FbUiMeego() override;

private:
    Q_DISABLE_COPY(FbUiMeego)
    Q_DECLARE_PRIVATE(FbUiMeego)
    QScopedPointer<FbUiMeegoPrivate> const d_ptr;
};

}

#endif
