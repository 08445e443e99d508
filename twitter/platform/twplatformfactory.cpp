#include "twplatformfactory.h"

namespace TwPlatform {

// Out of line so that the virtual table and meta-object live in the library.
TwPlatformFactory::TwPlatformFactory(QObject *parent) : QObject(parent) {}

TwPlatformFactory::~TwPlatformFactory() = default;

}
