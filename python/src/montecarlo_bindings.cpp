// The Monte Carlo study: its plan (picklable, so that a cluster's workers build it again from
// the netlist text and the options), the partial results of runs of samples, and their
// combined statistics as numpy arrays.
#include <Python.h>
#include <pybind11/functional.h>
#include <pybind11/stl.h>

#include <cmath>
#include <optional>

#include "arguments.h"
#include "bindings.h"
#include "conversions.h"
#include "field_args.h"
#include "montecarlo_state.h"
#include "partial_state.h"
#include "result_repr.h"
#include "selection.h"

namespace py = pybind11;

namespace bliv::python {

namespace {

// Rows of a sample-major vector as a (count, points) array.
py::array_t<double> Matrix(const std::vector<double>& values, int points) {
    // The row count follows from the length: 12 values at 4 points give 3 rows. Zero points give
    // zero rows instead of a division by zero, and an empty vector keeps its column count, as (0,
    // points).
    const py::ssize_t columns = points;
    const py::ssize_t rows = columns > 0 ? static_cast<py::ssize_t>(values.size()) / columns : 0;
    py::array_t<double> array({rows, columns});
    // The copy writes as many elements as the vector has, so its length must be a whole multiple
    // of points, or the array is too small for it.
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

// Packs the levels one after another into a (levels, points) array, so 3 levels over 200 points
// give shape (3, 200). Each inner vector must hold exactly `points` values: the write position
// carries on from one level to the next, and a different length would shift the rows after it.
py::array_t<double> Levels(const std::vector<std::vector<double>>& byLevel, std::size_t points) {
    py::array_t<double> array(
        {static_cast<py::ssize_t>(byLevel.size()), static_cast<py::ssize_t>(points)});
    double* out = array.mutable_data();
    for (const std::vector<double>& level : byLevel)
        out = std::copy(level.begin(), level.end(), out);
    return array;
}

// The match is exact and in lower case, unlike the words that go through ChoiceOf: "Normal" raises
// ValueError.
Distribution DistributionOf(const std::string& name) {
    if (name == "normal") return Distribution::Normal;
    if (name == "uniform") return Distribution::Uniform;
    throw py::value_error("distribution must be 'normal' or 'uniform', not '" + name + "'");
}

// None and an empty dict both give an empty list. The entries keep the dict's order, and the first
// bad key or value raises before anything is returned.
std::vector<ElementSpread> SpreadsOf(const py::object& spread) {
    std::vector<ElementSpread> spreads;
    if (spread.is_none()) return spreads;
    if (!py::isinstance<py::dict>(spread))
        throw py::type_error("spread must be a dict of element name to its spread");
    for (auto [name, value] : spread.cast<py::dict>()) {
        if (!py::isinstance<py::str>(name))
            throw py::type_error("spread's keys must be element names");
        const std::vector<double> sigma =
            RealsOf(py::reinterpret_borrow<py::object>(value), "a spread");
        // RealsOf takes a scalar or a one-dimensional array-like, so 0.01 and [0.01] both pass
        // here, while two numbers or an empty list are refused.
        if (sigma.size() != 1) throw py::type_error("a spread is one number");
        // The number goes through its decimal text so that a spread given here equals the same
        // digits given on the command line, to the last bit.
        spreads.push_back({TextOf(name, "spread's element names"), DecimalDoubleOf(sigma[0])});
    }
    return spreads;
}

// bool is a subclass of int in Python, so True would pass the first test as the seed 1; the second
// test turns it away.
std::uint64_t SeedOf(const py::object& seed) {
    if (!py::isinstance<py::int_>(seed) || py::isinstance<py::bool_>(seed))
        throw py::type_error("seed must be an int");
    const py::int_ value = seed;
    // The comparison is between Python ints, which do not overflow, so -1 and 2**64 are caught
    // here with a clear ValueError and the cast below cannot fail on range.
    if (value < py::int_(0) || value > py::int_(std::numeric_limits<std::uint64_t>::max()))
        throw py::value_error("seed must be within 0..2**64 - 1");
    return value.cast<std::uint64_t>();
}

// An infinity of either sign becomes "-", the mark MaskOf also writes for None, so an infinite
// limit and an absent one read the same in the mask text.
std::string Real(double value) {
    return std::isinf(value) ? "-" : ShortestText(value);
}

// A mask file's path, or rows (fmin, fmax, lower_db, upper_db) with None for an absent
// limit, written as a mask file's text so that both are checked alike.
std::optional<GainMask> MaskOf(const py::object& mask) {
    if (mask.is_none()) return std::nullopt;
    // A str or an object with __fspath__ is taken as a path. This test must come before the row
    // loop, since a str is iterable too and would be read as rows.
    if (py::isinstance<py::str>(mask) || py::hasattr(mask, "__fspath__")) {
        const std::string path = PathOf(mask, "mask");
        // The path is already a C++ string, so the file can be read without the GIL and other
        // Python threads run meanwhile.
        py::gil_scoped_release release;
        return ReadGainMask(path);
    }
    // Each row becomes one line of text: (0.1, 0.5, -3, None) gives "0.1 0.5 -3 -". ParseGainMask
    // then applies its checks to the whole text.
    std::string text;
    try {
        for (py::handle row : mask) {
            // The borrow does not check the type. A row without a length, such as a plain number,
            // fails in py::len on the next line, and that error is caught below.
            const py::sequence fields = py::reinterpret_borrow<py::sequence>(row);
            // The message is left empty because the handler below drops it in favour of the common
            // one.
            if (py::len(fields) != 4) throw py::value_error("");
            text += Real(fields[0].cast<double>()) + " " + Real(fields[1].cast<double>());
            for (int limit : {2, 3})
                text += " " + (fields[limit].is_none() ? std::string("-")
                                                       : Real(fields[limit].cast<double>()));
            text += "\n";
        }
    } catch (const py::error_already_set&) {
        // All three handlers clear the text, including rows already written, so a mask with one
        // bad row is refused as a whole. Python errors, failed casts and a wrong row length thus
        // end in the same TypeError.
        text.clear();
    } catch (const py::cast_error&) {
        text.clear();
    } catch (const py::value_error&) {
        text.clear();
    }
    // An iterable without rows also arrives here with empty text, so an empty list is an error and
    // not a study without a mask; None is the way to ask for that.
    if (text.empty())
        throw py::type_error(
            "mask must be a mask file's path or rows (fmin, fmax, lower_db, "
            "upper_db) of numbers, None for an absent limit");
    return ParseGainMask(text, "mask");
}

// Shared by plan_montecarlo and by unpickling, so both build a plan the same way. The GIL is
// released for the computation, which is possible because the arguments are plain C++ values by
// now.
MonteCarloPlan PlanOf(const Circuit& circuit, const MonteCarloOptions& options) {
    py::gil_scoped_release release;
    return PlanMonteCarlo(circuit, options);
}

// Gathers the arguments into one MonteCarloOptions and a circuit, then hands both to PlanOf. The
// source is settled first because the output node, the sampling frequency and the sampling mode
// may come from it; the selection, the sweep and the statistics options follow.
MonteCarloPlan Plan(const py::object& source, std::optional<int> node, const py::object& select,
                    const py::object& groups, long samples, const py::object& seed,
                    const py::object& spread, const std::string& distribution,
                    const std::string& combination, std::optional<double> variability,
                    const py::object& percentiles, const py::object& mask, int worst,
                    std::optional<double> fmin, std::optional<double> fmax, int segments,
                    const std::string& scale, const std::string& unit, std::optional<double> fs,
                    std::optional<std::string> sampling) {
    MonteCarloOptions o;
    Circuit circuit;
    if (py::isinstance<Transfer>(source)) {
        // Any node is refused along with a transfer function, even one equal to its own, since the
        // selection copied below already fixes the output.
        if (node) throw py::value_error("node is the transfer function's own: give no node");
        const Transfer& t = source.cast<const Transfer&>();
        circuit = t.analysis.circuit();
        o.analysis = t.analysis.options();
        o.numerator = t.function.selection();
        // A value the caller gave wins; the transfer function's own fills in only what was left
        // out. With fs=None and a transfer function at 1e6, the study runs at 1e6.
        fs = fs.value_or(t.fs);
        sampling = sampling.value_or(t.sampling);
    } else if (py::isinstance<Circuit>(source)) {
        circuit = source.cast<Circuit>();
        // Without a node the output is node 1.
        o.numerator.outputNode = node.value_or(1);
    } else {
        throw py::type_error("montecarlo needs a bliv.Circuit or a bliv.TransferFunction");
    }
    // The first-order band needs the adjoint network of the output node.
    o.analysis.sensitivityNode = o.numerator.outputNode;
    // The selection applies to circuits from both kinds of source, and it comes before PlanOf so
    // that the plan is built from the selected circuit.
    circuit = Selected(circuit, select, groups);
    // For a circuit source with no fs or sampling, the form fields' defaults apply here. This
    // assignment replaces the whole sweep, so the frequency limits, scale and segments have to be
    // set after it.
    o.sweep = SweepOptionsOf(fs.value_or(static_cast<double>(fields::SamplingFrequency.value)),
                             sampling.value_or(std::string(DefaultText(fields::Sampling))), unit);
    // The fallback is the limit already in the sweep, kept in extended precision when the argument
    // is None.
    o.sweep.fmin = ExtendedOr(Finite(fmin, "fmin"), o.sweep.fmin);
    o.sweep.fmax = ExtendedOr(Finite(fmax, "fmax"), o.sweep.fmax);
    o.sweep.scale = ChoiceOf<FrequencyScale>(fields::Scale, scale);
    o.sweep.segments = segments;
    o.deviation.combination = CombinationOf(combination);
    o.deviation.variability = ExtendedOr(variability, o.deviation.variability);
    o.distribution = DistributionOf(distribution);
    o.spreads = SpreadsOf(spread);
    o.samples = samples;
    o.seed = SeedOf(seed);
    // None leaves the percentile list as the options were constructed, while a given list replaces
    // it. Each level is then read through its decimal text, as the spreads are.
    if (!percentiles.is_none()) {
        o.percentiles = RealsOf(percentiles, "percentiles");
        for (double& level : o.percentiles) level = DecimalDoubleOf(level);
    }
    o.mask = MaskOf(mask);
    o.worstSamples = worst;
    return PlanOf(circuit, o);
}

std::string UnitName(const MonteCarloPlan& plan) {
    return WordFor(fields::Unit, plan.options.sweep.unit);
}

// The samples [first, last) with the GIL released. The callbacks run on this thread only,
// each taking the GIL back: the user's progress, and the interpreter's signal check, so that
// Ctrl+C (KeyboardInterrupt) stops the run. An exception in either stops the workers and is
// raised once they have joined, with the finished prefix as its `partial`.
MonteCarloPartial Run(const MonteCarloPlan& plan, long first, std::optional<long> last,
                      std::optional<int> threads, const py::object& progress) {
    // Checked before any sample is computed, so a wrong argument does not surface in the middle of
    // a long run.
    if (!progress.is_none() && !PyCallable_Check(progress.ptr()))
        throw py::type_error("progress must be a callable progress(done, total)");
    MonteCarloRun run;
    run.threads = threads.value_or(0);
    // Holds the first Python exception from either callback. It is shared by both: count stores
    // what progress raises, and cancelled reports it to the engine as a request to stop.
    std::optional<py::error_already_set> stopped;
    // RunSamples is called with the GIL released, so the callback takes it before touching any
    // Python object. Once an exception is held, progress is not called again. The captures are
    // references to locals, which is sound because the run ends before this function returns.
    run.progress.count = [&](long done, long total) {
        py::gil_scoped_acquire acquire;
        if (stopped || progress.is_none()) return;
        try {
            progress(done, total);
        } catch (py::error_already_set& e) {
            // The exception is kept rather than let through the engine's code; the next cancelled
            // poll sees it and stops the run.
            stopped.emplace(std::move(e));
        }
    };
    run.progress.cancelled = [&] {
        py::gil_scoped_acquire acquire;
        // PyErr_CheckSignals leaves the raised exception as Python's current error, and the empty
        // emplace() fetches it from there and clears it. With an exception already held the check
        // is skipped, so the first one is not replaced.
        if (!stopped && PyErr_CheckSignals() != 0) stopped.emplace();
        return stopped.has_value();
    };
    // Declared outside the block so that it outlives the GIL release; the closing brace takes the
    // GIL back before the Python objects below are used.
    MonteCarloPartial partial;
    {
        py::gil_scoped_release release;
        // Without `last` the run goes to the study's end: first=200 in a study of 1000 covers
        // samples 200 to 999.
        partial = RunSamples(plan, first, last.value_or(plan.samples), run);
    }
    // Tested even if the engine finished its samples, so an exception raised at the last progress
    // call is still reported. An error thrown by RunSamples itself does not pass here and carries
    // no `partial` from this code.
    if (stopped) {
        stopped->value().attr("partial") = py::cast(partial);
        throw *stopped;
    }
    return partial;
}

// The partials stay where Python holds them (a study's values can be large); the list keeps
// them alive while the GIL is released.
MonteCarloResult Combine(const MonteCarloPlan& plan, const py::iterable& partials) {
    // Gathering into a list first lets a generator be passed: its items would otherwise be freed
    // as the loop moves on, leaving the pointers in `parts` dangling.
    const py::list held(partials);
    std::vector<const MonteCarloPartial*> parts;
    for (py::handle partial : held) {
        // The type is tested before the cast so that a wrong item gives a TypeError that says what
        // is expected.
        if (!py::isinstance<MonteCarloPartial>(partial))
            throw py::type_error("combine takes bliv.MonteCarloPartial results of plan.run");
        parts.push_back(&partial.cast<const MonteCarloPartial&>());
    }
    // Released after the last cast: from here on only the plan and the C++ objects behind the
    // pointers are read.
    py::gil_scoped_release release;
    return CombineSamples(plan, parts);
}

// What Python sees of a result: the engine's values with the plan's unit and mask.
struct Result {
    // The members are held by value, so a result stays valid after its plan and partials are gone.
    MonteCarloResult r;
    std::string unit;
    std::string combination;
    std::optional<GainMask> mask;
};

// The reverse of what MaskOf does with a limit: an infinite one shows as None, so the rows of the
// `mask` property have the same form as the rows the argument takes.
py::object Limit(double db) {
    return std::isinf(db) ? py::object(py::none()) : py::object(py::float_(db));
}

std::string ReprOf(const CurveStatistics& c) {
    return "<bliv.CurveStatistics of " + std::to_string(c.nominal.size()) + " points: nominal " +
           Span(c.nominal) + ", std " + Span(c.standardDeviation) + ", " +
           std::to_string(c.percentiles.size()) + " percentile levels>";
}

// The count is shown as held over requested, for example 400/1000. The yield appears when the
// result has one, and the last remark follows the engine's `complete` flag rather than a
// comparison of the two counts.
std::string ReprOf(const Result& r) {
    std::string text = "<bliv.MonteCarloResult of " + std::to_string(r.r.samples) + "/" +
                       std::to_string(r.r.requested) + " samples (" + r.combination + ", seed " +
                       std::to_string(r.r.seed) + ") at " + std::to_string(r.r.frequency.size()) +
                       " points " + Span(r.r.frequency) + " " + r.unit;
    if (r.r.yield)
        text += ", yield " + Brief(r.r.yield->yield) + " (95 %: " + Brief(r.r.yield->lower95) +
                ".." + Brief(r.r.yield->upper95) + ")";
    if (!r.r.complete) text += ", stopped early";
    return text + ">";
}

void BindStatistics(py::module_& m) {
    // The curve properties build a new array at each read, so writing into one does not change the
    // statistics. In a loop it is cheaper to read the property once and keep the array.
    py::class_<CurveStatistics>(m, "CurveStatistics",
                                "The statistics of one quantity (gain in dB or phase in degrees) "
                                "at every frequency point; arrays in the sweep's order.")
        .def_property_readonly(
            "nominal", [](const CurveStatistics& c) { return ToArray(c.nominal); },
            "The nominal circuit's curve.")
        .def_property_readonly("mean", [](const CurveStatistics& c) { return ToArray(c.mean); })
        .def_property_readonly(
            "std", [](const CurveStatistics& c) { return ToArray(c.standardDeviation); },
            "Standard deviation (n - 1 in the denominator; 0 for one sample).")
        .def_property_readonly("minimum",
                               [](const CurveStatistics& c) { return ToArray(c.minimum); })
        .def_property_readonly("maximum",
                               [](const CurveStatistics& c) { return ToArray(c.maximum); })
        .def_property_readonly(
            "percentiles",
            [](const CurveStatistics& c) { return Levels(c.percentiles, c.nominal.size()); },
            "Array of shape (levels, points): row k at the result's percentiles[k] (linear "
            "between order statistics).")
        .def_property_readonly(
            "first_order", [](const CurveStatistics& c) { return ToArray(c.firstOrder); },
            "The first-order band: the standard deviation of the linearised "
            "response (statistic) or its signed shift (deterministic).")
        .def_property_readonly(
            "ratio", [](const CurveStatistics& c) { return ToArray(c.ratio); },
            "std / first_order (deterministic: (mean - nominal) / "
            "first_order): 1 where the linear model holds.")
        .def("__repr__", [](const CurveStatistics& c) { return ReprOf(c); });

    py::class_<WorstSample>(m, "WorstSample", "A sample of least margin inside the mask.")
        .def_readonly("index", &WorstSample::index, "The sample's index in the study.")
        .def_readonly("stream_seed", &WorstSample::streamSeed,
                      "The seed of its generator (std::mt19937_64): with the index, what "
                      "reproduces the part.")
        .def_readonly("margin_db", &WorstSample::marginDb,
                      "Least distance inside the limits over the mask's points, dB; negative: "
                      "outside.")
        .def_readonly("frequency", &WorstSample::frequency, "Where that margin is, in the unit.")
        .def("__repr__", [](const WorstSample& w) {
            return "<bliv.WorstSample " + std::to_string(w.index) + " (stream seed " +
                   std::to_string(w.streamSeed) + "): margin " + Brief(w.marginDb) + " dB at " +
                   Brief(w.frequency) + ">";
        });

    // `worst` reaches Python as a list through pybind11/stl.h, whose items need the WorstSample
    // class registered above.
    py::class_<MaskYield>(m, "MaskYield", "The share of samples inside the gain mask.")
        .def_readonly("passed", &MaskYield::passed)
        .def_readonly("total", &MaskYield::total)
        .def_readonly("fraction", &MaskYield::yield, "passed / total.")
        .def_readonly("lower95", &MaskYield::lower95, "Wilson score interval, 95 %.")
        .def_readonly("upper95", &MaskYield::upper95)
        .def_readonly("worst", &MaskYield::worst, "Least margin first (ties by index).")
        .def("__repr__", [](const MaskYield& y) {
            return "<bliv.MaskYield " + std::to_string(y.passed) + "/" + std::to_string(y.total) +
                   " = " + Brief(y.yield) + " (95 %: " + Brief(y.lower95) + ".." +
                   Brief(y.upper95) + "), " + std::to_string(y.worst.size()) + " worst>";
        });

    // `gain` and `phase` return a copy of the whole CurveStatistics at each access; code that
    // reads several curves should keep the object in a variable.
    py::class_<Result>(m, "MonteCarloResult",
                       "The statistics of a Monte Carlo study per frequency point.")
        .def_property_readonly(
            "frequency", [](const Result& r) { return ToArray(r.r.frequency); },
            "The sweep's frequencies, in `unit`.")
        .def_readonly("unit", &Result::unit, "'Hz' or 'rad/s'.")
        .def_readonly("combination", &Result::combination, "'statistic' or 'deterministic'.")
        .def_property_readonly(
            "percentiles", [](const Result& r) { return ToArray(r.r.percentileLevels); },
            "The percentile levels, in percent.")
        .def_property_readonly(
            "gain", [](const Result& r) { return r.r.gainDb; }, "CurveStatistics of the gain, dB.")
        .def_property_readonly(
            "phase", [](const Result& r) { return r.r.phaseDegrees; },
            "CurveStatistics of the phase, degrees (each sample within 180 "
            "degrees of the nominal phase).")
        .def_property_readonly(
            "samples", [](const Result& r) { return r.r.samples; },
            "Samples the statistics hold: the first `samples` of the study.")
        .def_property_readonly("requested", [](const Result& r) { return r.r.requested; })
        .def_property_readonly(
            "complete", [](const Result& r) { return r.r.complete; },
            "False when the study stopped early (samples < requested).")
        .def_property_readonly("seed", [](const Result& r) { return r.r.seed; })
        .def_property_readonly(
            "mask_yield",
            [](const Result& r) -> py::object {
                // The optional must be tested before it is dereferenced. The cast of the value
                // below makes a copy, so the MaskYield does not depend on the result's lifetime.
                if (!r.r.yield) return py::none();
                return py::cast(*r.r.yield);
            },
            "MaskYield, or None without a mask.")
        .def_property_readonly(
            "mask",
            [](const Result& r) -> py::object {
                if (!r.mask) return py::none();
                py::list rows;
                // One row per range, in the mask's own order; the limits pass through Limit while
                // the frequencies go out as stored.
                for (const MaskRange& range : r.mask->ranges)
                    rows.append(py::make_tuple(range.fmin, range.fmax, Limit(range.lowerDb),
                                               Limit(range.upperDb)));
                return rows;
            },
            "The study's gain mask as rows (fmin, fmax, lower_db, upper_db), frequencies in "
            "`unit`, None for an absent limit; None without a mask.")
        .def("__repr__", [](const Result& r) { return ReprOf(r); });
}

}  // namespace

// Registers the classes in the order a study uses them in reverse: results, partials, then the
// plan. In Python the path is plan_montecarlo, then run on one or more ranges of samples, possibly
// in other processes, then combine over the partials, which returns a MonteCarloResult.
void BindMonteCarlo(py::module_& m) {
    BindStatistics(m);

    // Pickling lets a partial travel from the process that ran it to the one that combines.
    // PartialState and PartialFromState must stay in step, since one reads the tuple the other
    // writes.
    py::class_<MonteCarloPartial>(m, "MonteCarloPartial",
                                  "What a run of consecutive samples leaves for the statistics: "
                                  "per point the exact sums of the gains and phases and their "
                                  "extremes, the samples' values when the study has percentiles, "
                                  "and the yield's counts; picklable, and combined by "
                                  "MonteCarloPlan.combine.")
        .def_readonly("study", &MonteCarloPartial::study, "The plan's fingerprint.")
        .def_readonly("first", &MonteCarloPartial::first, "Index of the first sample held.")
        .def_property_readonly("count", &MonteCarloPartial::count)
        .def_readonly("points", &MonteCarloPartial::points)
        .def_property_readonly(
            "gain_db", [](const MonteCarloPartial& p) { return Matrix(p.gainDb, p.points); },
            "Array (count, points): the gain of each sample, dB; (0, points) when the study "
            "has no percentiles (it keeps no values then).")
        .def_property_readonly(
            "phase_deg",
            [](const MonteCarloPartial& p) { return Matrix(p.phaseDegrees, p.points); },
            "Array (count, points): the phase, degrees; as gain_db.")
        .def(py::pickle([](const MonteCarloPartial& p) { return PartialState(p); },
                        [](const py::tuple& state) { return PartialFromState(state); }))
        .def("__repr__", [](const MonteCarloPartial& p) {
            return "<bliv.MonteCarloPartial samples " + std::to_string(p.first) + ".." +
                   std::to_string(p.end()) + ">";
        });

    py::class_<MonteCarloPlan>(m, "MonteCarloPlan",
                               "A checked Monte Carlo study: the circuit, the options, the "
                               "nominal sweep and the first-order band. Pickling sends the "
                               "netlist's text and the options; unpickling builds the plan "
                               "again, to the same bits.")
        .def_readonly("samples", &MonteCarloPlan::samples, "The study's size.")
        .def_readonly("study", &MonteCarloPlan::study,
                      "A fingerprint of everything that decides the samples' numbers.")
        .def_property_readonly("seed", [](const MonteCarloPlan& p) { return p.options.seed; })
        .def_property_readonly("unit", &UnitName)
        .def_property_readonly("frequency",
                               [](const MonteCarloPlan& p) { return ToArray(p.nominal.frequency); })
        .def_property_readonly(
            "varied",
            [](const MonteCarloPlan& p) {
                py::list varied;
                // The group is a single character, so it is turned into a one-letter str for the
                // tuple.
                for (const VariedElement& e : p.varied)
                    varied.append(py::make_tuple(e.name, std::string(1, e.group), e.spread));
                return varied;
            },
            "(name, group, spread) of each varied element, in netlist order.")
        .def("run", &Run, py::arg("first") = 0, py::arg("last") = py::none(), py::kw_only(),
             py::arg("threads") = py::none(), py::arg("progress") = py::none(),
             "Samples [first, last) (default: all) on this machine's threads.\n\n"
             "Parameters\n----------\n"
             "first, last : int\n    0 <= first <= last <= samples.\n"
             "threads : int, optional\n    Worker threads (default: every core).\n"
             "progress : callable, optional\n    progress(done, total), about ten times a "
             "second on the calling thread.\n\n"
             "Returns\n-------\nMonteCarloPartial\n\n"
             "Raises\n------\nKeyboardInterrupt\n    On Ctrl+C; an exception of progress is "
             "raised alike. Either carries the finished samples as `.partial`.\n")
        .def(
            "combine",
            [](const MonteCarloPlan& plan, const py::iterable& partials) {
                const bool statistic = plan.options.deviation.combination == Combination::Statistic;
                // The plan's unit and mask are copied into the result next to the statistics,
                // since the properties and the repr read them from there.
                return Result{Combine(plan, partials), UnitName(plan),
                              statistic ? "statistic" : "deterministic", plan.options.mask};
            },
            py::arg("partials"),
            "The statistics of the contiguous prefix [0, k) of samples that the partials hold, "
            "in any order given: bit for bit the same whatever the split.\n\n"
            "Returns\n-------\nMonteCarloResult\n")
        .def(
            "check_memory",
            [](const MonteCarloPlan& plan) {
                py::gil_scoped_release release;
                // The check uses the study's full size, not the range this process ran: with 1000
                // samples at 500 points, 16 bytes each come to 8,000,000 bytes.
                CheckMonteCarloMemory(plan, plan.samples);
            },
            "Raises bliv.MemoryLimitError when the whole study's stored samples (what its "
            "percentiles need, 16 bytes per sample and point) would not fit in this process's "
            "memory, as the machine that combines a cluster's partials holds them all.")
        .def("sample_circuit", &SampleCircuit, py::arg("index"),
             "The perturbed circuit of sample `index` (to reproduce a part).")
        .def(py::pickle([](const MonteCarloPlan& p) { return StudyState(p.circuit, p.options); },
                        [](const py::tuple& state) {
                            // The state fills a circuit and options, and PlanOf then computes the
                            // nominal sweep and the first-order band anew. Loading a pickle
                            // therefore costs that computation and can raise the same errors as
                            // planning.
                            Circuit circuit;
                            MonteCarloOptions options;
                            StudyFromState(state, circuit, options);
                            return PlanOf(circuit, options);
                        }))
        .def("__repr__", [](const MonteCarloPlan& p) {
            return "<bliv.MonteCarloPlan of '" + p.circuit.netlist().circuitName + "', " +
                   std::to_string(p.samples) + " samples, seed " + std::to_string(p.options.seed) +
                   ">";
        });

    // pybind11 pairs these entries with Plan's parameters by position, so the two lists must keep
    // the same order; Keyword(fields::Deviation), for example, feeds `combination`. Everything
    // after source is keyword-only. fs and sampling default to None, not to the fields' defaults,
    // so that Plan can tell a value left out from one given and take the transfer function's.
    m.def("plan_montecarlo", &Plan, py::arg("source"), py::kw_only(), py::arg("node") = py::none(),
          py::arg("select") = py::none(), py::arg("groups") = py::none(), py::arg("samples") = 1000,
          py::arg("seed") = 1, py::arg("spread") = py::none(), py::arg("distribution") = "normal",
          Keyword(fields::Deviation), Keyword(fields::Variability),
          py::arg("percentiles") = py::none(), py::arg("mask") = py::none(), py::arg("worst") = 10,
          Keyword(fields::MinimumFrequency), Keyword(fields::MaximumFrequency),
          Keyword(fields::Segments), Keyword(fields::Scale), Keyword(fields::Unit),
          py::arg("fs") = py::none(), py::arg("sampling") = py::none(),
          "The plan of a Monte Carlo study; the arguments are bliv.montecarlo's.\n\n"
          "Returns\n-------\nMonteCarloPlan\n");
}

}  // namespace bliv::python
