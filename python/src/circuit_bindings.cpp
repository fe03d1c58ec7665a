// bliv.read and the Circuit: the netlist read into a value, its elements and its selection for
// the sensitivity analysis.
#include <pybind11/stl.h>

#include "arguments.h"
#include "bindings.h"
#include "conversions.h"
#include "field_args.h"
#include "result_repr.h"
#include "results.h"
#include "selection.h"

namespace py = pybind11;

namespace bliv::python {

namespace {

// With no default label, a compiler that checks enum switches can report a kind added without a
// name here. The return after the switch covers a value outside the enumerators. The words are
// part of the Python interface, through Element.kind and its repr.
const char* KindName(ElementKind kind) {
    switch (kind) {
        case ElementKind::Resistor:
            return "resistor";
        case ElementKind::CurrentSource:
            return "current source";
        case ElementKind::VoltageSource:
            return "voltage source";
        case ElementKind::Capacitor:
            return "capacitor";
        case ElementKind::Transconductor:
            return "transconductor";
        case ElementKind::VoltageAmplifier:
            return "voltage amplifier";
    }
    return "?";
}

// The length of the tuple depends on the kind: four nodes for the two controlled kinds, two for
// the others. The nodes property and the repr both use it, so they agree.
py::tuple NodesOf(const Element& e) {
    if (e.kind == ElementKind::Transconductor || e.kind == ElementKind::VoltageAmplifier)
        return py::make_tuple(e.node1, e.node2, e.controlPlus, e.controlMinus);
    return py::make_tuple(e.node1, e.node2);
}

MosfetOptions MosfetOf(const py::object& mosfet) {
    // None means the engine's default options, the same as a MosfetOptions constructed in C++
    // without arguments.
    if (mosfet.is_none()) return {};
    // The dict's entries become keyword arguments of the Python class, so they go through the same
    // names, defaults and finiteness checks as a direct call. An unknown key is a TypeError from
    // that call.
    if (py::isinstance<py::dict>(mosfet))
        return py::module_::import("bliv._bliv").attr("Mosfet")(**mosfet).cast<MosfetOptions>();
    if (!py::isinstance<MosfetOptions>(mosfet))
        throw py::type_error("mosfet must be a bliv.Mosfet, a dict of its fields or None");
    return mosfet.cast<MosfetOptions>();
}

// Reads a text or a file, whichever source turns out to be. Everything that touches Python objects
// is done first, then the engine works on C++ values with the GIL released, so other Python
// threads can run during a long read.
Circuit Read(const py::object& source, int phases, const py::object& mosfet,
             const std::optional<std::string>& name) {
    ReadOptions options;
    options.phases = phases;
    options.mosfet = MosfetOf(mosfet);
    // The line end alone decides: "R1 1 0 1k\n" is netlist text, while the same str without its
    // "\n" is taken as a path. A source that is not a str has no line end here and goes to PathOf.
    if (HasLineEnd(source)) {
        const std::string text = TextOf(source, "source");
        // From here to the return no Python object may be touched. The text is already a C++ copy,
        // and the GIL is taken back when this object is destroyed, also when the parse throws,
        // before pybind11 converts the result or the exception.
        py::gil_scoped_release release;
        return ParseCircuit(text, options, name.value_or("netlist"));
    }
    // name has no part in this branch: a file is known by its path.
    const std::string path = PathOf(source, "source");
    py::gil_scoped_release release;
    return ReadCircuit(path, options);
}

// factors: one per element in netlist order, or {name: factor} for some (the others keep
// their values).
Circuit Scaled(const Circuit& circuit, const py::object& factors) {
    // Anything but a dict is read as numbers in netlist order. A single number becomes a vector of
    // one, and the count is not compared with the circuit's here.
    if (!py::isinstance<py::dict>(factors))
        return circuit.WithScaledValues(RealsOf(factors, "factors"));
    const Netlist& netlist = circuit.netlist();
    // A factor of 1 leaves a value as it is, so elements that the dict does not name keep theirs.
    // For three elements and {second: 2} the vector ends as 1, 2, 1.
    std::vector<double> byElement(static_cast<std::size_t>(netlist.elementCount), 1.0);
    // Dict keys are unique only as spelled, while element names are found in any case: "r1" and
    // "R1" are two keys for one element. These flags catch the second, which would otherwise
    // silently replace the first factor.
    std::vector<bool> given(byElement.size(), false);
    for (auto [key, value] : factors.cast<py::dict>()) {
        if (!py::isinstance<py::str>(key))
            throw py::type_error("factors' keys must be element names");
        const std::string name = key.cast<std::string>();
        const int index = circuit.IndexOf(name);
        // Index 0 means no such element, since the netlist counts its elements from 1.
        if (index == 0) throw Error(ErrorKind::Range, "Unknown element " + name, circuit.path());
        const Element* found = &netlist.elements[index];
        // The netlist counts from 1 and the factors from 0: element 3 has its factor in slot 2.
        const std::size_t e = static_cast<std::size_t>(index - 1);
        // The message uses the name as the netlist lists it, which may differ in case from both
        // keys.
        if (given[e]) throw py::value_error("factors name " + found->name + " twice");
        given[e] = true;
        // RealsOf gives a single factor the checks of a whole sequence: complex, non-numeric and
        // non-finite values are refused. It also accepts arrays, hence the size test after it;
        // [2.0] passes as one number, [] and [1, 2] do not.
        const std::vector<double> factor =
            RealsOf(py::reinterpret_borrow<py::object>(value), "a factor");
        if (factor.size() != 1) throw py::type_error("a factor is one number");
        byElement[e] = factor[0];
    }
    return circuit.WithScaledValues(byElement);
}

}  // namespace

// Turns the two Python arguments into one list of elements with their groups. With neither given
// the circuit comes back unchanged; a path reads a group file; a dict alone selects its own keys;
// select alone puts its elements in '*'; with both, select decides which elements and the dict
// only their letters.
Circuit Selected(const Circuit& circuit, const py::object& select, const py::object& groups) {
    if (select.is_none() && groups.is_none()) return circuit;
    // A str here is a file's path, never a group letter or an element name. This test must come
    // before the dict test, which would refuse a path.
    if (py::isinstance<py::str>(groups) || py::hasattr(groups, "__fspath__")) {
        // A group file already says which elements are selected, so a second list would compete
        // with it.
        if (!select.is_none()) throw py::value_error("select cannot be given with a group file");
        // The path is converted while the GIL is still held; only the file's reading runs without
        // it.
        const std::string path = PathOf(groups, "groups");
        py::gil_scoped_release release;
        return circuit.WithGroupFile(path);
    }
    // Ordered by name, so a dict given alone passes its elements on in name order rather than in
    // the dict's order.
    std::map<std::string, char> letters;
    if (!groups.is_none()) {
        if (!py::isinstance<py::dict>(groups))
            throw py::type_error(
                "groups must be a dict of element name to group or a group "
                "file's path");
        for (auto [key, value] : groups.cast<py::dict>()) {
            const std::string letter = TextOf(value, "a group");
            // The size is in UTF-8 bytes, so an accented letter counts as two and is refused, as
            // is the empty str. Only the length is tested here, not whether the character lies in
            // a..z.
            if (letter.size() != 1)
                throw py::value_error("a group is one character, '*' or a..z, not '" + letter +
                                      "'");
            letters[TextOf(key, "groups' element names")] = letter[0];
        }
    }
    std::vector<SelectedElement> chosen;
    // None and an empty list differ: None takes the elements from groups, while [] passes on an
    // empty selection even when groups has entries.
    if (select.is_none()) {
        for (const auto& [element, letter] : letters) chosen.push_back({element, letter});
    } else {
        // A str can be iterated too: "R1" would be taken as the two elements "R" and "1".
        if (py::isinstance<py::str>(select))
            throw py::type_error("select must be a list of element names, not one string");
        for (py::handle item : select) {
            const std::string element = TextOf(item, "select's element names");
            const auto found = letters.find(element);
            // With select ["R1", "C2"] and groups {"C2": "b"}, R1 gets '*' and C2 gets 'b'. A
            // group for an element that select leaves out has no effect.
            chosen.push_back({element, found == letters.end() ? '*' : found->second});
        }
    }
    return circuit.WithSelection(chosen);
}

// Each class is registered before the functions that take or return it, so that pybind11 can write
// its Python name in their signatures. Mosfet is the only class here with an __init__;
// GuardConstruction therefore refuses direct construction of the other three, which come only from
// the module's functions and methods.
void BindCircuit(py::module_& m) {
    py::class_<MosfetOptions>(m, "Mosfet",
                              "The MOSFET Parameters form: how a transistor line's Gm, Gds and "
                              "capacitances become elements.")
        .def(py::init([](bool proportionalCapacitances, std::optional<double> cgs,
                         std::optional<double> cgd, bool proportionalGds,
                         std::optional<double> gds) {
                 // Starts from the engine's defaults, which the lines below hand to ExtendedOr
                 // beside each argument. Each default must be read before its field is assigned.
                 // Finite refuses NaN and infinity but lets an absent value through.
                 MosfetOptions o;
                 o.capacitancesProportional = proportionalCapacitances;
                 o.cgsPerGm = ExtendedOr(Finite(cgs, "cgs_per_gm"), o.cgsPerGm);
                 o.cgdPerGm = ExtendedOr(Finite(cgd, "cgd_per_gm"), o.cgdPerGm);
                 o.gdsProportional = proportionalGds;
                 o.gdsPerGm = ExtendedOr(Finite(gds, "gds_per_gm"), o.gdsPerGm);
                 return o;
             }),
             py::kw_only(), py::arg("proportional_capacitances") = false, Keyword(fields::CgsPerGm),
             Keyword(fields::CgdPerGm), py::arg("proportional_gds") = false,
             Keyword(fields::GdsPerGm),
             (std::string("Parameters\n----------\n"
                          "proportional_capacitances : bool\n    \"Cgs,Cgd\": False is \"1,0\" "
                          "(Cgs = 1 F, no Cgd), True is \"proportional to Gm\".\n") +
              KeywordDoc(fields::CgsPerGm) + KeywordDoc(fields::CgdPerGm) +
              "proportional_gds : bool\n    \"Gds\": False is \"as read\", True is "
              "\"proportional to Gm\".\n" +
              KeywordDoc(fields::GdsPerGm))
                 .c_str())
        .def_property_readonly("proportional_capacitances",
                               [](const MosfetOptions& o) { return o.capacitancesProportional; })
        .def_property_readonly("cgs_per_gm",
                               [](const MosfetOptions& o) { return double(o.cgsPerGm); })
        .def_property_readonly("cgd_per_gm",
                               [](const MosfetOptions& o) { return double(o.cgdPerGm); })
        .def_property_readonly("proportional_gds",
                               [](const MosfetOptions& o) { return o.gdsProportional; })
        .def_property_readonly("gds_per_gm",
                               [](const MosfetOptions& o) { return double(o.gdsPerGm); })
        .def("__repr__", [](const MosfetOptions& o) { return ReprOf(o); });

    py::class_<Element>(m, "Element", "One effective element of a circuit (read only).")
        .def_readonly("name", &Element::name, "As listed (e.g. 'Gm_MA1').")
        .def_property_readonly(
            "kind", [](const Element& e) { return KindName(e.kind); },
            "'resistor', 'current source', 'voltage source', 'capacitor', "
            "'transconductor' or 'voltage amplifier'.")
        .def_property_readonly("nodes", &NodesOf,
                               "(node1, node2), and for a transconductor or an amplifier the "
                               "control nodes (node1, node2, control+, control-).")
        .def_readonly("value", &Element::value,
                      "Ohms, amperes, volts, farads, siemens or a gain (V/V), as stored.")
        .def_readonly("selected", &Element::inSensitivity,
                      "Whether the sensitivity analysis includes it.")
        .def_property_readonly(
            "group", [](const Element& e) { return std::string(1, e.group); },
            "'*' (uncorrelated) or 'a'..'z'.")
        .def("__repr__", [](const Element& e) {
            // The value goes through Python's float repr, the shortest text that reads back as the
            // same double: 0.1 shows as 0.1. The nodes are printed as their tuple, with two or
            // four entries.
            return "<bliv.Element " + e.name + " " + KindName(e.kind) + " " +
                   py::repr(NodesOf(e)).cast<std::string>() + " " +
                   py::repr(py::float_(e.value)).cast<std::string>() + ">";
        });

    py::class_<CircuitCounts>(m, "Counts", "The sizes of a circuit as its read lists them.")
        .def_readonly("nodes", &CircuitCounts::nodes)
        .def_readonly("phases", &CircuitCounts::phases)
        .def_readonly("variables", &CircuitCounts::variables)
        .def_readonly("equations", &CircuitCounts::equations)
        .def_readonly("elements", &CircuitCounts::elements)
        .def_readonly("charge_rows", &CircuitCounts::chargeRows)
        .def_readonly("complexity_order", &CircuitCounts::complexityOrder,
                      "Maximum complexity order, in z.")
        .def_readonly("introduced_roots", &CircuitCounts::introducedRoots,
                      "Roots at zero in z^(1/P) that the analysis introduces.")
        .def("__repr__", [](const CircuitCounts& c) {
            return "<bliv.Counts nodes=" + std::to_string(c.nodes) +
                   " phases=" + std::to_string(c.phases) +
                   " variables=" + std::to_string(c.variables) +
                   " equations=" + std::to_string(c.equations) +
                   " elements=" + std::to_string(c.elements) +
                   " charge_rows=" + std::to_string(c.chargeRows) +
                   " complexity_order=" + std::to_string(c.complexityOrder) + ">";
        });

    py::class_<Circuit>(m, "Circuit", "A netlist read for P phases: an immutable value.")
        .def_property_readonly("name", [](const Circuit& c) { return c.netlist().circuitName; })
        .def_property_readonly("path", &Circuit::path,
                               "The file read, or the name given for a text.")
        .def_property_readonly(
            "listing", [](const Circuit& c) { return ToList(c.listing()); },
            "The message-log lines of the read, from \"Reading file ...\" "
            "to \"Maximum complexity order (in z): ...\".")
        .def_property_readonly("introduced", &Circuit::introducedLine,
                               "The \"Introduced ...\" line, '' when the analysis introduces "
                               "no roots.")
        .def_property_readonly("counts", &Circuit::counts)
        .def_property_readonly("phases", [](const Circuit& c) { return c.counts().phases; })
        .def_property_readonly(
            "elements",
            [](const Circuit& c) {
                // Each access builds a new list of copies, so changing the list leaves the circuit
                // alone and its elements stay valid after the circuit is gone. Code that indexes
                // in a loop should keep the list instead of asking for it each time.
                py::list list;
                // The engine's elements run from 1 to elementCount inclusive, Python's list from
                // 0: elements[0] is the engine's element 1.
                for (int e = 1; e <= c.netlist().elementCount; ++e)
                    list.append(py::cast(c.netlist().elements[e]));
                return list;
            },
            "The effective elements in netlist order (transistors expanded).")
        .def(
            "element",
            [](const Circuit& c, const std::string& name) {
                const std::optional<Element> e = c.Find(name);
                // A missing name is a KeyError, as in a Python mapping, while with_scaled_values
                // reports an unknown element through the engine's own Error.
                if (!e) throw py::key_error("no element " + name);
                return *e;
            },
            py::arg("name"), "The element of that name (any case); KeyError when none.")
        .def("with_selection", &Selected, py::arg("select") = py::none(),
             py::arg("groups") = py::none(),
             "The circuit with another selection for the sensitivity analysis.\n\n"
             "Parameters\n----------\n"
             "select : list of str, optional\n    Exactly these elements are selected.\n"
             "groups : dict or path, optional\n    Element name -> group ('*' or 'a'..'z'); "
             "alone it also selects its elements. A path (str or os.PathLike) reads a group "
             "file instead.\n")
        .def_property_readonly("group_file_text", &Circuit::GroupFileText,
                               "The selection as a group file's text.")
        .def("with_scaled_values", &Scaled, py::arg("factors"),
             "The circuit with element values multiplied by factors.\n\n"
             "Parameters\n----------\n"
             "factors : dict or sequence of float\n    {name: factor} for some elements (a "
             "name in any case, as element() takes it; the others keep their values), or one "
             "factor per element in the order of `elements`.\n\n"
             "Raises\n------\nbliv.OptionError\n    An unknown element, or a sequence of "
             "another length than `elements`.\n")
        .def("__repr__", [](const Circuit& c) {
            const CircuitCounts n = c.counts();
            return "<bliv.Circuit '" + c.netlist().circuitName + "' " + std::to_string(n.nodes) +
                   " nodes, " + std::to_string(n.phases) + " phases, " +
                   std::to_string(n.elements) + " elements>";
        });

    // source is bound as a plain object because Read must look at it before it knows whether it is
    // a text or a path. The joined docstring is a temporary that lives until this call ends;
    // pybind11 keeps its own copy.
    m.def("read", &Read, py::arg("source"), Keyword(fields::Phases), py::arg("mosfet") = py::none(),
          py::arg("name") = py::none(),
          (std::string("Read a netlist.\n\n"
                       "Parameters\n----------\n"
                       "source : str or os.PathLike\n    A file's path, or the netlist's text "
                       "itself (a str with a line end).\n") +
           KeywordDoc(fields::Phases) +
           "mosfet : bliv.Mosfet or dict, optional\n    The MOSFET options (default: the form's).\n"
           "name : str, optional\n    For a text: the name that stands for the file in messages "
           "(default 'netlist').\n\n"
           "Returns\n-------\nCircuit\n\n"
           "Raises\n------\nbliv.Error\n    A file that cannot be read, a malformed number "
           "(\"Invalid numerical format\", with .path and .line), a structural error.\n")
              .c_str());
}

}  // namespace bliv::python
