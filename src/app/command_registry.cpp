// The commands of the subsystems built into the program. Kept in its own file: only the
// program's start-up refers to it, so a test program linking the library does not pull in
// every subsystem.
#include "shell/commands.h"

void RegisterAllCommands() {
    RegisterCircuitCommands();
    RegisterAnalysisCommands();
    RegisterPolynomialCommands();
    RegisterResponseCommands();
    RegisterTransientCommands();
    RegisterSensitivityCommands();
    RegisterReportCommands();
}
