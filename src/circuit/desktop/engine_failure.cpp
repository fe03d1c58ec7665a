// The engine's errors turned into the desktop's three grades of failure.
#include "circuit/desktop/engine_failure.h"

#include "platform/fault_trap.h"
#include "shell/message_log.h"

namespace {

// Sorts engine errors by kind: range and cancelled ones are logged and return, the others end the
// program. Numerical faults are told apart by exact message text, so a reworded message falls
// through to InvalidOperation.
int FaultStatus(const std::string& message) {
    if (message == "Division by zero") return platform::DivisionByZero;
    if (message == "Overflow") return platform::FloatingOverflow;
    return platform::InvalidOperation;
}

}  // namespace

void ReportEngineError(const bliv::Error& error) {
    switch (error.kind()) {
        case bliv::ErrorKind::Range:
        case bliv::ErrorKind::Cancelled:
            WriteMessage("* " + error.message());
            return;
        // The cases from here on have no break; they rely on RunTimeExit and FatalError not
        // returning.
        case bliv::ErrorKind::Input:
            if (error.message() == "Invalid numerical format")
                platform::RunTimeExit(platform::InvalidNumericFormat);
            FatalError(error.message());
        case bliv::ErrorKind::Fatal:
            FatalError(error.message());
        case bliv::ErrorKind::Numerical:
            platform::RunTimeExit(FaultStatus(error.message()));
    }
}
