// Python values to the engine's option values and engine results to numpy arrays. Every
// function here needs the GIL; a bad value raises ValueError naming the argument.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "decimal_options.h"
#include "engine/engine.h"

namespace bliv::python {

// An array that owns a copy of the values.
pybind11::array_t<double> ToArray(const std::vector<double>& values);
pybind11::array_t<std::complex<double>> ToArray(const std::vector<std::complex<double>>& values);
// Coefficients c_0..c_n of ascending powers as the array [c_n, ..., c_0] (numpy's order).
pybind11::array_t<double> Descending(const std::vector<double>& ascending);

// A scalar or a one-dimensional array-like of reals.
std::vector<double> RealsOf(const pybind11::object& values, const char* argument);

// The words of the forms' choices, in any case: "sample/hold" or "sh", "impulse", "none";
// "rad/s" or "rad", "Hz"; "statistic" or "deterministic".
SamplingMode SamplingOf(const std::string& name);
FrequencyUnit UnitOf(const std::string& unit);
Combination CombinationOf(const std::string& name);
// The word every interface prints for a sampling mode.
std::string SamplingName(SamplingMode mode);
// A clock's sampling frequency in Hz: positive and finite.
double ClockOf(double fs);

// An optional real option: read from its decimal text as the command line reads it, or the
// engine's default (an extended real that a Python float may not hold exactly) when None.
inline Extended ExtendedOr(const std::optional<double>& value, Extended fallback) {
    return value ? DecimalOf(*value) : fallback;
}

// The sweep fields that every frequency computation shares.
SweepOptions SweepOptionsOf(double fs, const std::string& sampling, const std::string& unit);

}  // namespace bliv::python
