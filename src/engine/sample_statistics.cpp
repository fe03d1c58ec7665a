// Order-free statistics of sampled values.
#include "engine/sample_statistics.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

namespace bliv {

// Summarises samples independently of their order: Percentiles sorts the caller's values and
// interpolates between neighbours, WilsonInterval needs just two counts, and both answer NaN when
// there is no data.
std::vector<double> Percentiles(std::span<double> values, std::span<const double> levels) {
    const std::size_t n = values.size();
    if (n == 0) return std::vector<double>(levels.size(), std::numeric_limits<double>::quiet_NaN());
    std::sort(values.begin(), values.end(),
              [](double a, double b) { return std::strong_order(a, b) < 0; });
    std::vector<double> percentiles;
    for (const double level : levels) {
        // With n = 5 and level 90 the rank is 3.6: below = 3, above = 4, and the result lies 0.6
        // of the way between them. Levels must not be negative, since the rank is converted to an
        // unsigned index.
        const double rank = static_cast<double>(n - 1) * level / 100.0;
        const std::size_t below = std::min(static_cast<std::size_t>(rank), n - 1);
        const std::size_t above = std::min(below + 1, n - 1);
        const double fraction = rank - static_cast<double>(below);
        percentiles.push_back(values[below] + fraction * (values[above] - values[below]));
    }
    return percentiles;
}

Interval WilsonInterval(long passed, long total, double z) {
    if (total <= 0) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    const double n = static_cast<double>(total);
    const double p = static_cast<double>(passed) / n;
    const double z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    // The clamps absorb rounding at the ends: 10 passed of 10 at z = 1.96 gives centre 0.861 and
    // half 0.139, hence about 0.72 to 1.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace bliv
