// Python floats read as the command line reads their decimal text.
#include "decimal_options.h"

#include <charconv>
#include <cmath>

#include "base/field_number.h"

namespace bliv::python {

std::string ShortestText(double value) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

Extended DecimalOf(double value) {
    if (!std::isfinite(value)) return static_cast<Extended>(value);
    Extended read = 0;
    // Every finite double's shortest text is within the reader's syntax and range.
    if (ParseNumber(ShortestText(value), read) != 0) return static_cast<Extended>(value);
    return read;
}

}  // namespace bliv::python
