// The checks of Python arguments that the signatures alone do not make.
#include "arguments.h"

#include <Python.h>
#include <pybind11/numpy.h>

#include <cmath>
#include <cstdio>

namespace py = pybind11;

namespace bliv::python {

namespace {

// The interpreter's own record of the type's name, used in the messages of TextOf and PathOf.
std::string TypeName(py::handle value) {
    return Py_TYPE(value.ptr())->tp_name;
}

// Seventeen significant digits tell any two doubles apart, so a message shows exactly the value
// refused: 0.1 prints as 0.10000000000000001. The longest such text is about 24 characters and
// fits the buffer.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

std::string TextOf(py::handle value, const char* argument) {
    if (!PyUnicode_Check(value.ptr()))
        throw py::type_error(std::string(argument) + " must be a str, not " + TypeName(value));
    Py_ssize_t size = 0;
    // The UTF-8 bytes belong to the str object, so the return copies them. The copy uses size
    // rather than a terminator, which keeps any NUL inside the text.
    const char* utf8 = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
    if (utf8 == nullptr) {
        // The encoder has left its own exception pending. It must be cleared before the C API
        // calls below and before another exception is raised in its place.
        PyErr_Clear();
        // The first character that UTF-8 cannot hold.
        const Py_ssize_t length = PyUnicode_GetLength(value.ptr());
        Py_ssize_t at = 0;
        while (at < length) {
            const Py_UCS4 c = PyUnicode_ReadChar(value.ptr(), at);
            if (c >= 0xD800 && c <= 0xDFFF) break;
            ++at;
        }
        throw py::value_error(std::string(argument) +
                              " holds a lone surrogate, which is not text, at index " +
                              std::to_string(at));
    }
    return std::string(utf8, static_cast<std::size_t>(size));
}

std::string PathOf(py::handle value, const char* argument) {
    py::object bytes;
    try {
        bytes = py::module_::import("os").attr("fsencode")(value);
    } catch (py::error_already_set& e) {
        // Only a wrong type is reworded to name the argument; another failure of fsencode keeps
        // its own exception.
        if (e.matches(PyExc_TypeError))
            throw py::type_error(std::string(argument) +
                                 " must be a path (str, bytes or os.PathLike), not " +
                                 TypeName(value));
        throw;
    }
    std::string path = bytes.cast<std::string>();
    // C file functions stop at the first NUL, so "a\0b" would open "a".
    if (path.find('\0') != std::string::npos)
        throw py::value_error(std::string(argument) + " holds a NUL character, which no path has");
    return path;
}

bool HasLineEnd(py::handle value) {
    // The type test comes first because the search needs a str. Not found is -1 and an error -2,
    // so both mean false.
    return PyUnicode_Check(value.ptr()) &&
           PyUnicode_FindChar(value.ptr(), '\n', 0, PyUnicode_GetLength(value.ptr()), 1) >= 0;
}

double Finite(double value, const char* argument) {
    if (!std::isfinite(value))
        throw py::value_error(std::string(argument) + " must be a finite number, not " +
                              Number(value));
    return value;
}

std::optional<double> Finite(const std::optional<double>& value, const char* argument) {
    if (value) Finite(*value, argument);
    return value;
}

std::optional<double> Variability(const std::optional<double>& value) {
    // An absent value passes and 0 is accepted. NaN and infinity fail the first test, negative
    // numbers the second.
    if (value && !(std::isfinite(*value) && *value >= 0))
        throw py::value_error("variability must be a number of at least 0, not " + Number(*value));
    return value;
}

void RefuseComplex(py::handle values, const char* argument) {
    bool complex = PyComplex_Check(values.ptr());
    if (!complex) {
        // A list such as [1, 2j] shows its complex type only once it is an array. When no array
        // can be made, nothing is refused here and RealsOf reports the type.
        const py::array array = py::array::ensure(values);
        complex = array && array.dtype().kind() == 'c';
    }
    if (complex)
        throw py::type_error(std::string(argument) + " must be real numbers, not complex ones");
}

void CheckSignal(const std::vector<SignalPoint>& points) {
    // Stops at the first bad pair and names it by its index, counted from 0.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!std::isfinite(static_cast<double>(points[i].timeSeconds)) ||
            !std::isfinite(static_cast<double>(points[i].value)))
            throw py::value_error("signal must hold finite numbers: pair " + std::to_string(i) +
                                  " is (" + Number(static_cast<double>(points[i].timeSeconds)) +
                                  ", " + Number(static_cast<double>(points[i].value)) + ")");
}

}  // namespace bliv::python
