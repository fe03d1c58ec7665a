// The desktop's circuit: the netlist read last by the "Read" command.
#pragma once

#include "circuit/netlist.h"

struct CircuitState {
    Netlist netlist;
};

CircuitState& CircuitSubsystem();
void ResetCircuitState();  // the circuit and the Directory window's listing

inline Netlist& Circuit() {
    return CircuitSubsystem().netlist;
}
