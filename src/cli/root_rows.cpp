// Polar form and s-plane figures of a root.
#include "cli/root_rows.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace cli {

RootFigures FiguresOf(std::complex<double> w, int phases, double samplingFrequencyHz) {
    RootFigures f;
    f.magnitude = std::abs(w);
    f.angleDegrees = std::arg(w) * 180 / std::numbers::pi;
    std::complex<double> z = 1;  // by products: a real w keeps a real z
    for (int i = 0; i < phases; ++i) z *= w;
    f.unitDistance = 1 - std::abs(z);
    if (z == 0.0) {
        f.f0Hz = f.q = std::numeric_limits<double>::quiet_NaN();
        return f;
    }
    const std::complex<double> s = samplingFrequencyHz * std::log(z);
    f.f0Hz = std::abs(s) / (2 * std::numbers::pi);
    if (s == 0.0)
        f.q = std::numeric_limits<double>::quiet_NaN();  // z = 1: no resonance to speak of
    else
        f.q =
            s.real() == 0 ? std::numeric_limits<double>::infinity() : std::abs(s) / (-2 * s.real());
    return f;
}

}  // namespace cli
