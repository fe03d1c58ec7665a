// The desktop's one circuit.
#include "circuit/desktop/circuit_state.h"

#include "circuit/desktop/directory_window.h"

// Keeps one circuit, built on the first call, and clears it together with the directory listing.
CircuitState& CircuitSubsystem() {
    static CircuitState state;
    return state;
}

void ResetCircuitState() {
    CircuitSubsystem() = CircuitState{};
    CurrentDirectoryListing() = DirectoryListing{};
}
