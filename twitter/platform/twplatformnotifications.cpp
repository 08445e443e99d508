#include "twplatformnotifications.h"

namespace TwPlatform {

// Out of line so that the virtual table and meta-object live in the library.
TwPlatformNotifications::TwPlatformNotifications(QObject *parent) : QObject(parent) {}

TwPlatformNotifications::~TwPlatformNotifications() = default;

}
