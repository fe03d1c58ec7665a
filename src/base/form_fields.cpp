// The rows of the parameter forms' fields and choices.
#include "base/form_fields.h"

#include <array>
#include <cctype>
#include <charconv>

namespace {

// Holds a constant row for each form field, with its names, label, default, limits and help, and
// the lookups that turn a row into text or a typed word into a choice. Small builders fill the
// rows at compile time; lists of pointers gather them into forms, which AllForms hands out as a
// view. A choice is known in three ways that must be kept apart: its position in the item list
// (used for the default), its value, and its words. Words compare without regard to case but in
// full length, so "lin" is accepted only because the table lists it.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Without a bar, find gives npos and substr returns the whole text, so a single word needs no case
// of its own. The result is a view into the item's words, not a copy.
std::string_view FirstWord(const ChoiceItem& item) {
    return item.words.substr(0, item.words.find('|'));
}

// Tries the words of each item in turn and returns the first item that has a match, or null. For
// the unit, "RAD" fails against "rad/s" on length, then matches the second word of
// "rad/s|rad|rd/s" and gives the radians item. The pointer leads into the field's own table, so
// the caller must not free it.
const ChoiceItem* FindChoice(const FieldSpec& field, std::string_view word) {
    for (const ChoiceItem& item : field.choices) {
        std::string_view words = item.words;
        while (true) {
            const std::size_t bar = words.find('|');
            if (SameWord(words.substr(0, bar), word)) return &item;
            // The last word has no bar behind it; it has been compared by now, and stepping past
            // npos would make no sense.
            if (bar == std::string_view::npos) break;
            words.remove_prefix(bar + 1);
        }
    }
    return nullptr;
}

// Searches by the stored value, not by position: for the settling field, value 0 finds "ideal",
// the first item, and value 2 finds nothing and gives null. If two items shared a value, the
// earlier one would be returned.
const ChoiceItem* ChoiceOfValue(const FieldSpec& field, int value) {
    for (const ChoiceItem& item : field.choices)
        if (item.value == value) return &item;
    return nullptr;
}

// Lists one word per item, leaving the synonyms out: the unit field gives "rad/s|Hz". The bar is
// put in front of every word but the first, so none trails.
std::string ChoiceWords(const FieldSpec& field) {
    std::string words;
    for (const ChoiceItem& item : field.choices)
        words += (words.empty() ? "" : "|") + std::string(FirstWord(item));
    return words;
}

std::string DefaultText(const FieldSpec& field) {
    switch (field.kind) {
        case FieldKind::Real: {
            std::array<char, 32> buffer{};
            // to_chars writes the shortest text that reads back to the same double, at most 24
            // characters, so the buffer cannot run out. Narrowing first matters: 0.01L becomes the
            // double nearest 0.01 and prints as "0.01", without the extra digits of the extended
            // value. The dispersion factor 1E+6 comes out as "1e+06", which ParseNumber accepts.
            const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                           static_cast<double>(field.value));
            return std::string(buffer.data(), end.ptr);
        }
        case FieldKind::Integer:
            return std::to_string(field.Integer());
        case FieldKind::Text:
            return std::string(field.text);
        case FieldKind::Choice:
            // Gives the first word rather than the label, so that FindChoice can read the text
            // back: the input signal labelled "impul" would be written "impulse".
            return std::string(FirstWord(field.DefaultChoice()));
    }
    return {};
}

// Only words the message; the caller has to have found the value out of range. Both bounds are
// allowed values: 0 for the segments gives "Segments" in quotes, then: must be within 1..600, not
// 0.
std::string RangeProblem(std::string_view label, long value, long lo, long hi) {
    return "\"" + std::string(label) + "\" must be within " + std::to_string(lo) + ".." +
           std::to_string(hi) + ", not " + std::to_string(value);
}

namespace fields {

namespace {

// The builders are constexpr because the rows are constinit: a row that needed work at run time
// would not compile. The texts are kept as views, so they must be literals or otherwise outlive
// the row. Members not set here keep the defaults of FieldSpec.
constexpr FieldSpec Real(std::string_view key, std::string_view python, std::string_view label,
                         Extended value, std::string_view help) {
    FieldSpec f;
    f.key = key;
    f.python = python;
    f.label = label;
    f.kind = FieldKind::Real;
    f.value = value;
    f.help = help;
    return f;
}

// lo and hi are kept apart from limit because they can differ: the segments have hi 600 but limit
// EngineCountLimit, while the segments per phase have 600 for both. The three neighbouring longs
// are easily swapped without a word from the compiler.
constexpr FieldSpec Integer(std::string_view key, std::string_view python, std::string_view label,
                            long value, long lo, long hi, long limit, std::string_view help) {
    FieldSpec f;
    f.key = key;
    f.python = python;
    f.label = label;
    f.kind = FieldKind::Integer;
    f.value = value;
    f.lo = lo;
    f.hi = hi;
    f.limit = limit;
    f.help = help;
    return f;
}

// defaultItem is a position counted from 1, not a value and not an index from 0: the scale has two
// items and default 2, which is linear. Reordering an item table therefore changes the default of
// each field that uses it.
constexpr FieldSpec Choice(std::string_view key, std::string_view python, std::string_view label,
                           std::span<const ChoiceItem> items, int defaultItem,
                           std::string_view help) {
    FieldSpec f;
    f.key = key;
    f.python = python;
    f.label = label;
    f.kind = FieldKind::Choice;
    f.value = defaultItem;
    f.choices = items;
    f.help = help;
    return f;
}

constexpr FieldSpec Text(std::string_view key, std::string_view python, std::string_view label,
                         std::string_view text, std::string_view help) {
    FieldSpec f;
    f.key = key;
    f.python = python;
    f.label = label;
    f.kind = FieldKind::Text;
    f.text = text;
    f.help = help;
    return f;
}

// The explicit cast lets an enumerator of any enum type fill the plain int value of a ChoiceItem,
// still as a compile-time constant.
template <typename Enum>
constexpr int V(Enum e) {
    return static_cast<int>(e);
}

// In every item the last text holds the accepted words, split by bars. Its first word is the one
// that DefaultText and ChoiceWords write, so moving a synonym to the front changes their output.
constexpr ChoiceItem ScaleItems[] = {{"log", V(FrequencyScale::Log), "log"},
                                     {"linear", V(FrequencyScale::Linear), "linear|lin"}};
constexpr ChoiceItem UnitItems[] = {{"rad/s", V(FrequencyUnit::RadiansPerSecond), "rad/s|rad|rd/s"},
                                    {"Hertz", V(FrequencyUnit::Hertz), "Hz|hertz"}};
constexpr ChoiceItem InputItems[] = {{"step", V(SignalKind::Step), "step"},
                                     {"impul", V(SignalKind::Impulse), "impulse|impul"},
                                     {"sin", V(SignalKind::Sine), "sine|sin"},
                                     {"noise", V(SignalKind::Noise), "noise"},
                                     {"file", V(SignalKind::File), "file"}};
// Here position 1 is yes, while in NoYesItems it is no. The values are 1 and 0 in both, so
// swapping the tables under a field turns its default round without touching the meaning of its
// values.
constexpr ChoiceItem YesNoItems[] = {{"yes", 1, "yes"}, {"no", 0, "no"}};
constexpr ChoiceItem SamplingItems[] = {
    {"sample/hold", V(SamplingMode::SampleHold), "sample/hold|sh"},
    {"impulse", V(SamplingMode::Impulse), "impulse"},
    {"none", V(SamplingMode::None), "none"}};
// The value is whether settling is finite.
constexpr ChoiceItem SettlingItems[] = {{"ideal", 0, "ideal"}, {"finite", 1, "finite"}};
constexpr ChoiceItem TypeItems[] = {{"Partial", V(NumeratorType::Partial), "partial"},
                                    {"Global", V(NumeratorType::Global), "global"}};
constexpr ChoiceItem NetworkItems[] = {{"normal", V(Network::Normal), "normal"},
                                       {"adjoint", V(Network::Adjoint), "adjoint"}};
constexpr ChoiceItem DeviationItems[] = {
    {"statistic", V(Combination::Statistic), "statistic"},
    {"deterministic", V(Combination::Deterministic), "deterministic"}};
constexpr ChoiceItem GainDiscountItems[] = {{"\"s\"", 1, "s"}, {"0", 0, "0"}};
// The comma is part of the word, since only bars separate. The full label "proportional to Gm" is
// not accepted as input; the word "proportional" is.
constexpr ChoiceItem CapacitanceItems[] = {{"1,0", 0, "1,0"},
                                           {"proportional to Gm", 1, "proportional"}};
constexpr ChoiceItem GdsItems[] = {{"as read", 0, "as-read|as read"},
                                   {"proportional to Gm", 1, "proportional"}};
// The noise form's switches are flags on the command line and booleans in Python: their
// words are read too.
constexpr ChoiceItem NoYesItems[] = {{"no", 0, "no|false|off"}, {"yes", 1, "yes|true|on"}};
constexpr ChoiceItem OnOffItems[] = {{"on", 1, "on|true|yes"}, {"off", 0, "off|false|no"}};

}  // namespace

// clang-format off
constinit const FieldSpec MinimumFrequency = Real("fmin", "fmin", "Minimum frequency", 0.01L, "\"Minimum frequency\", in the frequency unit");
constinit const FieldSpec MaximumFrequency = Real("fmax", "fmax", "Maximum frequency", 3, "\"Maximum frequency\", in the frequency unit");
constinit const FieldSpec MinimumGain = Real("", "", "Minimum gain", -80, "");
constinit const FieldSpec MaximumGain = Real("", "", "Maximum gain", 10, "");
constinit const FieldSpec MinimumDelay = Real("", "", "Minimum g. delay", -10, "");
constinit const FieldSpec MaximumDelay = Real("", "", "Maximum g. delay", 40, "");
constinit const FieldSpec Scale = Choice("scale", "scale", "Scale", ScaleItems, 2, "\"Scale\" of the frequencies (log needs fmin and fmax above 0)");
constinit const FieldSpec Unit = Choice("unit", "unit", "Frequency unit", UnitItems, 1, "\"Frequency unit\" of every frequency given and returned");
// The points are one more than the segments: the default 150 gives 151, the upper bound 600 gives
// 601.
constinit const FieldSpec Segments = Integer("segments", "segments", "Segments", 150, 1, 600, EngineCountLimit, "\"Segments\": S + 1 points");

constinit const FieldSpec InputFrequency = Real("input-freq", "", "Input frequency", 1, "\"Input frequency\", in the frequency unit");

constinit const FieldSpec MinimumVoltage = Real("", "", "Minimum voltage", -1, "");
constinit const FieldSpec MaximumVoltage = Real("", "", "Maximum voltage", 3, "");
constinit const FieldSpec FirstPhaseStep = Integer("first-step", "first_step", "First phase step", 0, 0, 30000, 30000, "\"First phase step\" shown");
constinit const FieldSpec PhaseSteps = Integer("steps", "steps", "Phase steps", 79, 1, 600, EngineCountLimit, "\"Phase steps\" shown");
// Counted for each phase step, so the default 79 steps at 3 segments make 237 in all.
constinit const FieldSpec SegmentsPerPhase = Integer("segments-per-phase", "segments_per_phase", "Segments/phase", 3, 1, 600, 600, "\"Segments/phase\": points per phase step");
constinit const FieldSpec Input = Choice("input", "input", "Input", InputItems, 1, "\"Input\" signal");
constinit const FieldSpec PlotTransient = Choice("", "", "Plot", YesNoItems, 1, "");
constinit const FieldSpec InputFile = Text("input-file", "", "Input file", "signal.dat", "\"Input file\": pairs of time (s) and value");
constinit const FieldSpec Amplitude = Real("amplitude", "amplitude", "Amplitude (A)", 1, "\"Amplitude (A)\" of the input");
constinit const FieldSpec SinFrequency = Real("sin-freq", "sin_freq", "Sin freq. (Hz)", 0.1L, "\"Sin freq. (Hz)\" of a sine input");
constinit const FieldSpec SinPhase = Real("sin-phase", "sin_phase", "Sin phase", 0, "\"Sin phase\" of a sine input, in degrees");

constinit const FieldSpec ErrorTolerance = Real("error-tol", "tol", "Error tolerance", 1E-11L, "\"Error tolerance\" of the root finder");
constinit const FieldSpec MagnitudeTolerance = Real("magnitude-tol", "mag_tol", "Magnitude tol. ", 1E-11L, "\"Magnitude tol. \" of the root finder");
constinit const FieldSpec RealApprox = Real("real-approx", "real_approx", "Real approx.", 0.9L, "\"Real approx.\", the first guess");
constinit const FieldSpec ImagApprox = Real("imag-approx", "imag_approx", "Imag approx.", 0.1L, "\"Imag approx.\", the first guess");
constinit const FieldSpec PlotRealMinimum = Real("", "", "Plot real minimum", -2, "");
constinit const FieldSpec PlotImagMinimum = Real("", "", "Plot imag minimum", -2, "");
constinit const FieldSpec PlotHeight = Real("", "", "Plot height", 4, "");

constinit const FieldSpec Phases = Integer("phases", "phases", "Number of phases", 2, 1, 16, 16, "\"Number of phases\" P of the clock");

// The range reaches below zero, unlike that of OutputNode, which starts at 1.
constinit const FieldSpec SensitivityNode = Integer("sens-node", "sens_node", "Output node for sensitivity", 1, -IntegerLimit, IntegerLimit, IntegerLimit, "\"Output node for sensitivity\"");
constinit const FieldSpec CircleRadius = Real("radius", "radius", "Interpolation circle radius", 1.1L, "\"Interpolation circle radius\"");
constinit const FieldSpec DispersionFactor = Real("dispersion", "dispersion", "Polynomial dispersion factor", 1E+6L, "\"Polynomial dispersion factor\"");
constinit const FieldSpec MinimumNonZero = Real("minnz", "minnz", "Minimum non zero value", 1E-10L, "\"Minimum non zero value\"");
constinit const FieldSpec ComplexityOrder = Integer("order", "order", "Estimated complexity order", 0, 0, IntegerLimit, IntegerLimit, "\"Estimated complexity order\"");
constinit const FieldSpec SamplingFrequency = Real("fs", "fs", "Sampling frequency (Hz)", 1, "\"Sampling frequency (Hz)\" of the clock (one period: all P phases)");
constinit const FieldSpec Sampling = Choice("sampling", "sampling", "Sampling mode", SamplingItems, 1, "\"Sampling mode\" of the input");
// Default 1 is the position of "ideal", whose value is 0. With the default 2 phases and 1 Hz,
// finite settling would have 1/(2 * 1) = 0.5 s per phase.
constinit const FieldSpec Settling = Choice("settling", "settling", "Settling", SettlingItems, 1, "\"Settling\" of every phase: at once (ideal), or over Tph = 1/(P fs) (finite)");
constinit const FieldSpec SwitchOnResistance = Real("ron", "switch_on_resistance", "Switch on-resistance", 0, "\"Switch on-resistance\" of every closed switch with finite settling, ohms (0: ideal shorts)");

constinit const FieldSpec OutputNode = Integer("node", "node", "Output node", 1, 1, IntegerLimit, IntegerLimit, "\"Output node\"");
// Default 2 is the global numerator; the two phase fields below concern only a partial one.
constinit const FieldSpec Type = Choice("type", "type", "Type", TypeItems, 2, "\"Type\" of the numerator");
constinit const FieldSpec InputPhase = Integer("input-phase", "j", "Partial numerator input phase ", 1, 1, IntegerLimit, IntegerLimit, "\"Partial numerator input phase \" of a partial one");
constinit const FieldSpec OutputPhase = Integer("output-phase", "k", "Partial numerator output phase", 1, 1, IntegerLimit, IntegerLimit, "\"Partial numerator output phase\" of a partial one");
constinit const FieldSpec NetworkChoice = Choice("network", "network", "Network", NetworkItems, 1, "\"Network\"");

constinit const FieldSpec DoSensitivity = Choice("", "", "Do sensitivity analysis", YesNoItems, 2, "");
constinit const FieldSpec Deviation = Choice("", "combination", "Deviation", DeviationItems, 1, "\"Deviation\": how the element deviations combine");
constinit const FieldSpec Variability = Real("variability", "variability", "Variability", 0.05L, "\"Variability\" V of the selected elements");
constinit const FieldSpec GainDiscount = Choice("", "", "Gain discount", GainDiscountItems, 2, "");

constinit const FieldSpec Mask = Text("", "", "Mask", "*.net", "");

constinit const FieldSpec Capacitances = Choice("cgs-cgd", "", "Cgs,Cgd", CapacitanceItems, 1, "\"Cgs,Cgd\" of the transistors");
constinit const FieldSpec CgsPerGm = Real("cgs-per-gm", "cgs_per_gm", "Cgs for Gm=1", 1, "\"Cgs for Gm=1\"");
constinit const FieldSpec CgdPerGm = Real("cgd-per-gm", "cgd_per_gm", "Cgd for Gm=1", 0.01L, "\"Cgd for Gm=1\"");
constinit const FieldSpec Gds = Choice("gds", "", "Gds", GdsItems, 1, "\"Gds\" of the transistors");
constinit const FieldSpec GdsPerGm = Real("gds-per-gm", "gds_per_gm", "Gds for Gm=1", 0.01L, "\"Gds for Gm=1\"");

// gamma is the double nearest 2/3 (shown 0.6667): "0.6666666666666666" reads back to it.
constinit const FieldSpec Temperature = Real("temp", "temp", "Temperature (K)", 300, "\"Temperature (K)\" T of the thermal noise");
constinit const FieldSpec Gamma = Real("gamma", "gamma", "gamma", 2.0 / 3.0, "\"gamma\": a transconductor's noise is 4kT gamma |gm| (one-sided)");
constinit const FieldSpec RdNoisy = Choice("rd-noise", "rd_noise", "Rd_ noisy", NoYesItems, 1, "\"Rd_ noisy\": the Rd_ (gds) elements of M lines are noisy, 4kT gds");
// The key is worded as a negation but the value is not: 1 means the noise is on, which is also the
// default.
constinit const FieldSpec SwitchNoise = Choice("no-switch-noise", "switch_noise", "Switch noise", OnOffItems, 1, "\"Switch noise\": the kT/C of the closed switches, as their on-resistance vanishes");
constinit const FieldSpec InputReferred = Choice("", "", "Input referred", NoYesItems, 1, "");
constinit const FieldSpec Contributions = Choice("contrib", "contributions", "Contributions", NoYesItems, 1, "\"Contributions\": each noisy element's integrated noise and share");
// 0 is a marker, not an energy: it selects k times the temperature, about 4.14E-21 J at the
// default 300 K. This row stands in none of the lists below, so a walk over AllForms does not meet
// it.
constinit const FieldSpec ThermalEnergy = Real("kT", "kT", "kT", 0, "kT in J instead of Boltzmann's constant times T (1: results in units of kT); 0: k T");
// clang-format on

namespace {

// The lists hold addresses, so a form and code that names a field directly share one row, and a
// changed default reaches both. A new row shows up in AllForms only once it is added to a list
// here.
const FieldSpec* const FrequencyFields[] = {
    &MinimumFrequency, &MaximumFrequency, &MinimumGain, &MaximumGain,
    &MinimumDelay,     &MaximumDelay,     &Scale,       &Unit,
    &Segments};
const FieldSpec* const SpectrumFields[] = {&InputFrequency};
const FieldSpec* const TransientFields[] = {
    &MinimumVoltage, &MaximumVoltage, &FirstPhaseStep, &PhaseSteps,   &SegmentsPerPhase, &Input,
    &PlotTransient,  &InputFile,      &Amplitude,      &SinFrequency, &SinPhase};
const FieldSpec* const PolesZerosFields[] = {&ErrorTolerance, &MagnitudeTolerance, &RealApprox,
                                             &ImagApprox,     &PlotRealMinimum,    &PlotImagMinimum,
                                             &PlotHeight};
const FieldSpec* const NetlistFields[] = {&Phases};
const FieldSpec* const AnalysisFields[] = {&SensitivityNode, &CircleRadius,    &DispersionFactor,
                                           &MinimumNonZero,  &ComplexityOrder, &SamplingFrequency,
                                           &Sampling,        &Settling,        &SwitchOnResistance};
const FieldSpec* const NumeratorFields[] = {&OutputNode, &Type, &InputPhase, &OutputPhase,
                                            &NetworkChoice};
const FieldSpec* const SensitivityFields[] = {&DoSensitivity, &Deviation, &Variability,
                                              &GainDiscount};
const FieldSpec* const DirectoryFields[] = {&Mask};
const FieldSpec* const MosfetFields[] = {&Capacitances, &CgsPerGm, &CgdPerGm, &Gds, &GdsPerGm};
const FieldSpec* const NoiseFields[] = {&Temperature, &Gamma,         &RdNoisy,
                                        &SwitchNoise, &InputReferred, &Contributions};

const FormTable Forms[] = {
    {"Frequency Response Parameters", FrequencyFields},
    {"Spectrum Parameters", SpectrumFields},
    {"Transient Response Parameters", TransientFields},
    {"Poles and Zeros Parameters", PolesZerosFields},
    {"Netlist File", NetlistFields},
    {"Analysis and Sampling Parameters", AnalysisFields},
    {"Numerator Parameters", NumeratorFields},
    {"Sensitivity Analysis Parameters", SensitivityFields},
    {"Directory", DirectoryFields},
    {"MOSFET Parameters", MosfetFields},
    {"Noise Parameters", NoiseFields},
};

}  // namespace

// The span and the lists behind it refer to constant tables with static storage, so callers may
// keep them without copying.
std::span<const FormTable> AllForms() {
    return Forms;
}

}  // namespace fields
