// The "Read" command of the Netlist File form: reads the named netlist file into the
// program's circuit, lists it in the message log and prepares the dependent forms.
#pragma once

#include <string>

#include "circuit/circuit_model.h"

void ReadNetlist();

// Whether `path` names the file of the netlist last read: no file the program writes may
// replace it.
bool IsLoadedNetlist(const std::string& path);

// The MOSFET Parameters form as the parse step takes it.
MosfetOptions MosfetOptionsFromForm();
