// Order-fixed statistics of sampled values.
#include "engine/sample_statistics.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

namespace bliv {

namespace {

double CompensatedSum(std::span<const double> values) {
    double sum = 0, compensation = 0;
    for (const double v : values) {
        const double t = sum + v;
        // Recovers the low bits lost in t, taking them from the smaller operand. For sum = 1e16
        // and v = 1, t rounds to 1e16 and (sum - t) + v puts the lost 1 into compensation.
        compensation += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
    }
    return sum + compensation;
}

}  // namespace

SampleSummary Summarise(std::span<double> values, std::span<const double> levels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SampleSummary s;
    const std::size_t n = values.size();
    // Handled first because n is unsigned, so n - 1 would wrap round for an empty span.
    if (n == 0) {
        s.mean = s.standardDeviation = s.minimum = s.maximum = nan;
        s.percentiles.assign(levels.size(), nan);
        return s;
    }
    // Both sums must be taken before the sort below, since rounding depends on the order of the
    // values.
    s.mean = CompensatedSum(values) / static_cast<double>(n);
    double squares = 0, compensation = 0;  // the same compensation as the mean's
    for (const double v : values) {
        const double d = (v - s.mean) * (v - s.mean);
        const double t = squares + d;
        // Both terms are squares, so they are compared without fabs.
        compensation += squares >= d ? (squares - t) + d : (d - t) + squares;
        squares = t;
    }
    s.standardDeviation =
        n > 1 ? std::sqrt((squares + compensation) / static_cast<double>(n - 1)) : 0.0;

    // A total order, so that even a NaN cannot make the sort's result depend on its input order.
    std::sort(values.begin(), values.end(),
              [](double a, double b) { return std::strong_order(a, b) < 0; });
    s.minimum = values.front();
    s.maximum = values.back();
    for (const double level : levels) {
        // For five values and level 90 the rank is 4 * 90 / 100 = 3.6, so the result lies 0.6 of
        // the way from values[3] to values[4].
        const double rank = static_cast<double>(n - 1) * level / 100.0;
        const std::size_t below = std::min(static_cast<std::size_t>(rank), n - 1);
        // At level 100 below is already the last index, and the limit keeps above inside the span.
        const std::size_t above = std::min(below + 1, n - 1);
        const double fraction = rank - static_cast<double>(below);
        s.percentiles.push_back(values[below] + fraction * (values[above] - values[below]));
    }
    return s;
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
    // For 10 passed of 10 at z = 1.959964 the centre is about 0.861 and the half width about
    // 0.139, giving roughly 0.72 to 1.
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace bliv
