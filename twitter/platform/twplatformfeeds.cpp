#include "twplatformfeeds.h"

namespace TwPlatform {

// Out of line so that the virtual table and meta-object live in the library.
TwPlatformFeeds::TwPlatformFeeds(QObject *parent) : QObject(parent) {}

TwPlatformFeeds::~TwPlatformFeeds() = default;

}
