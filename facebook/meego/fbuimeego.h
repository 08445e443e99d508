#ifndef FBUIMEEGO_H
#define FBUIMEEGO_H

#include "fblink_export.h"
#include "fbplatformui.h"

namespace FbMeego {

/*!
 * The Facebook views that other processes ask for on the session bus.
 *
 * The constructor claims four well-known names, each serving one object with
 * one method; every call that arrives becomes one of the FbPlatformUi signals.
 * The first process to create the adapter owns the names; a later one skips
 * every name that is taken. Names are never given back. The names and objects
 * live on a session-bus connection of the library's own, so they never clash
 * with objects of the same paths that the process serves elsewhere.
 */
class FBLINK_EXPORT FbUiMeego : public FbPlatform::FbPlatformUi
{
    Q_OBJECT

public:
    FbUiMeego();
    ~FbUiMeego() override;
};

}

#endif
