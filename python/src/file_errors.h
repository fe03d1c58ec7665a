// Files that cannot be read, as Python sees them: the engine's error for such a file becomes
// an exception that is also an OSError, with the errno of the reason.
#pragma once

#include <string>

#include "engine/engine.h"

namespace bliv::python {

// Whether the engine's error is the one of a file that could not be read ("File X not
// found", whatever the reason).
bool IsUnreadableFile(const Error& e);

// Why the file cannot be read, as an errno value: ENOENT for a missing file, EACCES, EISDIR,
// EFBIG for one beyond what a text file may hold.
int UnreadableErrno(const std::string& path);

}  // namespace bliv::python
