#include "fbplatformfeeds.h"

namespace FbPlatform {

// Out of line so that the virtual table and meta-object live in the library.
FbPlatformFeeds::FbPlatformFeeds(QObject *parent) : QObject(parent) {}

FbPlatformFeeds::~FbPlatformFeeds() = default;

}
