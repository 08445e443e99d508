#ifndef TWUIMEEGO_H
#define TWUIMEEGO_H

#include "twlink_export.h"
#include "twplatformui.h"

namespace TwMeego {

/*!
 * The Twitter views that other processes ask for on the session bus.
 *
 * The constructor claims seven well-known names, each serving one object with
 * one method; every call that arrives becomes one of the TwPlatformUi signals.
 * The first process to create the adapter owns the names; a later one skips
 * every name that is taken. Names are never given back.
 */
class TWLINK_EXPORT TwUiMeego : public TwPlatform::TwPlatformUi
{
    Q_OBJECT

public:
    TwUiMeego();
    ~TwUiMeego() override;
};

}

#endif
