// Python floats as the engine's extended reals. A float option goes through its shortest
// decimal text (the digits of repr) and the number reader of the form fields and the command
// line, so that fmax=3.3 here and --fmax 3.3 there are the same extended real, not the 64-bit
// neighbour of 3.3 widened.
#pragma once

#include <string>

#include "base/extended.h"

namespace bliv::python {

// The shortest text that reads back to the same double ("3.3", "1e-05", "-0").
std::string ShortestText(double value);

// The extended real that the command line reads from ShortestText(value). A value that has
// no such text (an infinity, a NaN) is widened as it is, for the engine's checks to refuse.
Extended DecimalOf(double value);

// The 64-bit real of that text as the command line reads it into a double option (a spread,
// a percentile): rounded once more from the extended real, as there.
inline double DecimalDoubleOf(double value) {
    return static_cast<double>(DecimalOf(value));
}

}  // namespace bliv::python
