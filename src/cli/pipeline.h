// The steps every subcommand shares: the netlist read, its analysis and the network function
// chosen by the numerator options.
#pragma once

#include <string>

#include "cli/arguments.h"
#include "cli/document.h"
#include "engine/engine.h"

namespace cli {

// The one positional argument ("-": standard input).
std::string NetlistPath(const Arguments& args);
bliv::Circuit LoadCircuit(const Arguments& args);
bliv::Analysis AnalyseCircuit(const bliv::Circuit& circuit, const Arguments& args);
bliv::TransferFunction TransferOf(const bliv::Analysis& analysis, const Arguments& args);

// The netlist and the function's label at the head of a document.
void Describe(Document& document, const bliv::Circuit& circuit,
              const bliv::TransferFunction* transfer);

}  // namespace cli
