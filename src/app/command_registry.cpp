// The commands of the subsystems built into the program. Kept in its own file: only the
// program's start-up refers to it, so a test program linking the library does not pull in
// every subsystem.
#include "app/command_registry.h"

#include "analysis/desktop/analysis_commands.h"
#include "circuit/desktop/circuit_commands.h"
#include "polynomials/desktop/polynomial_commands.h"
#include "report/report_commands.h"
#include "responses/desktop/response_commands.h"
#include "shell/commands.h"

void RegisterAllCommands() {
    RegisterCircuitCommands();
    RegisterAnalysisCommands();
    RegisterPolynomialCommands();
    RegisterResponseCommands();
    RegisterTransientCommands();
    RegisterSensitivityCommands();
    RegisterNoiseCommands();
    RegisterReportCommands();
}
