// The desktop's one circuit.
#include "circuit/desktop/circuit_state.h"

CircuitState& CircuitSubsystem() {
    static CircuitState state;
    return state;
}

void ResetCircuitState() { CircuitSubsystem() = CircuitState{}; }
