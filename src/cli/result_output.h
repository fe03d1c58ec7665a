// Where bliv-cli's result goes: standard output, or with -o/--output a file written whole (a
// temporary file beside it, renamed over it once complete, so a failure leaves no partial
// file). Every write and the final close are checked: a full disk is a failure to report,
// not a result cut short.
#pragma once

#include <string>

#include "cli/option_groups.h"

namespace cli {

extern const OptionGroup OutputGroup;  // -o/--output

// The text into the file `path`, or onto standard output (then closed) when path is null;
// false with the reason ("No space left on device", "is a directory", ...).
bool WriteResult(const std::string& text, const std::string* path, std::string& error);

// A message's text as standard error shows it: a NUL byte as \0, so that nothing after it is
// lost.
std::string Shown(const std::string& text);

}  // namespace cli
