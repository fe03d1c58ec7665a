// The bound checks of integer options, with the field's label and bounds in their message.
#pragma once

#include <string>

#include "base/form_fields.h"

namespace bliv {

// Throws Error(Range, "\"label\" must be within lo..hi, not value") outside lo..hi.
void CheckRange(std::string_view label, long value, long lo, long hi);
// The same within the field's lower bound and the engine's bound of it.
void CheckField(const FieldSpec& field, long value);
// Throws Error(Range, problem) when the problem is not empty.
void ThrowProblem(const std::string& problem);

}  // namespace bliv
