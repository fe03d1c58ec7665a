// The desktop's one circuit.
#include "circuit/circuit_state.h"

CircuitState& CircuitSubsystem() {
    static CircuitState state;
    return state;
}

void ResetCircuitState() { CircuitSubsystem() = CircuitState{}; }
