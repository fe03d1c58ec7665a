// Statistics of one quantity over the samples, computed from the values in sample order so
// that the same values give the same bits, and the Wilson interval of a yield.
#pragma once

#include <span>
#include <vector>

namespace bliv {

struct SampleSummary {
    double mean = 0, standardDeviation = 0, minimum = 0, maximum = 0;
    std::vector<double> percentiles;  // one per level
};

// values in sample order; levels in percent. Sorts `values` in place (the percentiles need
// the order statistics). Compensated (Neumaier) sum for the mean, a second pass about the
// mean for the variance (n - 1; 0 for one value), percentiles interpolated linearly at rank
// (n - 1) p / 100. No values: every field NaN.
SampleSummary Summarise(std::span<double> values, std::span<const double> levels);

struct Interval {
    double lower = 0, upper = 0;
};

// The Wilson score interval of a proportion passed / total at z standard deviations
// (1.959964 for 95 %); NaN for no trials.
Interval WilsonInterval(long passed, long total, double z);

}  // namespace bliv
