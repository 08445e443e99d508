#include "signinrun.h"
