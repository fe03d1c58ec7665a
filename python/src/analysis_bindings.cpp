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

Analysis Analyze(const Circuit& circuit, std::optional<int> order, std::optional<double> dispersion,
                 std::optional<double> minnz, std::optional<double> radius,
                 std::optional<int> sensNode) {
    AnalysisOptions options;
    options.order = order;
    options.dispersion = ExtendedOr(Finite(dispersion, "dispersion"), options.dispersion);
    options.minimumNonZero = ExtendedOr(Finite(minnz, "minnz"), options.minimumNonZero);
    options.radius = ExtendedOr(Finite(radius, "radius"), options.radius);
    options.sensitivityNode = sensNode.value_or(options.sensitivityNode);
    return Interruptibly([&](const Progress& p) { return Analyse(circuit, options, p); });
}

NumeratorType TypeOf(const std::string& type) {
    return ChoiceOf<NumeratorType>(fields::Type, type);
}

Network NetworkOf(const std::string& network) {
    return ChoiceOf<Network>(fields::NetworkChoice, network);
}

Transfer TransferOf(const Analysis& analysis, int node, const std::string& type, int j, int k,
                    const std::string& network, double fs, const std::string& sampling) {
    const double clock = ClockOf(fs);
    const std::string mode = SamplingName(SamplingOf(sampling));
    NumeratorOptions selection;
    selection.outputNode = node;
    selection.type = TypeOf(type);
    selection.inputPhase = j;
    selection.outputPhase = k;
    selection.network = NetworkOf(network);
    py::gil_scoped_release release;
    return Transfer{analysis, analysis.Transfer(selection), clock, mode};
}

}  // namespace

Transfer ForSensitivities(const Transfer& t, const py::object& select, const py::object& groups) {
    const Circuit circuit = Selected(t.analysis.circuit(), select, groups);
    const NumeratorOptions& selection = t.function.selection();
    const bool reselected = !select.is_none() || !groups.is_none();
    if (!reselected && t.analysis.options().sensitivityNode == selection.outputNode) return t;
    AnalysisOptions options = t.analysis.options();
    options.sensitivityNode = selection.outputNode;
    py::gil_scoped_release release;
    const Analysis analysis = Analyse(circuit, options);
    return Transfer{analysis, analysis.Transfer(selection), t.fs, t.sampling};
}

void BindAnalysis(py::module_& m) {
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
                return a.options().order.value_or(a.circuit().netlist().complexityOrder);
            },
            "The estimated complexity order used.")
        .def_property_readonly(
            "sens_node", [](const Analysis& a) { return a.options().sensitivityNode; },
            "The output node of the adjoint network (for sensitivities).")
        .def(
            "denominator", [](const Analysis& a) { return Descending(a.Transfer().Denominator()); },
            "The denominator D(z), monic, in descending powers of z (numpy's order): "
            "[1, d_{n-1}, ..., d_0].")
        .def(
            "denominator_listing", [](const Analysis& a) { return ToList(a.DenominatorListing()); },
            "\"Denominator:\" and its coefficient lines, as the message log shows them.")
        .def("transfer", &TransferOf, py::arg("node"), Keyword(fields::Type),
             Keyword(fields::InputPhase), Keyword(fields::OutputPhase),
             Keyword(fields::NetworkChoice), py::kw_only(), Keyword(fields::SamplingFrequency),
             Keyword(fields::Sampling),
             (std::string("One network function: a numerator of the node over the denominator. "
                          "The global numerator sums the partial ones of every input and output "
                          "phase; a partial one is N(node, j, k).\n\n"
                          "Parameters\n----------\n"
                          "node : int\n    \"Output node\".\n") +
              KeywordDoc(fields::Type) + KeywordDoc(fields::InputPhase) +
              KeywordDoc(fields::OutputPhase) + KeywordDoc(fields::NetworkChoice) +
              KeywordDoc(fields::SamplingFrequency) +
              "    What the function's methods take when given no fs.\n" +
              KeywordDoc(fields::Sampling) +
              "    What its methods take when given no sampling.\n"
              "\nReturns\n-------\nTransferFunction\n")
                 .c_str())
        .def("__repr__", [](const Analysis& a) {
            return "<bliv.Analysis of '" + a.circuit().netlist().circuitName +
                   "', P=" + std::to_string(a.store().P) + ">";
        });

    // A method of Circuit, added once Analysis is bound so that its signature names it.
    py::object circuit = m.attr("Circuit");
    circuit.attr("analyze") = py::cpp_function(
        &Analyze, py::name("analyze"), py::is_method(circuit), py::kw_only(),
        py::arg("order") = py::none(), Keyword(fields::DispersionFactor),
        Keyword(fields::MinimumNonZero), Keyword(fields::CircleRadius),
        Keyword(fields::SensitivityNode),
        (std::string("Analyse the circuit: sample its determinants on a circle and interpolate "
                     "the network functions.\n\n"
                     "Parameters\n----------\n"
                     "order : int, optional\n    \"Estimated complexity order\" (default: the "
                     "circuit's maximum complexity order).\n") +
         KeywordDoc(fields::DispersionFactor) + KeywordDoc(fields::MinimumNonZero) +
         KeywordDoc(fields::CircleRadius) + KeywordDoc(fields::SensitivityNode) +
         "    Sensitivities and deviations of another node analyse again.\n\n"
         "Each real reaches the engine through its shortest decimal text, read as the form "
         "reads what is typed into it.\n\n"
         "Returns\n-------\nAnalysis\n\n"
         "Raises\n------\nbliv.Error\n    A singular system, an exhausted limit, a numerical "
         "fault (\"Division by zero\", \"Overflow\").\n")
            .c_str());
}

}  // namespace bliv::python
