// A result written to a file of its own, whole or not at all.
#pragma once

#include <string>

namespace cli {

// Writes text to a new file beside path and renames it over path once it is complete, so
// that a failure (a missing directory, a full disk) leaves path as it was and no part file.
// A failure is an input error naming the file and the system's reason.
void WriteWholeFile(const std::string& path, const std::string& text);

}  // namespace cli
