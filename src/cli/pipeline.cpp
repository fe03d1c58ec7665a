// The netlist, its analysis and the chosen network function from the options.
#include "cli/pipeline.h"

#include "cli/option_groups.h"
#include "cli/stdin_netlist.h"

namespace cli {

// Turns the command line into the objects a subcommand works on, each step feeding the next:
// LoadCircuit resolves the path and reads the circuit, AnalyseCircuit analyses it, and TransferOf
// picks a network function out of that analysis. Every step converts its own options from the same
// Arguments, so the numerator options are read only once the analysis is done.
std::string NetlistPath(const Arguments& args) {
    if (args.positional().empty()) throw UsageError("no netlist given");
    if (args.positional().size() > 1)
        throw UsageError("one netlist only, not also " + args.positional()[1]);
    return args.positional().front();
}

bliv::Circuit LoadCircuit(const Arguments& args) {
    const bliv::ReadOptions options = ReadOptionsOf(args);
    const std::string path = NetlistPath(args);
    if (path == StandardInputPath) return ReadStandardInputCircuit(options);
    return bliv::ReadCircuit(path, options);
}

bliv::Analysis AnalyseCircuit(const bliv::Circuit& circuit, const Arguments& args) {
    return bliv::Analyse(circuit, AnalysisOptionsOf(args));
}

bliv::TransferFunction TransferOf(const bliv::Analysis& analysis, const Arguments& args) {
    return analysis.Transfer(NumeratorOptionsOf(args));
}

void Describe(Document& document, const bliv::Circuit& circuit,
              const bliv::TransferFunction* transfer) {
    document.about.emplace_back("netlist", circuit.path());
    document.about.emplace_back("phases", circuit.counts().phases);
    // A null transfer is allowed and just leaves the function entry out.
    if (transfer != nullptr) document.about.emplace_back("function", transfer->label() + "/D");
}

}  // namespace cli
