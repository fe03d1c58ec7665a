// info: the netlist as the desktop reads it.
#include "analysis/settling_analysis.h"
#include "cli/commands.h"
#include "cli/option_groups.h"
#include "cli/pipeline.h"

namespace cli {

namespace {

// The per-phase modes of the phase networks, as "Analyze" finds them in finite mode.
void AddSettlingRows(Table& counts, const bliv::Circuit& circuit,
                     const bliv::SettlingOptions& options) {
    // Only the switch resistance and the sampling frequency come from the options; finite is set
    // here because RunInfo calls this for finite settling alone.
    SettlingParameters parameters;
    parameters.finite = true;
    parameters.switchOnResistance = options.switchOnResistance;
    parameters.samplingFrequencyHz = options.samplingFrequencyHz;
    // An empty text means the parameters are usable. The check comes before the system is built,
    // so a bad value ends as a Range error.
    const std::string problem = SettlingParameterProblem(parameters);
    if (!problem.empty()) throw bliv::Error(bliv::ErrorKind::Range, problem);
    const SettlingSystem system = BuildSettlingSystem(circuit.netlist(), parameters);
    // 0 stands for no singular phase, any other value is the phase the message names. Throwing
    // before the first push_back leaves counts as it was.
    if (system.singularPhase != 0)
        throw bliv::Error(bliv::ErrorKind::Fatal,
                          FailureText(AnalysisFailure::PhaseNetworkSingular, system.singularPhase));
    counts.rows.push_back({"settling_degree", system.degree});
    // An entry with phase 2 gives settling_finite_modes_phase_2, settling_conserved_phase_2 and
    // tau_max_phase_2. The help of info spells out these names, so the two change together.
    for (const PhaseModes& m : system.phases) {
        const std::string k = std::to_string(m.phase);
        counts.rows.push_back({"settling_finite_modes_phase_" + k, m.finite});
        counts.rows.push_back({"settling_conserved_phase_" + k, m.conserved});
        counts.rows.push_back({"tau_max_phase_" + k, m.tauMax});
    }
}

}  // namespace

Document RunInfo(const Arguments& args) {
    const bliv::Circuit circuit = LoadCircuit(args);
    const bliv::CircuitCounts c = circuit.counts();
    Document document;
    // This branch returns before the settling options are read, so --settling finite adds nothing
    // to the elements table.
    if (args.Has("elements")) {
        Describe(document, circuit, nullptr);
        const Netlist& netlist = circuit.netlist();
        Table elements{"elements", {"index", "name", "value"}, {}};
        // Elements are numbered from 1, so elementCount is itself a valid index.
        for (int e = 1; e <= netlist.elementCount; ++e)
            elements.rows.push_back({e, netlist.elements[e].name, netlist.elements[e].value});
        document.tables.push_back(std::move(elements));
        return document;
    }
    document.text = circuit.listing();
    // ToCsv then writes the listing ahead of the counts, and drops it under Comments::Left because
    // the document has a table.
    document.textInCsv = true;
    Table counts{"counts", {"quantity", "value"}, {}};
    counts.rows = {
        {"nodes", c.nodes},
        {"phases", c.phases},
        {"variables", c.variables},
        {"equations", c.equations},
        {"elements", c.elements},
        {"charge_rows", c.chargeRows},
        {"complexity_order", c.complexityOrder},
        {"introduced_roots", c.introducedRoots},
        {"introduced_line", circuit.introducedLine()},
    };
    const bliv::SettlingOptions settling = SettlingOptionsOf(args);
    // The settling rows have to be added before counts is moved into the document.
    if (settling.finite) AddSettlingRows(counts, circuit, settling);
    document.tables.push_back(std::move(counts));
    return document;
}

}  // namespace cli
