// Conversions between Python values and the engine's values.
#include "conversions.h"

#include <algorithm>
#include <cmath>

#include "arguments.h"

namespace py = pybind11;

namespace bliv::python {

py::array_t<double> ToArray(const std::vector<double>& values) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

py::array_t<std::complex<double>> ToArray(const std::vector<std::complex<double>>& values) {
    py::array_t<std::complex<double>> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

py::array_t<double> Descending(const std::vector<double>& ascending) {
    py::array_t<double> array(static_cast<py::ssize_t>(ascending.size()));
    std::reverse_copy(ascending.begin(), ascending.end(), array.mutable_data());
    return array;
}

std::vector<double> RealsOf(const py::object& values, const char* argument) {
    RefuseComplex(values, argument);
    py::array_t<double, py::array::c_style | py::array::forcecast> array;
    try {
        array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(values);
    } catch (const py::error_already_set&) {
        array = {};
    }
    if (!array) throw py::type_error(std::string(argument) + " must be real numbers");
    if (array.ndim() > 1)
        throw py::value_error(std::string(argument) +
                              " must be a scalar or a one-dimensional "
                              "array, not " +
                              std::to_string(array.ndim()) + "-dimensional");
    const double* data = array.data();
    std::vector<double> result(data, data + array.size());
    for (double v : result)
        if (!std::isfinite(v)) throw py::value_error(std::string(argument) + " must be finite");
    return result;
}

SamplingMode SamplingOf(const std::string& name) {
    if (name == "sh") return SamplingMode::SampleHold;
    if (name == "impulse") return SamplingMode::Impulse;
    if (name == "none") return SamplingMode::None;
    throw py::value_error("sampling must be 'sh', 'impulse' or 'none', not '" + name + "'");
}

bool HertzOf(const std::string& unit) {
    if (unit == "hz") return true;
    if (unit == "rad/s") return false;
    throw py::value_error("unit must be 'hz' or 'rad/s', not '" + unit + "'");
}

Combination CombinationOf(const std::string& name) {
    if (name == "statistic") return Combination::Statistic;
    if (name == "deterministic") return Combination::Deterministic;
    throw py::value_error("combination must be 'statistic' or 'deterministic', not '" + name + "'");
}

SweepOptions SweepOptionsOf(double fs, const std::string& sampling, const std::string& unit) {
    if (!(fs > 0) || !std::isfinite(fs))
        throw py::value_error("fs must be a positive sampling frequency in Hz");
    SweepOptions options;
    options.samplingFrequencyHz = fs;
    options.sampling = SamplingOf(sampling);
    options.hertz = HertzOf(unit);
    return options;
}

}  // namespace bliv::python
