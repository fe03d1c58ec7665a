// Python arguments checked before they reach the engine: texts and paths that C++ can hold,
// and reals as the command line's number syntax takes them (finite numbers only). Every
// function here needs the GIL; a wrong type raises TypeError, a wrong value ValueError, both
// naming the argument.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace bliv::python {

// A str as UTF-8: a lone surrogate, which UTF-8 cannot hold, is a ValueError.
std::string TextOf(pybind11::handle value, const char* argument);
// A path (str, bytes or os.PathLike) as the file system spells it (os.fsencode), so that a
// name the file system gave in any encoding is found again; an embedded NUL is a ValueError.
std::string PathOf(pybind11::handle value, const char* argument);
// Whether a str holds a line end: netlist text rather than a file's path.
bool HasLineEnd(pybind11::handle value);

// The value, refused when it is NaN or infinite.
double Finite(double value, const char* argument);
std::optional<double> Finite(const std::optional<double>& value, const char* argument);
// "Variability": a finite number of at least 0.
std::optional<double> Variability(const std::optional<double>& value);

// Complex numbers are not reals: numpy would drop their imaginary parts with a warning only.
void RefuseComplex(pybind11::handle values, const char* argument);
// Signal pairs with finite times and values.
void CheckSignal(const std::vector<SignalPoint>& points);

}  // namespace bliv::python
