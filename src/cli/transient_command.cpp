// transient: the output node's response in time.
#include "cli/commands.h"
#include "cli/option_groups.h"
#include "cli/pipeline.h"

namespace cli {

namespace {

// Runs the transient command as one chain: options, circuit, analysis, transfer function, time
// response. The outcome becomes a document whose header entries describe the run and whose single
// table has a row per time point. The helper here supplies the header's word for the input signal.
const char* InputText(SignalKind kind) {
    switch (kind) {
        case SignalKind::Step:
            return "step";
        case SignalKind::Impulse:
            return "impulse";
        case SignalKind::Sine:
            return "sin";
        case SignalKind::Noise:
            return "noise";
        case SignalKind::File:
            return "file";
    }
    // Reached only by a value that is none of the enumerators above; the header entry is then
    // empty.
    return "";
}

}  // namespace

Document RunTransient(const Arguments& args) {
    // The engine reads --input-file and names what is wrong with one it cannot read.
    const bliv::TransientOptions options = TransientOptionsOf(args);
    const bliv::Circuit circuit = LoadCircuit(args);
    const bliv::Analysis analysis = AnalyseCircuit(circuit, args);
    const bliv::TransferFunction transfer = TransferOf(analysis, args);
    const bliv::TransientResult result = transfer.Transient(options);

    Document document;
    Describe(document, circuit, &transfer);
    document.about.emplace_back("fs_hz", static_cast<double>(options.samplingFrequencyHz));
    document.about.emplace_back("sampling", SamplingText(options.sampling));
    document.about.emplace_back("input", InputText(options.input));
    document.about.emplace_back("simulated_steps", result.simulatedSteps);
    Table table{"transient", {"time_s", "input", "output"}, {}};
    // The length of time governs the loop, so input and output must have at least as many entries.
    for (std::size_t i = 0; i < result.time.size(); ++i)
        table.rows.push_back({result.time[i], result.input[i], result.output[i]});
    document.tables.push_back(std::move(table));
    return document;
}

}  // namespace cli
