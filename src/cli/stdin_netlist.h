// "-" as the netlist: its text is read from standard input, and "<stdin>" stands for it in
// messages and in the output's description.
#pragma once

#include <string>

#include "engine/engine.h"

namespace cli {

constexpr const char* StandardInputPath = "-";
constexpr const char* StandardInputName = "<stdin>";

// The name that stands for the netlist in messages: the path as given, "<stdin>" for "-".
std::string NetlistName(const std::string& path);

// The whole of standard input read as a netlist; a read error is an input error.
bliv::Circuit ReadStandardInputCircuit(const bliv::ReadOptions& options);

}  // namespace cli
