// Conversions between Python values and the engine's values.
#include "conversions.h"

#include <algorithm>
#include <cmath>

#include "arguments.h"
#include "field_args.h"

namespace py = pybind11;

namespace bliv::python {

// The array owns its memory, so it outlives the vector. An empty vector gives an array of length
// 0.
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

// Only reverses, without sorting, so the input must already be ascending: 1, 2, 5 becomes 5, 2, 1.
py::array_t<double> Descending(const std::vector<double>& ascending) {
    py::array_t<double> array(static_cast<py::ssize_t>(ascending.size()));
    std::reverse_copy(ascending.begin(), ascending.end(), array.mutable_data());
    return array;
}

// Accepts a scalar or a one-dimensional sequence and returns a copy: 2.5 gives one value, [] gives
// none.
std::vector<double> RealsOf(const py::object& values, const char* argument) {
    // Must come before the conversion to double, after which the imaginary parts are gone.
    RefuseComplex(values, argument);
    // c_style makes the values contiguous, which the pointer range below relies on; forcecast lets
    // other number types, such as integers, convert to double.
    py::array_t<double, py::array::c_style | py::array::forcecast> array;
    try {
        array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(values);
    } catch (const py::error_already_set&) {
        // A conversion that throws and one that returns no array end alike, in the TypeError
        // below.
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
    return ChoiceOf<SamplingMode>(fields::Sampling, name);
}

FrequencyUnit UnitOf(const std::string& unit) {
    return ChoiceOf<FrequencyUnit>(fields::Unit, unit);
}

// The inverse of SamplingOf, through the same field, fields::Sampling.
std::string SamplingName(SamplingMode mode) {
    return WordFor(fields::Sampling, mode);
}

double ClockOf(double fs) {
    // Written as !(fs > 0) because NaN fails every comparison: fs <= 0 would let it through.
    // Infinity needs the second test.
    if (!(fs > 0) || !std::isfinite(fs))
        throw py::value_error("fs must be a positive sampling frequency in Hz");
    return fs;
}

Combination CombinationOf(const std::string& name) {
    return ChoiceOf<Combination>(fields::Deviation, name);
}

SweepOptions SweepOptionsOf(double fs, const std::string& sampling, const std::string& unit) {
    SweepOptions options;
    // ClockOf runs first, so DecimalOf gets only a positive finite number. The arguments are
    // checked in the order fs, sampling, unit, and the first bad one is reported.
    options.samplingFrequencyHz = DecimalOf(ClockOf(fs));
    options.sampling = SamplingOf(sampling);
    options.unit = UnitOf(unit);
    return options;
}

}  // namespace bliv::python
