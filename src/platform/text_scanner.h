// Reads numbers, characters and lines from a text held in memory, with the conventions of
// standard text-file input: numbers are blank-separated tokens, line ends are CR LF or LF.
// A malformed number is reported, not acted on: the caller decides how the program ends.
#pragma once

#include <string>

#include "platform/extended.h"

class TextScanner {
public:
    explicit TextScanner(std::string text);
    // Owned and filled in by the implementation.
};
