// The repr of the results: what they hold at a glance (sizes, ranges, the settings that
// decide them), numbers with six significant digits.
#pragma once

#include <string>
#include <vector>

#include "results.h"

namespace bliv::python {

// "%.6g" of a value.
std::string Brief(double value);
// "lo..hi" of the finite values, "-" when there are none.
std::string Span(const std::vector<double>& values);
std::string Span(const pybind11::array_t<double>& values);

std::string ReprOf(const FrequencyResponse& f);
std::string ReprOf(const Sensitivities& s);
std::string ReprOf(const Spectrum& s);
std::string ReprOf(const Transient& t);
// An expression that builds the same options again.
std::string ReprOf(const MosfetOptions& m);

}  // namespace bliv::python
