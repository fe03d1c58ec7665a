// Statistics of one quantity over the samples that do not depend on the order the samples
// come in: percentiles from the sorted values, and the Wilson interval of a yield.
#pragma once

#include <span>
#include <vector>

namespace bliv {

// The percentiles of `values` at `levels` (percent), interpolated linearly at rank
// (n - 1) p / 100. Sorts `values` in place, in a total order (a NaN cannot make the order
// depend on the input's). No values: every percentile NaN.
std::vector<double> Percentiles(std::span<double> values, std::span<const double> levels);

struct Interval {
    double lower = 0, upper = 0;
};

// The Wilson score interval of a proportion passed / total at z standard deviations
// (1.959964 for 95 %); NaN for no trials.
Interval WilsonInterval(long passed, long total, double z);

}  // namespace bliv
