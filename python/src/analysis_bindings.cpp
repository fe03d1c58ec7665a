// Circuit.analyze and the Analysis: the polynomial store of the normal and adjoint networks,
// its denominator and the transfer functions taken from it.
#include <pybind11/stl.h>

#include "arguments.h"
#include "bindings.h"
#include "conversions.h"
#include "field_args.h"
#include "interrupt.h"
#include "results.h"
#include "selection.h"

namespace py = pybind11;

namespace bliv::python {

namespace {

// Runs the analysis behind Circuit.analyze. It starts from a default AnalysisOptions and
// overwrites a setting only when its optional holds a value, so an argument left as None keeps the
// engine's default. pybind11 matches arguments by position, so the parameters after circuit must
// stay in the same order as the keyword list given to cpp_function in BindAnalysis.
Analysis Analyze(const Circuit& circuit, std::optional<int> order, std::optional<double> dispersion,
                 std::optional<double> minnz, std::optional<double> radius,
                 std::optional<int> sensNode, const std::string& settling,
                 std::optional<double> switchOnResistance, std::optional<double> fs) {
    AnalysisOptions options;
    // The settling text is looked up as a number: 0 means ideal settling and any other value turns
    // finite settling on.
    options.settling.finite = ChoiceValueOf(fields::Settling, settling) != 0;
    options.settling.switchOnResistance =
        ExtendedOr(switchOnResistance, options.settling.switchOnResistance);
    options.settling.samplingFrequencyHz = ExtendedOr(fs, options.settling.samplingFrequencyHz);
    // Copied as an optional, not resolved here: an empty order stays empty in the stored options,
    // and the Python order property later falls back to the netlist's complexity order.
    options.order = order;
    // Finite is applied to the optional before ExtendedOr fills in the default, so it sees the
    // caller's own value together with the argument's Python name.
    options.dispersion = ExtendedOr(Finite(dispersion, "dispersion"), options.dispersion);
    options.minimumNonZero = ExtendedOr(Finite(minnz, "minnz"), options.minimumNonZero);
    options.radius = ExtendedOr(Finite(radius, "radius"), options.radius);
    options.sensitivityNode = sensNode.value_or(options.sensitivityNode);
    // The lambda captures circuit and options by reference, which holds because Interruptibly has
    // to finish the analysis before it can return it. The progress object it supplies is handed on
    // to Analyse.
    return Interruptibly([&](const Progress& p) { return Analyse(circuit, options, p); });
}

NumeratorType TypeOf(const std::string& type) {
    return ChoiceOf<NumeratorType>(fields::Type, type);
}

Network NetworkOf(const std::string& network) {
    return ChoiceOf<Network>(fields::NetworkChoice, network);
}

// The clock of the function's methods: the one given, else a finite-settling analysis's own.
double TransferClock(const Analysis& analysis, std::optional<double> fs) {
    // A given fs wins even over a finite-settling analysis's own clock; no comparison between the
    // two is made here. With fs None, a finite analysis made at 50000 Hz gives 50000, and an ideal
    // one gives the default of the sampling frequency field.
    if (fs) return ClockOf(*fs);
    if (analysis.settling().finite) return analysis.settling().samplingFrequencyHz;
    return static_cast<double>(fields::SamplingFrequency.value);
}

// Takes one numerator over the denominator from an existing analysis, without analysing again. The
// clock and the sampling mode play no part in choosing the numerator: they are stored in the
// Transfer as defaults for its methods. j is the input phase and k the output phase.
Transfer TransferOf(const Analysis& analysis, int node, const std::string& type, int j, int k,
                    const std::string& network, std::optional<double> fs,
                    const std::string& sampling) {
    const double clock = TransferClock(analysis, fs);
    // The text is turned into the sampling mode and back, so the Transfer stores the name
    // SamplingName gives, not the caller's string.
    const std::string mode = SamplingName(SamplingOf(sampling));
    NumeratorOptions selection;
    selection.outputNode = node;
    selection.type = TypeOf(type);
    selection.inputPhase = j;
    selection.outputPhase = k;
    selection.network = NetworkOf(network);
    // The arguments are already C++ values, so nothing below needs the interpreter and other
    // Python threads can run meanwhile. The lock is taken back when release leaves scope, before
    // pybind11 converts the returned Transfer.
    py::gil_scoped_release release;
    return Transfer{analysis, analysis.Transfer(selection), clock, mode};
}

}  // namespace

// The per-phase modes of a finite-settling analysis; None for an ideal one.
py::object SettlingOf(const Analysis& a) {
    const SettlingResult& s = a.settling();
    if (!s.finite) return py::none();
    py::list phases;
    for (const SettlingPhase& p : s.phases) {
        // A fresh dict for each phase: the list stores references, so one dict reused across the
        // loop would make every entry show the last phase.
        py::dict d;
        d["phase"] = p.phase;
        d["finite_modes"] = p.finiteModes;
        d["conserved"] = p.conserved;
        d["charge_rows"] = p.chargeRows;
        d["modes"] = p.modes;
        d["taus"] = p.taus;
        d["tau_max"] = p.tauMax;
        d["unstable"] = p.unstable;
        d["never_settles"] = p.neverSettles;
        phases.append(d);
    }
    // The keys here and in the phase dicts are the ones the docstring of the settling property
    // promises to Python, so rename them in both places.
    py::dict d;
    d["tph"] = s.phaseSeconds;
    d["ron"] = s.switchOnResistance;
    d["fs"] = s.samplingFrequencyHz;
    d["degree"] = s.degree;
    d["phases"] = phases;
    d["warnings"] = s.warnings;
    return d;
}

// Gives a Transfer whose analysis has its adjoint network at the function's own output node, as
// sensitivities need. If the analysis was made for node 3 and the function's output is node 4, the
// circuit is analysed again for node 4 and the same numerator selection is taken from the new
// result.
Transfer ForSensitivities(const Transfer& t, const py::object& select, const py::object& groups) {
    // Reads Python objects, so it has to run while the interpreter lock is still held.
    const Circuit circuit = Selected(t.analysis.circuit(), select, groups);
    const NumeratorOptions& selection = t.function.selection();
    // Any argument other than None counts as a new selection, even one that picks the same
    // elements as before, and leads to a new analysis.
    const bool reselected = !select.is_none() || !groups.is_none();
    if (!reselected && t.analysis.options().sensitivityNode == selection.outputNode) return t;
    // A copy, so the caller's analysis keeps its sensitivity node while the order, radius and
    // settling settings carry over to the new one.
    AnalysisOptions options = t.analysis.options();
    options.sensitivityNode = selection.outputNode;
    py::gil_scoped_release release;
    // Called without a progress object, unlike the call in Analyze.
    const Analysis analysis = Analyse(circuit, options);
    return Transfer{analysis, analysis.Transfer(selection), t.fs, t.sampling};
}

// Must run after Circuit has been bound to the module, because m.attr("Circuit") below raises an
// AttributeError if the name is absent.
void BindAnalysis(py::module_& m) {
    // No constructor is bound, so Python code cannot create an Analysis directly and receives one
    // from calls such as Circuit.analyze.
    py::class_<Analysis>(m, "Analysis",
                         "The network functions of a circuit: the denominator and the numerators "
                         "of every node, phase and network, as polynomials.")
        .def_property_readonly("circuit", &Analysis::circuit)
        .def_property_readonly("log", &Analysis::log,
                               "The progress text as the message log shows it (CR LF line "
                               "ends).")
        .def_property_readonly("phases", [](const Analysis& a) { return a.store().P; })
        .def_property_readonly(
            "order",
            [](const Analysis& a) {
                // An order given by the caller is shown as it is; otherwise the netlist's value
                // is. With a complexity order of 5, None shows 5 and order=8 shows 8.
                return a.options().order.value_or(a.circuit().netlist().complexityOrder);
            },
            "The estimated complexity order used.")
        .def_property_readonly(
            "sens_node", [](const Analysis& a) { return a.options().sensitivityNode; },
            "The output node of the adjoint network (for sensitivities).")
        .def_property_readonly(
            "settling", &SettlingOf,
            "With finite settling, a dict: tph (s), ron (ohm), fs (Hz), degree (the bound in "
            "z), warnings (the notices of \"Analyze\" without \"* \") and phases, one dict per "
            "phase with phase, finite_modes, conserved, charge_rows, modes (s of each finite "
            "mode, conserved ones first), taus (1/|Re s| of the decaying ones, slowest first), "
            "tau_max, unstable and never_settles. None with ideal settling.")
        .def(
            "denominator", [](const Analysis& a) { return Descending(a.Transfer().Denominator()); },
            "The denominator D(z), monic, in descending powers of z (numpy's order): "
            "[1, d_{n-1}, ..., d_0].")
        .def(
            "denominator_listing", [](const Analysis& a) { return ToList(a.DenominatorListing()); },
            "\"Denominator:\" and its coefficient lines, as the message log shows them.")
        .def("transfer", &TransferOf, py::arg("node"), Keyword(fields::Type),
             Keyword(fields::InputPhase), Keyword(fields::OutputPhase),
             Keyword(fields::NetworkChoice), py::kw_only(), py::arg("fs") = py::none(),
             Keyword(fields::Sampling),
             (std::string("One network function: a numerator of the node over the denominator. "
                          "The global numerator sums the partial ones of every input and output "
                          "phase; a partial one is N(node, j, k).\n\n"
                          "Parameters\n----------\n"
                          "node : int\n    \"Output node\".\n") +
              KeywordDoc(fields::Type) + KeywordDoc(fields::InputPhase) +
              KeywordDoc(fields::OutputPhase) + KeywordDoc(fields::NetworkChoice) +
              "fs : float, optional\n    \"Sampling frequency (Hz)\" of the clock, what the "
              "function's methods take when given no fs (default: a finite-settling analysis's "
              "own, else " +
              DefaultText(fields::SamplingFrequency) + ").\n" + KeywordDoc(fields::Sampling) +
              "    What its methods take when given no sampling.\n"
              "\nReturns\n-------\nTransferFunction\n")
                 .c_str())
        .def("__repr__", [](const Analysis& a) {
            return "<bliv.Analysis of '" + a.circuit().netlist().circuitName +
                   "', P=" + std::to_string(a.store().P) + ">";
        });

    // A method of Circuit, added once Analysis is bound so that its signature names it.
    py::object circuit = m.attr("Circuit");
    // is_method adds the implicit self, which becomes Analyze's circuit, and kw_only makes all the
    // arguments after it keyword-only. Plain assignment replaces an existing analyze attribute
    // instead of adding an overload. The docstring is a temporary, which is enough because
    // pybind11 copies the text while building the function.
    circuit.attr("analyze") = py::cpp_function(
        &Analyze, py::name("analyze"), py::is_method(circuit), py::kw_only(),
        py::arg("order") = py::none(), Keyword(fields::DispersionFactor),
        Keyword(fields::MinimumNonZero), Keyword(fields::CircleRadius),
        Keyword(fields::SensitivityNode), Keyword(fields::Settling),
        Keyword(fields::SwitchOnResistance), Keyword(fields::SamplingFrequency),
        (std::string("Analyse the circuit: sample its determinants on a circle and interpolate "
                     "the network functions.\n\n"
                     "Parameters\n----------\n"
                     "order : int, optional\n    \"Estimated complexity order\" (default: the "
                     "circuit's maximum complexity order).\n") +
         KeywordDoc(fields::DispersionFactor) + KeywordDoc(fields::MinimumNonZero) +
         KeywordDoc(fields::CircleRadius) + KeywordDoc(fields::SensitivityNode) +
         "    Sensitivities and deviations of another node analyse again.\n" +
         KeywordDoc(fields::Settling) + KeywordDoc(fields::SwitchOnResistance) +
         KeywordDoc(fields::SamplingFrequency) +
         "    With finite settling the phase length Tph = 1/(P fs) of the analysis; its "
         "transfer functions default to it and refuse another (bliv.OptionError). Sampling "
         "\"none\", sensitivities and the adjoint network are then not available.\n\n"
         "Each real reaches the engine through its shortest decimal text, read as the form "
         "reads what is typed into it.\n\n"
         "Returns\n-------\nAnalysis\n\n"
         "Raises\n------\nbliv.Error\n    A singular system, an exhausted limit, a numerical "
         "fault (\"Division by zero\", \"Overflow\").\n")
            .c_str());
}

}  // namespace bliv::python
