#include "fbplatformui.h"

namespace FbPlatform {

// Out of line so that the virtual table and meta-object live in the library.
FbPlatformUi::FbPlatformUi(QObject *parent) : QObject(parent) {}

FbPlatformUi::~FbPlatformUi() = default;

}
