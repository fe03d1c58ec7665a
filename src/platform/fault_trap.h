// The run-time error exit: traps arithmetic faults, stack and heap exhaustion and the user
// break, and ends the program with a one-line message on standard output and its status.
#pragma once

#include <functional>

namespace platform {

enum ExitStatus : int {
    GraphicsNotInitialised = 1,
    InvalidNumericFormat = 106,
    DivisionByZero = 200,
    StackOverflow = 202,
    HeapOverflow = 203,
    FloatingOverflow = 205,
    InvalidOperation = 207,
    UserBreak = 255,
};

// Installs the traps and the exit routine; first thing at start-up.
void InstallExitRoutine();
// Runs before the exit message at every end of the program (quit, fatal error, fault).
void AddExitHook(std::function<void()> hook);
// Ends the program through the exit routine with the given status.
[[noreturn]] void RunTimeExit(int status);
// The message the exit routine writes for a status.
const char* ExitMessage(int status);  // "Error # " statuses are formatted by the routine

// Third-party code (window system, image writer, C formatting) runs inside this scope so
// that only the program's own arithmetic can fault.
class MaskedFaults {
public:
    MaskedFaults();
    ~MaskedFaults();
    MaskedFaults(const MaskedFaults&) = delete;
    MaskedFaults& operator=(const MaskedFaults&) = delete;

private:
    int saved_;
};

}  // namespace platform
