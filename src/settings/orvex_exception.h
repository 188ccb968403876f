// The exception base lives with the utilities; this name stays for the code
// that includes it from here.
#pragma once

#include "util/orvex_exception.h"
