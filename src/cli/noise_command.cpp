// noise: the thermal and switch noise at the output, per frequency, integrated and per element.
#include "cli/commands.h"
#include "cli/form_fields.h"
#include "cli/noise_options.h"
#include "cli/pipeline.h"

namespace cli {

namespace {

using namespace fields;

// A row's flag: its key and help, no value.
OptionDefinition Flag(const FieldSpec& field) {
    // The option keeps bare pointers into the field's key and help, so both must end in a NUL and
    // outlive the option. The null value name is what marks an option that takes no value.
    return {field.key.data(), 0, nullptr, nullptr, field.help.data()};
}

Cell Optional(const std::optional<double>& value) {
    // A missing value becomes an empty cell rather than 0, which would read as a real result.
    return value ? Cell(*value) : Cell();
}

}  // namespace

// Both this group and the help text below are const at namespace scope, which would make them
// local to this file; the extern declarations in noise_options.h let other files use them.
const OptionGroup NoiseGroup{"Noise (Noise Parameters form)",
                             {
                                 FieldOption(Temperature, "K"),
                                 FieldOption(ThermalEnergy, "J"),
                                 FieldOption(Gamma, "G"),
                                 Flag(RdNoisy),
                                 Flag(SwitchNoise),
                                 Flag(Contributions),
                             }};

// The column names and the rule for --contrib described here are those RunNoise builds, so a
// change to its tables needs a change to this text.
const char NoiseHelp[] =
    "The noise that the thermal noise of the resistors and transconductors and the kT/C of\n"
    "the switches leave in the sampled output, exact for the settled model: each phase ends\n"
    "in the stationary state of its own network (charges of the charge rows held), and what\n"
    "that fluctuation leaves behind (the charges of the next phase's charge rows and the\n"
    "output's own value) travels on through the adjoint network's numerators.\n"
    "Sources (two-sided intensity q): R 2kT/|R|; G and the Gm_ of an M line 2kT gamma |gm|;\n"
    "the Rd_ (gds) of an M line 0, or 2kT gds with --rd-noise; a closed switch in the limit\n"
    "of a vanishing on-resistance (no Ron field; --no-switch-noise drops it).\n"
    "One row per frequency (S + 1 points as freq sweeps them):\n"
    "  psd_seq    one-sided PSD of the sampled sequence, averaged over the P phase\n"
    "             positions (zeros outside the output phases), V^2/Hz\n"
    "  psd_out    the --sampling mode's one-sided output PSD: sample/hold psd_seq sinc^2(f\n"
    "             Tph); impulse psd_seq; none the held part plus the white floor S_w of the\n"
    "             within-phase fluctuation (Tph = 1/(P fs)); V^2/Hz whatever --unit\n"
    "  asd_out    sqrt(psd_out), V/sqrt(Hz);  gain  |G| of freq in the same mode\n"
    "  psd_in     psd_out/|G|^2, input-referred (Global, or --input-phase = --output-phase)\n"
    "  rms_to_f   sqrt of the trapezoid integral of psd_out over Hz from the first point\n"
    "The comment lines give kT, the variance of the output sample per phase position\n"
    "(empty: infinite, a lossless loop), the integrated rms and the notices. With --contrib\n"
    "the table element,mean_square,rms,share (largest first, adding up to the total) instead.\n"
    "Left out: 1/f noise (the netlist has no flicker coefficients), op-amp noise (O lines\n"
    "are nullors; an amplifier built from G and R elements is noisy by the rules above) and\n"
    "noise limited by incomplete settling. Unrelated to the transient's noise input.\n";

bliv::NoiseOptions NoiseOptionsOf(const Arguments& args) {
    bliv::NoiseOptions o;
    // Brings the log-scale check with it: a log sweep with an end at or below 0 is a usage error
    // here too.
    o.sweep = SweepOptionsOf(args);
    o.temperature = RealField(args, Temperature);
    // Read alongside the temperature, not instead of it; both reach the engine, and a kT above 0
    // is reported as the override in RunNoise.
    o.kT = RealField(args, ThermalEnergy);
    o.gamma = RealField(args, Gamma);
    o.rdNoisy = args.Has(RdNoisy.key.data());
    // The flag switches the noise off, so its presence gives false and the default is true; the
    // other two flags switch something on.
    o.switchNoise = !args.Has(SwitchNoise.key.data());
    o.contributions = args.Has(Contributions.key.data());
    return o;
}

// The noise options are read first, so that a mistake in them is reported before the netlist is
// loaded. The circuit then goes through the analysis to a transfer function, whose Noise call
// yields the numbers; the rest only arranges them into description entries, two lists and one or
// two tables.
Document RunNoise(const Arguments& args) {
    const bliv::NoiseOptions options = NoiseOptionsOf(args);
    const bliv::Circuit circuit = LoadCircuit(args);
    const bliv::Analysis analysis = AnalyseCircuit(circuit, args);
    const bliv::TransferFunction transfer = TransferOf(analysis, args);
    const bliv::NoiseResult result = transfer.Noise(options);

    Document document;
    Describe(document, circuit, &transfer);
    document.about.emplace_back("unit", UnitText(options.sweep.unit));
    document.about.emplace_back("fs_hz", static_cast<double>(options.sweep.samplingFrequencyHz));
    document.about.emplace_back("sampling", SamplingText(options.sweep.sampling));
    // Names the quantity that set the noise level: the kT of the result when one was given,
    // otherwise the temperature. Exactly one of the two entries appears.
    if (options.kT > 0)
        document.about.emplace_back("kT", result.kT);
    else
        document.about.emplace_back("temperature", static_cast<double>(options.temperature));
    document.about.emplace_back("integrated_rms", result.integratedRms);
    Document::List variances{"variances", "variance_", {}};
    // Unset variances are kept as empty cells, since dropping one would shift those after it to
    // the wrong phase position.
    for (const auto& v : result.variances) variances.items.push_back(Optional(v));
    Document::List notices{"notices", "notice", {}};
    for (const std::string& n : result.notices) notices.items.emplace_back(n);
    document.lists.push_back(std::move(variances));
    document.lists.push_back(std::move(notices));

    const bool json = args.Has("json");
    // JSON has room for both tables, so it always gets this one. In CSV the contributions take its
    // place: without --contrib only this table is written, with it only the other.
    if (json || !options.contributions) {
        Table table{"noise",
                    {"frequency", "psd_seq", "psd_out", "asd_out", "gain", "psd_in", "rms_to_f"},
                    {}};
        // Indexes the vectors by frequency point, so they must be as long as result.frequency.
        // psdInput alone may be empty as a whole, which is tested before it is indexed; it may
        // also lack a value at single points. Both cases give an empty cell.
        for (std::size_t i = 0; i < result.frequency.size(); ++i)
            table.rows.push_back({result.frequency[i], result.psdSequence[i], result.psd[i],
                                  result.asd[i], result.gain[i],
                                  result.psdInput.empty() ? Cell() : Optional(result.psdInput[i]),
                                  result.rms[i]});
        document.tables.push_back(std::move(table));
    }
    if (options.contributions) {
        Table table{"contributions", {"element", "mean_square", "rms", "share"}, {}};
        // The rows keep the order of the result; no sorting is done here.
        for (const bliv::NoiseContribution& c : result.contributions)
            table.rows.push_back({c.element, c.meanSquare, c.rms, c.share});
        document.tables.push_back(std::move(table));
    }
    return document;
}

}  // namespace cli
