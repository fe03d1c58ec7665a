// The desktop's circuit: the netlist read last by the "Read" command.
#pragma once

#include "circuit/netlist.h"

struct CircuitState {
    Netlist netlist;
};

CircuitState& CircuitSubsystem();
void ResetCircuitState();

inline Netlist& Circuit() { return CircuitSubsystem().netlist; }
