// The option groups and the engine options they give.
#include "cli/option_groups.h"

#include "cli/form_fields.h"

namespace cli {

namespace {

constexpr long IntegerLimit = 32767;  // the bounds of an integer field without its own

const OptionDefinition Fmin{"fmin", 0, "F", "0.01", "\"Minimum frequency\", in --unit"};
const OptionDefinition Fmax{"fmax", 0, "F", "3", "\"Maximum frequency\", in --unit"};
const OptionDefinition Unit{"unit", 0, "rad|hz", "rad", "\"Frequency unit\": rad/s or Hertz"};

}  // namespace

const OptionGroup GeneralGroup{
    "Output",
    {
        {"json", 0, nullptr, nullptr, "one JSON document instead of CSV"},
        {"help", 'h', nullptr, nullptr, "this text"},
    }};

const OptionGroup CircuitGroup{
    "Netlist (Netlist File and MOSFET Parameters forms)",
    {
        {"phases", 'P', "P", "2", "\"Number of phases\", 1..16"},
        {"cgs-cgd", 0, "1,0|proportional", "1,0", "\"Cgs,Cgd\" of the transistors"},
        {"cgs-per-gm", 0, "X", "1", "\"Cgs for Gm=1\""},
        {"cgd-per-gm", 0, "X", "0.01", "\"Cgd for Gm=1\""},
        {"gds", 0, "as-read|proportional", "as-read", "\"Gds\" of the transistors"},
        {"gds-per-gm", 0, "X", "0.01", "\"Gds for Gm=1\""},
    }};

const OptionGroup AnalysisGroup{
    "Analysis (Analysis and Sampling Parameters form)",
    {
        {"order", 0, "N", "the circuit's", "\"Estimated complexity order\", 0..32767"},
        {"radius", 0, "R", "1.1", "\"Interpolation circle radius\""},
        {"dispersion", 0, "X", "1E+6", "\"Polynomial dispersion factor\""},
        {"minnz", 0, "X", "1E-10", "\"Minimum non zero value\""},
        {"sens-node", 0, "N", "1", "\"Output node for sensitivity\"; also the default of --node"},
    }};

const OptionGroup NumeratorGroup{
    "Network function (Numerator Parameters form)",
    {
        {"node", 'n', "N", "1", "\"Output node\", 1..32767"},
        {"type", 0, "global|partial", "global", "\"Type\" of the numerator"},
        {"input-phase", 'j', "J", "1", "\"Partial numerator input phase \" of a partial one"},
        {"output-phase", 'k', "K", "1", "\"Partial numerator output phase\" of a partial one"},
        {"network", 0, "normal|adjoint", "normal", "\"Network\""},
    }};

const OptionGroup ListingGroup{
    "Listing",
    {
        {"listing", 0, nullptr, nullptr,
         "the listing text as the message log shows it instead of CSV rows"},
    }};

const OptionGroup ElementsGroup{
    "Elements",
    {
        {"elements", 0, nullptr, nullptr,
         "the effective elements (index,name,value, the names --select takes) instead"},
    }};

const OptionGroup RootGroup{"Root finder (Poles and Zeros Parameters form)",
                            {
                                {"error-tol", 0, "X", "1E-11", "\"Error tolerance\""},
                                {"magnitude-tol", 0, "X", "1E-11", "\"Magnitude tol. \""},
                                {"real-approx", 0, "X", "0.9", "\"Real approx.\", the first guess"},
                                {"imag-approx", 0, "X", "0.1", "\"Imag approx.\", the first guess"},
                                {"plane", 0, "w|z", "w", "the roots in w = z^(1/P) or in z"},
                                {"no-polish", 0, nullptr, nullptr,
                                 "keep the roots as the deflating search finds them (as the "
                                 "desktop lists them) instead of polishing each by Newton steps "
                                 "on the undeflated polynomial"},
                            }};

const OptionGroup SweepGroup{
    "Sweep (Frequency Response Parameters form)",
    {
        Fmin,
        Fmax,
        {"segments", 0, "S", "150", "\"Segments\", 1..600: S + 1 points"},
        {"scale", 0, "lin|log", "lin", "\"Scale\" (log needs fmin and fmax above 0)"},
        Unit,
    }};

const OptionGroup SamplingGroup{
    "Sampling (Analysis and Sampling Parameters form)",
    {
        {"fs", 0, "HZ", "1", "\"Sampling frequency (Hz)\""},
        {"sampling", 0, "sh|impulse|none", "sh", "\"Sampling mode\": sample/hold, impulse, none"},
    }};

const OptionGroup DeviationGroup{
    "Deviations",
    {
        {"deviation", 0, nullptr, nullptr,
         "add the gain and phase deviation columns of the selection (V times the deviations)"},
    }};

const OptionGroup SelectionGroup{
    "Sensitivity selection (Sensitivity Analysis Parameters form)",
    {
        {"select", 0, "NAME[:GROUP]", nullptr,
         "select an element, in group '*' (alone) or a..z; repeat for more"},
        {"group-file", 0, "FILE.sgr", nullptr, "the selection of a group file instead"},
        {"statistic", 0, nullptr, nullptr, "\"Deviation\": statistic (the default)"},
        {"deterministic", 0, nullptr, nullptr, "\"Deviation\": deterministic"},
        {"variability", 0, "V", "0.05", "\"Variability\""},
    }};

const OptionGroup SensFrequencyGroup{
    "Frequency",
    {
        {"freq", 0, "F", nullptr, "the frequency, in --unit (required)"},
        Unit,
    }};

const OptionGroup SpectrumGroup{"Spectrum (Spectrum Parameters form and the sweep's range)",
                                {
                                    {"input-freq", 0, "F", "1", "\"Input frequency\", in --unit"},
                                    Fmin,
                                    Fmax,
                                    Unit,
                                }};

const OptionGroup TransientGroup{
    "Transient (Transient Response Parameters form)",
    {
        {"first-step", 0, "N", "0", "\"First phase step\", 0..30000"},
        {"steps", 0, "N", "79", "\"Phase steps\", 1..600"},
        {"segments-per-phase", 0, "N", "3", "\"Segments/phase\", 1..600"},
        {"input", 0, "step|impulse|sin|noise|file", "step", "\"Input\""},
        {"amplitude", 0, "A", "1", "\"Amplitude (A)\""},
        {"sin-freq", 0, "HZ", "0.1", "\"Sin freq. (Hz)\""},
        {"sin-phase", 0, "DEG", "0", "\"Sin phase\", in degrees"},
        {"input-file", 0, "FILE", "signal.dat", "\"Input file\": pairs of time (s) and value"},
        {"seed", 0, "N", "1", "seed of the noise generator, 0..4294967295"},
    }};

OptionTable TableOf(const std::vector<const OptionGroup*>& groups) {
    OptionTable table;
    for (const OptionGroup* group : groups)
        for (const OptionDefinition& option : group->options) table.push_back(&option);
    return table;
}

bliv::ReadOptions ReadOptionsOf(const Arguments& args) {
    bliv::ReadOptions o;
    o.phases = static_cast<int>(IntegerField(args, "phases", "Number of phases", 2, 1, 16));
    MosfetOptions& m = o.mosfet;
    m.capacitancesProportional =
        ChoiceField<bool>(args, "cgs-cgd", {{"1,0", false}, {"proportional", true}}, false);
    m.cgsPerGm = RealField(args, "cgs-per-gm", "Cgs for Gm=1", m.cgsPerGm);
    m.cgdPerGm = RealField(args, "cgd-per-gm", "Cgd for Gm=1", m.cgdPerGm);
    m.gdsProportional =
        ChoiceField<bool>(args, "gds", {{"as-read", false}, {"proportional", true}}, false);
    m.gdsPerGm = RealField(args, "gds-per-gm", "Gds for Gm=1", m.gdsPerGm);
    return o;
}

bliv::AnalysisOptions AnalysisOptionsOf(const Arguments& args) {
    bliv::AnalysisOptions o;
    if (args.Has("order"))
        o.order = static_cast<int>(
            IntegerField(args, "order", "Estimated complexity order", 0, 0, IntegerLimit));
    o.radius = RealField(args, "radius", "Interpolation circle radius", o.radius);
    o.dispersion = RealField(args, "dispersion", "Polynomial dispersion factor", o.dispersion);
    o.minimumNonZero = RealField(args, "minnz", "Minimum non zero value", o.minimumNonZero);
    o.sensitivityNode = static_cast<int>(IntegerField(
        args, "sens-node", "Output node for sensitivity", 1, -IntegerLimit, IntegerLimit));
    return o;
}

bliv::NumeratorOptions NumeratorOptionsOf(const Arguments& args) {
    bliv::NumeratorOptions o;
    // The form copies "Output node for sensitivity" into "Output node".
    const long sensitivityNode = IntegerField(args, "sens-node", "Output node for sensitivity", 1,
                                              -IntegerLimit, IntegerLimit);
    o.outputNode = static_cast<int>(
        IntegerField(args, "node", "Output node", sensitivityNode, 1, IntegerLimit));
    o.type = ChoiceField<NumeratorType>(
        args, "type", {{"global", NumeratorType::Global}, {"partial", NumeratorType::Partial}},
        NumeratorType::Global);
    o.inputPhase = static_cast<int>(
        IntegerField(args, "input-phase", "Partial numerator input phase ", 1, 1, IntegerLimit));
    o.outputPhase = static_cast<int>(
        IntegerField(args, "output-phase", "Partial numerator output phase", 1, 1, IntegerLimit));
    o.network = ChoiceField<Network>(args, "network",
                                     {{"normal", Network::Normal}, {"adjoint", Network::Adjoint}},
                                     Network::Normal);
    return o;
}

bliv::RootOptions RootOptionsOf(const Arguments& args) {
    bliv::RootOptions o;
    o.errorTolerance = RealField(args, "error-tol", "Error tolerance", o.errorTolerance);
    o.magnitudeTolerance =
        RealField(args, "magnitude-tol", "Magnitude tol. ", o.magnitudeTolerance);
    o.realApprox = RealField(args, "real-approx", "Real approx.", o.realApprox);
    o.imagApprox = RealField(args, "imag-approx", "Imag approx.", o.imagApprox);
    o.polish = !args.Has("no-polish");
    return o;
}

bliv::SweepOptions SweepOptionsOf(const Arguments& args) {
    bliv::SweepOptions o;
    o.fmin = RealField(args, "fmin", "Minimum frequency", o.fmin);
    o.fmax = RealField(args, "fmax", "Maximum frequency", o.fmax);
    o.segments = static_cast<int>(IntegerField(args, "segments", "Segments", o.segments, 1, 600));
    o.logScale = ChoiceField<bool>(args, "scale", {{"lin", false}, {"log", true}}, false);
    o.hertz = ChoiceField<bool>(args, "unit", {{"rad", false}, {"hz", true}}, false);
    o.samplingFrequencyHz = RealField(args, "fs", "Sampling frequency (Hz)", o.samplingFrequencyHz);
    o.sampling = ChoiceField<SamplingMode>(args, "sampling",
                                           {{"sh", SamplingMode::SampleHold},
                                            {"impulse", SamplingMode::Impulse},
                                            {"none", SamplingMode::None}},
                                           SamplingMode::SampleHold);
    return o;
}

bliv::DeviationSettings DeviationSettingsOf(const Arguments& args) {
    if (args.Has("statistic") && args.Has("deterministic"))
        throw UsageError("--statistic and --deterministic exclude each other");
    bliv::DeviationSettings o;
    if (args.Has("deterministic")) o.combination = Combination::Deterministic;
    o.variability = RealField(args, "variability", "Variability", o.variability);
    return o;
}

bliv::Circuit SelectionOf(const bliv::Circuit& circuit, const Arguments& args) {
    const std::vector<std::string> selected = args.Values("select");
    const std::string* groupFile = args.Value("group-file");
    if (groupFile != nullptr && !selected.empty())
        throw UsageError("--select and --group-file exclude each other");
    if (groupFile != nullptr) return circuit.WithGroupFile(*groupFile);
    if (selected.empty()) return circuit;
    std::vector<bliv::SelectedElement> elements;
    for (const std::string& item : selected) {
        const std::size_t colon = item.find(':');
        bliv::SelectedElement element;
        element.name = item.substr(0, colon);
        if (colon != std::string::npos) {
            if (item.size() != colon + 2)
                throw UsageError("--select " + item + ": the group is one character, '*' or a..z");
            element.group = item[colon + 1];
        }
        elements.push_back(element);
    }
    return circuit.WithSelection(elements);
}

bliv::TransientOptions TransientOptionsOf(const Arguments& args) {
    bliv::TransientOptions o;
    o.firstStep = IntegerField(args, "first-step", "First phase step", o.firstStep, 0, 30000);
    o.steps = IntegerField(args, "steps", "Phase steps", o.steps, 1, 600);
    o.segmentsPerPhase = static_cast<int>(
        IntegerField(args, "segments-per-phase", "Segments/phase", o.segmentsPerPhase, 1, 600));
    o.input = ChoiceField<SignalKind>(args, "input",
                                      {{"step", SignalKind::Step},
                                       {"impulse", SignalKind::Impulse},
                                       {"sin", SignalKind::Sine},
                                       {"noise", SignalKind::Noise},
                                       {"file", SignalKind::File}},
                                      SignalKind::Step);
    o.amplitude = RealField(args, "amplitude", "Amplitude (A)", o.amplitude);
    o.sinFrequencyHz = RealField(args, "sin-freq", "Sin freq. (Hz)", o.sinFrequencyHz);
    o.sinPhaseDegrees = RealField(args, "sin-phase", "Sin phase", o.sinPhaseDegrees);
    if (const std::string* file = args.Value("input-file")) o.inputFile = *file;
    o.seed = static_cast<std::uint32_t>(IntegerField(args, "seed", "seed", 1, 0, 4294967295L));
    const bliv::SweepOptions sampling = SweepOptionsOf(args);
    o.samplingFrequencyHz = sampling.samplingFrequencyHz;
    o.sampling = sampling.sampling;
    return o;
}

const char* SamplingText(SamplingMode mode) {
    switch (mode) {
        case SamplingMode::SampleHold:
            return "sample/hold";
        case SamplingMode::Impulse:
            return "impulse";
        case SamplingMode::None:
            return "none";
    }
    return "";
}

}  // namespace cli
