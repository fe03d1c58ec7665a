// The option groups and the engine options they give.
#include "cli/option_groups.h"

#include "cli/form_fields.h"
#include "cli/log_scale_check.h"

namespace cli {

namespace {

using namespace fields;

// Defines the option groups that the subcommands put together and the readers that turn parsed
// arguments into the engine's option structures. TableOf flattens a command's groups into the
// table the arguments are parsed with; afterwards the readers fetch values by the same field
// descriptions, so key, default and limits have one source. Readers build on one another, as the
// transient reader does on the sweep's. These three options are shared by several groups and must
// stand above them, because objects at namespace scope are initialised in the order they are
// defined within a file.
const OptionDefinition Fmin = FieldOption(MinimumFrequency, "F");
const OptionDefinition Fmax = FieldOption(MaximumFrequency, "F");
const OptionDefinition UnitOption = FieldOption(fields::Unit, nullptr);

// A field's option whose default is not the field's own.
OptionDefinition WithDefault(OptionDefinition option, const char* defaultText, const char* help) {
    // Works on its own copy, so the field's description stays unchanged. A null help text keeps
    // the field's own, while the default text is replaced in every case.
    option.defaultText = defaultText;
    if (help != nullptr) option.help = help;
    return option;
}

}  // namespace

const OptionGroup GeneralGroup{
    "Output",
    {
        {"json", 0, nullptr, nullptr, "one JSON document instead of CSV"},
        {"help", 'h', nullptr, nullptr, "this text"},
    }};

const OptionGroup CircuitGroup{"Netlist (Netlist File and MOSFET Parameters forms)",
                               {
                                   FieldOption(Phases, "P", 'P'),
                                   FieldOption(Capacitances, nullptr),
                                   FieldOption(CgsPerGm, "X"),
                                   FieldOption(CgdPerGm, "X"),
                                   FieldOption(fields::Gds, nullptr),
                                   FieldOption(GdsPerGm, "X"),
                               }};

// The two replaced defaults are words for the help, not values: AnalysisOptionsOf works out what
// an absent option means, leaving the order unset and taking the output node for the sensitivity
// node.
const OptionGroup AnalysisGroup{
    "Analysis (Analysis and Sampling Parameters form)",
    {
        WithDefault(FieldOption(ComplexityOrder, "N"), "the circuit's", nullptr),
        FieldOption(CircleRadius, "R"),
        FieldOption(DispersionFactor, "X"),
        FieldOption(MinimumNonZero, "X"),
        WithDefault(FieldOption(SensitivityNode, "N"), "--node", nullptr),
    }};

const OptionGroup SettlingGroup{"Settling (Analysis and Sampling Parameters form)",
                                {
                                    FieldOption(fields::Settling, nullptr),
                                    FieldOption(SwitchOnResistance, "OHMS"),
                                }};

// The same option also stands in SamplingGroup. TableOf does not remove duplicates, so a command
// that takes both groups would have it in its table twice.
const OptionGroup ClockGroup{"Clock (Analysis and Sampling Parameters form)",
                             {
                                 FieldOption(SamplingFrequency, "HZ"),
                             }};

const OptionGroup NumeratorGroup{"Network function (Numerator Parameters form)",
                                 {
                                     FieldOption(OutputNode, "N", 'n'),
                                     FieldOption(fields::Type, nullptr),
                                     FieldOption(InputPhase, "J", 'j'),
                                     FieldOption(OutputPhase, "K", 'k'),
                                     FieldOption(NetworkChoice, nullptr),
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

// RootOptionsOf reads these options except --plane, which sets no field there.
const OptionGroup RootGroup{"Root finder (Poles and Zeros Parameters form)",
                            {
                                FieldOption(ErrorTolerance, "X"),
                                FieldOption(MagnitudeTolerance, "X"),
                                FieldOption(RealApprox, "X"),
                                FieldOption(ImagApprox, "X"),
                                {"plane", 0, "w|z", "w", "the roots in w = z^(1/P) or in z"},
                                {"no-polish", 0, nullptr, nullptr,
                                 "keep the roots as the deflating search finds them (as the "
                                 "desktop lists them) instead of polishing each by Newton steps "
                                 "on the undeflated polynomial"},
                            }};

const OptionGroup SweepGroup{"Sweep (Frequency Response Parameters form)",
                             {
                                 Fmin,
                                 Fmax,
                                 FieldOption(Segments, "S"),
                                 FieldOption(fields::Scale, nullptr),
                                 UnitOption,
                             }};

const OptionGroup SamplingGroup{"Sampling (Analysis and Sampling Parameters form)",
                                {
                                    FieldOption(SamplingFrequency, "HZ"),
                                    FieldOption(fields::Sampling, nullptr),
                                }};

const OptionGroup DeviationGroup{
    "Deviations",
    {
        {"deviation", 0, nullptr, nullptr,
         "add the gain and phase deviation columns of the selection (V times the deviations)"},
    }};

// --statistic only spells out the default; its one effect in DeviationSettingsOf is the conflict
// with --deterministic. --select and --group-file likewise exclude each other, which SelectionOf
// checks.
const OptionGroup SelectionGroup{
    "Sensitivity selection (Sensitivity Analysis Parameters form)",
    {
        {"select", 0, "NAME[:GROUP]", nullptr,
         "select an element, in group '*' (alone) or a..z; repeat for more"},
        {"group-file", 0, "FILE.sgr", nullptr, "the selection of a group file instead"},
        {"statistic", 0, nullptr, nullptr, "\"Deviation\": statistic (the default)"},
        {"deterministic", 0, nullptr, nullptr, "\"Deviation\": deterministic"},
        FieldOption(Variability, "V"),
    }};

const OptionGroup SensFrequencyGroup{
    "Frequency",
    {
        {"freq", 0, "F", nullptr, "the frequency, in --unit (required)"},
        UnitOption,
    }};

// Takes the sweep's range and unit without its segments and scale, by reusing the shared
// definitions, so these options read the same in both groups.
const OptionGroup SpectrumGroup{"Spectrum (Spectrum Parameters form and the sweep's range)",
                                {
                                    FieldOption(InputFrequency, "F"),
                                    Fmin,
                                    Fmax,
                                    UnitOption,
                                }};

// --seed here is a 32-bit value, unlike the option of the same name in the Monte Carlo group,
// which takes 64 bits; the two groups cannot share one table.
const OptionGroup TransientGroup{
    "Transient (Transient Response Parameters form)",
    {
        FieldOption(FirstPhaseStep, "N"),
        FieldOption(PhaseSteps, "N"),
        FieldOption(SegmentsPerPhase, "N"),
        FieldOption(fields::Input, nullptr),
        FieldOption(Amplitude, "A"),
        FieldOption(SinFrequency, "HZ"),
        FieldOption(SinPhase, "DEG"),
        FieldOption(InputFile, "FILE"),
        {"seed", 0, "N", "1", "seed of the noise generator, 0..4294967295"},
    }};

// Lists the options in the order of the groups and, within a group, in its own order. The table
// holds pointers into the groups, not copies, so each group must outlive the table; the
// namespace-scope constants above do.
OptionTable TableOf(const std::vector<const OptionGroup*>& groups) {
    OptionTable table;
    for (const OptionGroup* group : groups)
        for (const OptionDefinition& option : group->options) table.push_back(&option);
    return table;
}

bliv::ReadOptions ReadOptionsOf(const Arguments& args) {
    using namespace fields;
    bliv::ReadOptions o;
    o.phases = static_cast<int>(IntegerField(args, Phases));
    // A reference, so the assignments below fill o.mosfet itself.
    MosfetOptions& m = o.mosfet;
    // The choice arrives as a number, and any item value other than 0 means proportional;
    // gdsProportional below is read the same way.
    m.capacitancesProportional = ChoiceItemValue(args, Capacitances) != 0;
    m.cgsPerGm = RealField(args, CgsPerGm);
    m.cgdPerGm = RealField(args, CgdPerGm);
    m.gdsProportional = ChoiceItemValue(args, fields::Gds) != 0;
    m.gdsPerGm = RealField(args, GdsPerGm);
    return o;
}

bliv::AnalysisOptions AnalysisOptionsOf(const Arguments& args) {
    using namespace fields;
    bliv::AnalysisOptions o;
    // Without --order the field keeps the engine's default, which the help describes as the
    // circuit's own order. Reading the field regardless would put the form's default in its place.
    if (args.Has("order")) o.order = static_cast<int>(IntegerField(args, ComplexityOrder));
    o.radius = RealField(args, CircleRadius);
    o.dispersion = RealField(args, DispersionFactor);
    o.minimumNonZero = RealField(args, MinimumNonZero);
    // By default the sensitivities are those of the function asked for.
    const std::string key(SensitivityNode.key), label(SensitivityNode.label);
    // The fallback is the output node, so with --node 5 and no sensitivity node given this yields
    // 5. It requires the numerator options to be read here as well, and an error in them therefore
    // surfaces from this call.
    o.sensitivityNode = static_cast<int>(IntegerField(args, key.c_str(), label.c_str(),
                                                      NumeratorOptionsOf(args).outputNode,
                                                      SensitivityNode.lo, SensitivityNode.limit));
    // Settling is part of the analysis options, so a caller of this reader gets it without a call
    // of its own.
    o.settling = SettlingOptionsOf(args);
    return o;
}

bliv::SettlingOptions SettlingOptionsOf(const Arguments& args) {
    bliv::SettlingOptions o;
    o.finite = ChoiceItemValue(args, fields::Settling) != 0;
    o.switchOnResistance = RealField(args, fields::SwitchOnResistance);
    // Reads the same option as the sweep does, so the settling model and the frequency axis cannot
    // work with different sampling frequencies.
    o.samplingFrequencyHz = RealField(args, fields::SamplingFrequency);
    return o;
}

// Also called by AnalysisOptionsOf for its default node. It only reads the arguments, so repeated
// calls give the same result.
bliv::NumeratorOptions NumeratorOptionsOf(const Arguments& args) {
    using namespace fields;
    bliv::NumeratorOptions o;
    o.outputNode = static_cast<int>(IntegerField(args, OutputNode));
    o.type = ChoiceField<NumeratorType>(args, fields::Type);
    o.inputPhase = static_cast<int>(IntegerField(args, InputPhase));
    o.outputPhase = static_cast<int>(IntegerField(args, OutputPhase));
    o.network = ChoiceField<Network>(args, NetworkChoice);
    return o;
}

bliv::RootOptions RootOptionsOf(const Arguments& args) {
    using namespace fields;
    bliv::RootOptions o;
    o.errorTolerance = RealField(args, ErrorTolerance);
    o.magnitudeTolerance = RealField(args, MagnitudeTolerance);
    o.realApprox = RealField(args, RealApprox);
    o.imagApprox = RealField(args, ImagApprox);
    // Polishing is on by default; the flag turns it off, hence the negation.
    o.polish = !args.Has("no-polish");
    return o;
}

bliv::SweepOptions SweepOptionsOf(const Arguments& args) {
    using namespace fields;
    bliv::SweepOptions o;
    o.fmin = RealField(args, MinimumFrequency);
    o.fmax = RealField(args, MaximumFrequency);
    o.segments = static_cast<int>(IntegerField(args, Segments));
    o.scale = ChoiceField<FrequencyScale>(args, fields::Scale);
    o.unit = ChoiceField<FrequencyUnit>(args, fields::Unit);
    o.samplingFrequencyHz = RealField(args, SamplingFrequency);
    o.sampling = ChoiceField<SamplingMode>(args, fields::Sampling);
    // Comes last because it needs the scale and both ends already filled in. Every reader that
    // goes through this function inherits the check.
    CheckLogScale(args, o);
    return o;
}

bliv::DeviationSettings DeviationSettingsOf(const Arguments& args) {
    // Neither flag overrides the other by its place on the command line; giving both is an error.
    if (args.Has("statistic") && args.Has("deterministic"))
        throw UsageError("--statistic and --deterministic exclude each other");
    bliv::DeviationSettings o;
    // Without the flag the combination keeps the default of the engine's structure, which the help
    // gives as statistic.
    if (args.Has("deterministic")) o.combination = Combination::Deterministic;
    o.variability = RealField(args, fields::Variability);
    return o;
}

// Gives back a circuit with the selection applied and leaves its argument untouched. A group file
// and --select cannot be combined; with neither, the circuit is returned with whatever selection
// it already has.
bliv::Circuit SelectionOf(const bliv::Circuit& circuit, const Arguments& args) {
    const std::vector<std::string> selected = args.Values("select");
    const std::string* groupFile = args.Value("group-file");
    if (groupFile != nullptr && !selected.empty())
        throw UsageError("--select and --group-file exclude each other");
    if (groupFile != nullptr) return circuit.WithGroupFile(*groupFile);
    if (selected.empty()) return circuit;
    std::vector<bliv::SelectedElement> elements;
    for (const std::string& item : selected) {
        // Splits at the first colon. "Gm_MA1:a" has its colon at 6 and a size of 8, which is 6 +
        // 2, so the group is 'a'. Without a colon, substr(0, npos) takes the whole text as the
        // name and the group keeps its default.
        const std::size_t colon = item.find(':');
        bliv::SelectedElement element;
        element.name = item.substr(0, colon);
        if (colon != std::string::npos) {
            // Exactly one character must follow the colon, so "X:" and "X:ab" both fail. Only the
            // length is tested here; which character it is goes on to WithSelection unchecked.
            if (item.size() != colon + 2)
                throw UsageError("--select " + item + ": the group is one character, '*' or a..z");
            element.group = item[colon + 1];
        }
        elements.push_back(element);
    }
    return circuit.WithSelection(elements);
}

bliv::TransientOptions TransientOptionsOf(const Arguments& args) {
    using namespace fields;
    bliv::TransientOptions o;
    o.firstStep = IntegerField(args, FirstPhaseStep);
    o.steps = IntegerField(args, PhaseSteps);
    o.segmentsPerPhase = static_cast<int>(IntegerField(args, SegmentsPerPhase));
    o.input = ChoiceField<SignalKind>(args, fields::Input);
    o.amplitude = RealField(args, Amplitude);
    o.sinFrequencyHz = RealField(args, SinFrequency);
    o.sinPhaseDegrees = RealField(args, SinPhase);
    // The name is set only when the option is given; otherwise the field keeps the engine's
    // default.
    if (const std::string* file = args.Value("input-file")) o.inputFile = *file;
    // The upper limit is 2^32 - 1, the largest value of the target type, and it is enforced before
    // the cast, so no seed is cut short. The literal and the limit need a long of 64 bits.
    o.seed = static_cast<std::uint32_t>(IntegerField(args, "seed", "seed", 1, 0, 4294967295L));
    // Reads a whole sweep for the sake of two values, so that the sampling options are interpreted
    // in one place. The frequency range is read and checked along the way, then dropped.
    const bliv::SweepOptions sampling = SweepOptionsOf(args);
    o.samplingFrequencyHz = sampling.samplingFrequencyHz;
    o.sampling = sampling.sampling;
    return o;
}

std::string SamplingText(SamplingMode mode) {
    // Looks the word up in the option's own field, so the output names the mode with the
    // vocabulary of the command line; UnitText does the same for the unit.
    return std::string(WordOf(fields::Sampling, mode));
}

std::string UnitText(FrequencyUnit unit) {
    return std::string(WordOf(fields::Unit, unit));
}

}  // namespace cli
