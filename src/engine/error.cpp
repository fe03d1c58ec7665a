// The engine's error type and its fault check.
#include <cfenv>

#include "engine/engine.h"
#include "engine/fault_check.h"

namespace bliv {

namespace {

// Builds the engine's errors, whose what() text carries the path and line in front while the bare
// message is kept apart, and turns raised floating-point flags into such errors.
std::string Located(const std::string& message, const std::string& path, int line) {
    if (path.empty()) return message;
    if (line <= 0) return path + ": " + message;
    return path + ":" + std::to_string(line) + ": " + message;
}

}  // namespace

Error::Error(ErrorKind kind, const std::string& message, std::string path, int line)
    : std::runtime_error(Located(message, path, line)),
      kind_(kind),
      message_(message),
      path_(std::move(path)),
      line_(line) {}

FaultCheck::FaultCheck() {
    // Saves the environment, clears the flags and turns traps off, so a fault sets a flag for
    // Throw to find.
    feholdexcept(&saved_);
}

FaultCheck::~FaultCheck() {
    // Puts the saved flags back; those raised in between are dropped, not merged.
    fesetenv(&saved_);
}

void FaultCheck::Throw(const std::string& path) const {
    const int raised = fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    // When several flags are up, only the first in this order is reported.
    if (raised & FE_DIVBYZERO) throw Error(ErrorKind::Numerical, "Division by zero", path);
    if (raised & FE_OVERFLOW) throw Error(ErrorKind::Numerical, "Overflow", path);
    if (raised & FE_INVALID) throw Error(ErrorKind::Numerical, "Invalid numerical operation", path);
}

}  // namespace bliv
