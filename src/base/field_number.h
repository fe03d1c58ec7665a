// The number syntax of real and integer fields: optional blanks, an optional sign, digits
// with an optional fraction and an optional exponent, nothing after.
#pragma once

#include <string>

#include "base/extended.h"

// 0 when text is a number within the 64-bit reals' range, which is then in value; otherwise
// the 1-based position of the first wrong character (value untouched).
int ParseNumber(const std::string& text, Extended& value);
