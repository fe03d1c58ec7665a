// The "Read" command of the Netlist File form: reads the named netlist file into the
// program's circuit, lists it in the message log and prepares the dependent forms.
#pragma once

#include "circuit/circuit_model.h"

void ReadNetlist();

// The MOSFET Parameters form as the parse step takes it.
MosfetOptions MosfetOptionsFromForm();
