// Polar form and s-plane figures of a root.
#include "cli/root_rows.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace cli {

RootFigures FiguresOf(std::complex<double> w, int phases, double samplingFrequencyHz,
                      double tolerance) {
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    RootFigures f;
    f.magnitude = std::abs(w);
    f.angleDegrees = std::arg(w) * 180 / std::numbers::pi;
    std::complex<double> z = 1;  // by products: a real w keeps a real z
    for (int i = 0; i < phases; ++i) z *= w;
    f.unitDistance = 1 - std::abs(z);
    const double zTolerance = phases * tolerance;
    // At 0 and at z = 1 (no resonance to speak of) there is no frequency and no Q.
    if (z == 0.0 || std::abs(z - 1.0) <= zTolerance) {
        f.f0Hz = f.q = None;
        return f;
    }
    const std::complex<double> s = samplingFrequencyHz * std::log(z);
    f.f0Hz = std::abs(s) / (2 * std::numbers::pi);
    f.q = std::fabs(f.unitDistance) <= zTolerance ? None : std::abs(s) / (-2 * s.real());
    return f;
}

}  // namespace cli
