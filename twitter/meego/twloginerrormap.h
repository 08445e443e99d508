#ifndef TWLOGINERRORMAP_H
#define TWLOGINERRORMAP_H

#include "twloginerror.h"

namespace TwMeego {

/*!
 * The sign-in error for a sign-on daemon error type (SignOn::Error::type()):
 * the daemon's types with a meaning for the caller map one to one, every
 * other type (unknown error, group markers, anything newer) is Unknown.
 */
class TwLoginErrorMap
{
public:
    static TwLoginError::TwLoginError fromSignOnError(int type);
};

}

#endif
