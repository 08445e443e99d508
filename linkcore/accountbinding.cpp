#include "accountbinding.h"
