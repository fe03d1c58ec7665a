// The command line of bliv-cli: any argument vector, for any subcommand, is split into
// options and positional arguments or refused with a usage message; every option value the
// readers accept is within its field's bounds and finite; and the engine takes the options
// accepted on a circuit of its own (no file named on the command line is read), giving a
// result or a bliv::Error.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/montecarlo_options.h"
#include "cli/option_groups.h"
#include "engine/engine.h"
#include "fuzz_input.h"

namespace {

// The arguments, one per line of the text (a NUL byte stays inside its argument).
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        args.push_back(text.substr(start, end - start));
    if (start < text.size()) args.push_back(text.substr(start));
    return args;
}

bool Finite(Extended value) {
    return std::isfinite(static_cast<double>(value));
}

const bliv::Circuit& Cell() {
    static const bliv::Circuit circuit = bliv::ParseCircuit(
        "4 memory cell\nI1 0 4 1\nS1 4 1 1\nS2 4 0 2\nS3 1 2 1\nS4 1 3 2\nM1 1 2 0 1 0.01\n"
        "R1 3 0 1\n",
        bliv::ReadOptions{}, "cell.net");
    return circuit;
}

// Runs one reader; a refusal of the value is a usage error (or the engine's) with a message.
template <typename Read>
void Reader(Read&& read) {
    try {
        read();
    } catch (const cli::UsageError& e) {
        FUZZ_CHECK(*e.what() != '\0');
    } catch (const bliv::Error& e) {
        FUZZ_CHECK(!e.message().empty());
    }
}

void CheckSplit(const std::vector<std::string>& args, const cli::Arguments& parsed,
                const cli::OptionTable& table) {
    // An argument that looks like an option is positional only after a "--".
    const auto separator = std::find(args.begin(), args.end(), std::string("--"));
    for (const std::string& p : parsed.positional()) {
        FUZZ_CHECK(std::find(args.begin(), args.end(), p) != args.end());
        if (p.size() >= 2 && p[0] == '-')
            FUZZ_CHECK(separator != args.end() &&
                       std::find(separator + 1, args.end(), p) != args.end());
    }
    FUZZ_CHECK(parsed.positional().size() <= args.size());
    for (const cli::OptionDefinition* option : table) {
        const bool has = parsed.Has(option->longName);
        FUZZ_CHECK(has == (parsed.Value(option->longName) != nullptr));
        FUZZ_CHECK(has == !parsed.Values(option->longName).empty());
        if (option->valueName == nullptr && has)
            FUZZ_CHECK(parsed.Value(option->longName)->empty());
    }
}

void ReadEveryOption(const cli::Arguments& args) {
    Reader([&] {
        const bliv::ReadOptions o = cli::ReadOptionsOf(args);
        FUZZ_CHECK(o.phases >= 1 && o.phases <= 16);
        FUZZ_CHECK(Finite(o.mosfet.cgsPerGm) && Finite(o.mosfet.cgdPerGm) &&
                   Finite(o.mosfet.gdsPerGm));
    });
    Reader([&] {
        const bliv::NumeratorOptions o = cli::NumeratorOptionsOf(args);
        // The node follows --sens-node when not given, unbounded (the engine refuses it).
        FUZZ_CHECK(o.inputPhase >= 1 && o.outputPhase >= 1);
        if (args.Has("node")) FUZZ_CHECK(o.outputNode >= 1);
    });
    Reader([&] {
        const bliv::SweepOptions o = cli::SweepOptionsOf(args);
        FUZZ_CHECK(o.segments >= 1 && o.segments <= 600);
        FUZZ_CHECK(Finite(o.fmin) && Finite(o.fmax) && Finite(o.samplingFrequencyHz));
    });
    Reader([&] {
        const bliv::TransientOptions o = cli::TransientOptionsOf(args);
        FUZZ_CHECK(o.firstStep >= 0 && o.firstStep <= 30000);
        FUZZ_CHECK(o.steps >= 1 && o.steps <= 600);
        FUZZ_CHECK(o.segmentsPerPhase >= 1 && o.segmentsPerPhase <= 600);
        FUZZ_CHECK(Finite(o.amplitude) && Finite(o.sinFrequencyHz) && Finite(o.sinPhaseDegrees));
    });
    Reader([&] { FUZZ_CHECK(Finite(cli::DeviationSettingsOf(args).variability)); });
    Reader([&] { cli::RootOptionsOf(args); });
    Reader([&] { FUZZ_CHECK(cli::ThreadsOf(args) >= 0); });
    if (!args.Has("mask")) Reader([&] { FUZZ_CHECK(cli::MonteCarloOptionsOf(args).samples >= 1); });
}

// The options as the engine takes them, on the bundled cell: the circuit read with the
// command line's MOSFET options, analysed, its function swept, its roots found, its
// transient simulated (a file input is not read).
void RunOnTheCell(const cli::Arguments& args) {
    Reader([&] {
        const bliv::ReadOptions read = cli::ReadOptionsOf(args);
        bliv::Circuit circuit = Cell();
        if (read.phases != 2) circuit = bliv::ParseCircuit(circuit.text(), read, "cell.net");
        if (!args.Has("group-file")) circuit = cli::SelectionOf(circuit, args);
        const bliv::Analysis analysis = bliv::Analyse(circuit, cli::AnalysisOptionsOf(args));
        const bliv::TransferFunction f = analysis.Transfer(cli::NumeratorOptionsOf(args));
        bliv::SweepOptions options = cli::SweepOptionsOf(args);
        if (args.Has("deviation")) options.deviations = cli::DeviationSettingsOf(args);
        const bliv::SweepResult sweep = f.Sweep(options);
        FUZZ_CHECK(sweep.frequency.size() == sweep.gainDb.size());
        f.Poles(cli::RootOptionsOf(args));
        bliv::TransientOptions transient = cli::TransientOptionsOf(args);
        if (transient.input != SignalKind::File) {
            const bliv::TransientResult t = f.Transient(transient);
            FUZZ_CHECK(t.time.size() == t.output.size());
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<cli::Command>& commands = cli::Commands();
    const cli::Command& command = commands[static_cast<std::size_t>(
        TakeChoice(data, size, static_cast<int>(commands.size())) - 1)];
    const std::vector<std::string> args = Split(Text(data, size));
    const cli::OptionTable table = cli::TableOf(command.groups);
    try {
        const cli::Arguments parsed(args, table);
        CheckSplit(args, parsed, table);
        ReadEveryOption(parsed);
        RunOnTheCell(parsed);
    } catch (const cli::UsageError& e) {
        FUZZ_CHECK(*e.what() != '\0');
    }
    return 0;
}
