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
    DiskWriteError = 101,  // a file could not be written completely ("Error # 101")
    GeneralFault = 216,    // a wild memory access or an illegal instruction ("Error # 216")
    UserBreak = 255,
};

// Installs the traps and the exit routine; first thing at start-up.
void InstallExitRoutine();
// Runs before the exit message at every end of the program (quit, fatal error, fault), in
// the order added, each once. Opening a window adds EnterTextMode.
void AddExitHook(std::function<void()> hook);
// Called by a hook that fails at an orderly end: the program then ends with this status (and
// its message) instead of 0. A fault's status stays as it is.
void FailOrderlyEnd(int status);
// Ends the program through the exit routine with the given status (0: a quiet normal end).
[[noreturn]] void RunTimeExit(int status);
// The message the exit routine writes for a status; nullptr for the statuses that the
// routine writes as "Error # " and the number.
const char* ExitMessage(int status);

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
