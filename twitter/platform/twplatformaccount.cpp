#include "twplatformaccount.h"

namespace TwPlatform {

// Out of line so that the virtual table and meta-object live in the library.
TwPlatformAccount::TwPlatformAccount(QObject *parent) : QObject(parent) {}

TwPlatformAccount::~TwPlatformAccount() = default;

}
