// The whole content of a file read into memory.
#pragma once

#include <string>

namespace base {

// False when the file cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace base
