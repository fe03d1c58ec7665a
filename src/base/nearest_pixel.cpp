// Rounding with the default mode of the floating-point unit.
#include "base/nearest_pixel.h"

#include <cmath>

int NearestPixel(Extended v) {
    // NaN and far-off values end well outside every canvas.
    if (!(v > -30000)) return -30000;
    if (v > 30000) return 30000;
    return static_cast<int>(std::nearbyint(v));  // the default rounding: half to even
}
