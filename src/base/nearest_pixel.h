// Rounding to the nearest integer the way pixel coordinates are rounded.
#pragma once

#include "base/extended.h"

// Nearest integer, a half going to the even neighbour; saturates at +-30000 (well outside
// every canvas) instead of overflowing, NaN included.
int NearestPixel(Extended v);
