#include "fbplatformaccount.h"

namespace FbPlatform {

// Out of line so that the virtual table and meta-object live in the library.
FbPlatformAccount::FbPlatformAccount(QObject *parent) : QObject(parent) {}

FbPlatformAccount::~FbPlatformAccount() = default;

}
