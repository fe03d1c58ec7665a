// The bound check of an integer option, with the form's label and bounds in its message.
#pragma once

namespace bliv {

// Throws Error(Range, "\"label\" must be within lo..hi, not value") outside lo..hi.
void CheckRange(const char* label, long value, long lo, long hi);

}  // namespace bliv
