#include "fbplatformfactory.h"

namespace FbPlatform {

// Out of line so that the virtual table and meta-object live in the library.
FbPlatformFactory::FbPlatformFactory(QObject *parent) : QObject(parent) {}

FbPlatformFactory::~FbPlatformFactory() = default;

}
