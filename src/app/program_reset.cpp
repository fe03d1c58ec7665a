// One reset per subsystem, in the order the subsystems stand.
#include "app/program_reset.h"

#include "circuit/desktop/circuit_state.h"
#include "polynomials/desktop/polynomial_state.h"
#include "report/report_state.h"
#include "responses/desktop/response_state.h"
#include "shell/program.h"

void ResetProgramState() {
    ResetShellState();
    ResetCircuitState();
    ResetPolynomialState();
    ResetResponseState();
    ResetReportState();
}
