// The study's state tuple, written and read field by field in one order.
#include "montecarlo_state.h"

#include <pybind11/stl.h>

#include <cstdio>
#include <cstdlib>

namespace py = pybind11;

namespace bliv::python {

namespace {

// This number leads the tuple, so StudyFromState can refuse another layout before it reads
// anything else. The items carry no names, so a change to their order, count or meaning needs a
// new number here.
constexpr int StateVersion = 1;

// The "%La" form writes the significand in hexadecimal with a binary exponent, so no decimal
// rounding takes place. Even a 128-bit long double needs only about 40 characters: sign, 0x, 29
// digits, point and a five-digit exponent. The buffer of 64 therefore holds every value whole.
std::string ExtendedText(Extended value) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

// Reverses ExtendedText: strtold accepts the hexadecimal form as well as inf and nan. An item that
// does not convert to a string fails in the cast.
Extended ExtendedOf(const py::handle& text) {
    return std::strtold(text.cast<std::string>().c_str(), nullptr);
}

// Reads the items of a tuple in order.
class Items {
  public:
    // Borrowing takes a reference of its own, so a nested tuple stays alive for as long as its
    // items are being read.
    explicit Items(const py::handle& tuple) : tuple_(py::reinterpret_borrow<py::tuple>(tuple)) {}
    py::handle Next() {
        // A tuple that runs out of items too early is reported as a bad state, not as an index
        // error.
        if (next_ >= tuple_.size()) throw py::value_error("not a Monte Carlo study's state");
        return tuple_[next_++];
    }
    // Each call moves on by one item, so the calls must follow the order in which StudyState
    // packed the values.
    template <typename T>
    T As() {
        return Next().cast<T>();
    }
    Extended Real() { return ExtendedOf(Next()); }

  private:
    py::tuple tuple_;
    std::size_t next_ = 0;
};

}  // namespace

// Packs 16 items, with one nested tuple for each group of options, so that StudyFromState can walk
// every group with its own Items. The two functions must change together, item by item.
py::tuple StudyState(const Circuit& circuit, const MonteCarloOptions& o) {
    if (circuit.text().empty())
        throw py::type_error("a circuit with scaled values has no netlist text to send elsewhere");
    const MosfetOptions& m = circuit.readOptions().mosfet;
    const py::tuple read = py::make_tuple(circuit.readOptions().phases, m.capacitancesProportional,
                                          ExtendedText(m.cgsPerGm), ExtendedText(m.cgdPerGm),
                                          m.gdsProportional, ExtendedText(m.gdsPerGm));
    const AnalysisOptions& a = o.analysis;
    // An unset order travels as None, which keeps it apart from an order of 0.
    const py::tuple analysis = py::make_tuple(
        a.order ? py::object(py::int_(*a.order)) : py::object(py::none()), ExtendedText(a.radius),
        ExtendedText(a.dispersion), ExtendedText(a.minimumNonZero), a.sensitivityNode);
    const NumeratorOptions& n = o.numerator;
    // Enumerations travel as their integer values, which makes those values part of the layout:
    // renumbering an enumerator changes what a stored state means.
    const py::tuple numerator = py::make_tuple(n.outputNode, static_cast<int>(n.type), n.inputPhase,
                                               n.outputPhase, static_cast<int>(n.network));
    const SweepOptions& s = o.sweep;
    // Scale and unit are each reduced to a yes or no, true for Log and for Hertz. The reader maps
    // false to Linear and RadiansPerSecond, so a third choice in either would need another form
    // here.
    const py::tuple sweep =
        py::make_tuple(ExtendedText(s.fmin), ExtendedText(s.fmax), s.segments,
                       s.scale == FrequencyScale::Log, s.unit == FrequencyUnit::Hertz,
                       ExtendedText(s.samplingFrequencyHz), static_cast<int>(s.sampling));
    py::list spreads;
    for (const ElementSpread& spread : o.spreads)
        spreads.append(py::make_tuple(spread.name, spread.spread));
    // None stands for no mask at all, while a mask without ranges still travels as its name and an
    // empty list.
    py::object mask = py::none();
    if (o.mask) {
        py::list ranges;
        for (const MaskRange& r : o.mask->ranges)
            ranges.append(py::make_tuple(r.fmin, r.fmax, r.lowerDb, r.upperDb, r.line));
        mask = py::make_tuple(o.mask->name, ranges);
    }
    // The netlist goes as bytes because a plain string would be decoded as UTF-8, which fails on
    // text in another encoding.
    return py::make_tuple(StateVersion, py::bytes(circuit.text()), circuit.path(), read,
                          circuit.GroupFileText(), analysis, numerator, sweep,
                          py::make_tuple(static_cast<int>(o.deviation.combination),
                                         ExtendedText(o.deviation.variability)),
                          static_cast<int>(o.distribution), spreads, o.samples, py::int_(o.seed),
                          o.percentiles, mask, o.worstSamples);
}

// Fills circuit and o in place, in the order StudyState wrote. Pass a freshly constructed o: a
// None for the order or the mask leaves whatever o already held. The circuit is replaced before
// the later items are read, so after an exception neither argument should be used.
void StudyFromState(const py::tuple& state, Circuit& circuit, MonteCarloOptions& o) {
    Items items(state);
    if (items.As<int>() != StateVersion) throw py::value_error("not a Monte Carlo study's state");
    const std::string text = items.As<std::string>();
    const std::string path = items.As<std::string>();
    Items read(items.Next());
    ReadOptions options;
    options.phases = read.As<int>();
    options.mosfet.capacitancesProportional = read.As<bool>();
    options.mosfet.cgsPerGm = read.Real();
    options.mosfet.cgdPerGm = read.Real();
    options.mosfet.gdsProportional = read.As<bool>();
    options.mosfet.gdsPerGm = read.Real();
    const std::string groups = items.As<std::string>();
    {
        // Text, options, path and groups are C++ values by now, so parsing can let other Python
        // threads run. The block ends before the next tuple item is touched, because that needs
        // the GIL again.
        py::gil_scoped_release release;
        circuit = ParseCircuit(text, options, path).WithGroupText(groups, path);
    }

    Items analysis(items.Next());
    const py::handle order = analysis.Next();
    if (!order.is_none()) o.analysis.order = order.cast<int>();
    o.analysis.radius = analysis.Real();
    o.analysis.dispersion = analysis.Real();
    o.analysis.minimumNonZero = analysis.Real();
    o.analysis.sensitivityNode = analysis.As<int>();
    Items numerator(items.Next());
    o.numerator.outputNode = numerator.As<int>();
    o.numerator.type = static_cast<NumeratorType>(numerator.As<int>());
    o.numerator.inputPhase = numerator.As<int>();
    o.numerator.outputPhase = numerator.As<int>();
    o.numerator.network = static_cast<Network>(numerator.As<int>());
    Items sweep(items.Next());
    o.sweep.fmin = sweep.Real();
    o.sweep.fmax = sweep.Real();
    o.sweep.segments = sweep.As<int>();
    o.sweep.scale = sweep.As<bool>() ? FrequencyScale::Log : FrequencyScale::Linear;
    o.sweep.unit = sweep.As<bool>() ? FrequencyUnit::Hertz : FrequencyUnit::RadiansPerSecond;
    o.sweep.samplingFrequencyHz = sweep.Real();
    o.sweep.sampling = static_cast<SamplingMode>(sweep.As<int>());
    Items deviation(items.Next());
    o.deviation.combination = static_cast<Combination>(deviation.As<int>());
    o.deviation.variability = deviation.Real();
    o.distribution = static_cast<Distribution>(items.As<int>());
    // Entries already in o would otherwise stay in front of the ones appended below.
    o.spreads.clear();
    for (const py::handle spread : items.Next()) {
        Items pair(spread);
        const std::string name = pair.As<std::string>();
        o.spreads.push_back({name, pair.As<double>()});
    }
    o.samples = items.As<long>();
    o.seed = items.As<std::uint64_t>();
    o.percentiles = items.As<std::vector<double>>();
    const py::handle mask = items.Next();
    if (!mask.is_none()) {
        Items m(mask);
        GainMask gainMask;
        gainMask.name = m.As<std::string>();
        for (const py::handle range : m.Next()) {
            Items r(range);
            MaskRange parsed;
            parsed.fmin = r.As<double>();
            parsed.fmax = r.As<double>();
            parsed.lowerDb = r.As<double>();
            parsed.upperDb = r.As<double>();
            parsed.line = r.As<int>();
            gainMask.ranges.push_back(parsed);
        }
        // The mask is assigned only once every range has been read, so a bad range leaves o.mask
        // as it was.
        o.mask = gainMask;
    }
    o.worstSamples = items.As<int>();
}

}  // namespace bliv::python
