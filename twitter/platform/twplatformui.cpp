#include "twplatformui.h"

namespace TwPlatform {

// Out of line so that the virtual table and meta-object live in the library.
TwPlatformUi::TwPlatformUi(QObject *parent) : QObject(parent) {}

TwPlatformUi::~TwPlatformUi() = default;

}
