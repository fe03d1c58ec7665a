// Per-sample generators and standard variates.
#include "engine/sample_random.h"

#include <cmath>
#include <numbers>

namespace bliv {

namespace {

// The 53 high bits as a double in [0, 1).
double UnitInterval(std::mt19937_64& generator) {
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

}  // namespace

std::uint64_t SplitMix64(std::uint64_t x) {
    // Adding the constant first keeps 0 from mapping to 0, which the shifts and multiplications
    // alone would do. Each later step can be inverted, as the multipliers are odd.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

void StandardNormals(std::mt19937_64& generator, std::span<double> out) {
    for (std::size_t i = 0; i < out.size(); i += 2) {
        // u1 in (0, 1]: the logarithm stays finite.
        const double u1 = 1.0 - UnitInterval(generator);
        // A statement of its own, so that the order of the two draws is fixed.
        const double u2 = UnitInterval(generator);
        const double r = std::sqrt(-2.0 * std::log(u1));
        const double angle = 2.0 * std::numbers::pi * u2;
        out[i] = r * std::cos(angle);
        // With an odd length the last sine is dropped: three variates still take four draws.
        if (i + 1 < out.size()) out[i + 1] = r * std::sin(angle);
    }
}

void StandardUniforms(std::mt19937_64& generator, std::span<double> out) {
    // The width 2 sqrt 3 gives a variance of 12 / 12 = 1.
    for (double& u : out) u = std::numbers::sqrt3 * (2.0 * UnitInterval(generator) - 1.0);
}

}  // namespace bliv
