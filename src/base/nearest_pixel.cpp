// Rounding with the default mode of the floating-point unit.
#include "base/nearest_pixel.h"

int NearestPixel(Extended v) {
    // NaN and far-off values end well outside every canvas.
    if (!(v > -30000)) return -30000;
    if (v > 30000) return 30000;
    // The default rounding, half to even, as nearbyint gives it, without the library call
    // (which saves and restores the whole floating-point environment): adding 1.5 * 2^63
    // leaves no bits for a fraction, and taking it off again is exact. The whole number goes
    // to int through a double, exactly, sparing the truncating conversion its change of the
    // rounding mode.
    constexpr Extended Shift = 0x1.8p63L;
    return static_cast<int>(static_cast<double>((v + Shift) - Shift));
}
