// The result classes and their conversion from the engine's values.
#include "results.h"

#include <pybind11/complex.h>

#include "bindings.h"
#include "conversions.h"
#include "field_args.h"
#include "result_repr.h"

namespace py = pybind11;

namespace bliv::python {

namespace {

// Turns engine results into structs of numpy arrays and Python lists, and registers those structs
// as Python classes. A sweep's columns are moved into their arrays without a copy, while the other
// conversions read their source by const reference and leave it intact. FrequencyResponse and
// Transient also behave as three-element tuples; the Fields overloads fix the order that Python
// code unpacks. The conversions create Python objects, so they must run with the GIL held.
template <typename T>
py::array_t<T> Column(const std::vector<T>& values) {
    py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
    // The new array's memory is uninitialised until this copy fills it. Afterwards the array is
    // independent of the vector.
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

// The values as an array that owns them: no copy of a long sweep's columns.
py::array_t<double> Owning(std::vector<double>&& values) {
    // The vector moves to the heap so that its buffer outlives this call. The array points
    // straight into that buffer, so the vector must not be resized afterwards.
    auto* owned = new std::vector<double>(std::move(values));
    // The capsule deletes the vector when its last reference goes. Passed as the array's base, it
    // keeps the buffer alive for the array and for numpy views of it; without a base, pybind11
    // would copy the data. Creating it before the array also means the vector is freed if building
    // the array throws.
    const py::capsule release(owned, [](void* v) { delete static_cast<std::vector<double>*>(v); });
    return py::array_t<double>(static_cast<py::ssize_t>(owned->size()), owned->data(), release);
}

std::string UnitName(bool hertz) {
    // The word is taken from fields::Unit, the same field that declares the unit keyword of the
    // methods, so results and arguments share one definition.
    return WordFor(fields::Unit, hertz ? FrequencyUnit::Hertz : FrequencyUnit::RadiansPerSecond);
}

// The arrays a result unpacks into, which it also indexes and counts like a tuple.
py::tuple Fields(const FrequencyResponse& f) {
    return py::make_tuple(f.gainDb, f.phaseDegrees, f.delaySeconds);
}

py::tuple Fields(const Transient& t) {
    return py::make_tuple(t.time, t.input, t.output);
}

// Tuple behaviour is built on demand: each call makes a new three-element tuple that refers to the
// existing arrays, so no column data is copied. The length is therefore 3 whatever the number of
// points.
template <typename Result>
void TupleLike(py::class_<Result>& c) {
    // Indexing is handed to the Python tuple, which brings negative indices, slices and IndexError
    // with it: on a frequency response r[-1] is delay_s and r[0:2] is a tuple of two arrays. The
    // conversion to py::object does the lookup while the temporary tuple still exists.
    c.def("__len__", [](const Result& r) { return py::len(Fields(r)); })
        .def("__iter__", [](const Result& r) { return py::iter(Fields(r)); })
        .def("__getitem__",
             [](const Result& r, const py::object& index) { return py::object(Fields(r)[index]); });
}

}  // namespace

py::list ToList(const std::vector<std::string>& lines) {
    py::list list;
    for (const std::string& line : lines) list.append(line);
    return list;
}

FrequencyResponse FrequencyResponseOf(const SweepResult& r, bool hertz, double variability) {
    // Works on a copy, so the caller's sweep keeps its columns. The temporary selects the rvalue
    // overload, which keeps the field mapping in one place and avoids a call back into this one.
    return FrequencyResponseOf(SweepResult(r), hertz, variability);
}

FrequencyResponse FrequencyResponseOf(SweepResult&& r, bool hertz, double variability) {
    FrequencyResponse f;
    // From here on the columns of r are given away; a caller must not read them after the call.
    // The flag r.complete is untouched by the moves and can still be read at the end.
    f.frequency = Owning(std::move(r.frequency));
    f.gainDb = Owning(std::move(r.gainDb));
    f.phaseDegrees = Owning(std::move(r.phaseDegrees));
    f.delaySeconds = Owning(std::move(r.delaySeconds));
    f.groupDelaySeconds = Owning(std::move(r.exactDelaySeconds));
    // An empty column means that no deviations were computed and becomes None, which ReprOf tests.
    // The emptiness is read before the move. The explicit py::object gives both branches of the
    // conditional a common type.
    f.gainDeviation =
        r.gainDeviation.empty() ? py::object(py::none()) : Owning(std::move(r.gainDeviation));
    f.phaseDeviation =
        r.phaseDeviation.empty() ? py::object(py::none()) : Owning(std::move(r.phaseDeviation));
    f.variability = variability;
    f.unit = UnitName(hertz);
    f.complete = r.complete;
    return f;
}

Sensitivities SensitivitiesOf(const SensitivityResult& r, bool hertz) {
    Sensitivities s;
    s.frequency = r.frequency;
    s.unit = UnitName(hertz);
    std::vector<std::complex<double>> values;
    // The three sequences grow together, so one index addresses the same element in names, groups
    // and values. ReprOf relies on this when it finds the largest value and then looks up its
    // name.
    for (const ElementSensitivity& e : r.elements) {
        s.names.append(e.name);
        s.groups.append(std::string(1, e.group));
        values.push_back(e.value);
    }
    s.values = ToArray(values);
    // The keys are one-character strings like the entries of groups, so a group read from there
    // can be used directly as a key here.
    for (const auto& [group, value] : r.groups)
        s.groupValues[py::str(std::string(1, group))] = value;
    s.gainDeviationDb = r.gainDeviationDb;
    s.phaseDeviationDegrees = r.phaseDeviationDegrees;
    // An undefined result is passed on as a flag and not raised as an error, so Python code has to
    // look at `defined` before using the numbers.
    s.defined = r.defined;
    s.listing = ToList(r.listing);
    return s;
}

Spectrum SpectrumOf(const SpectrumResult& r, bool hertz) {
    // The lines are split into parallel columns: position n in each array belongs to the same
    // line. For fs = 1000 Hz and an input at 100 Hz, harmonic 1 with sign -1 is the line at 1000 -
    // 100 = 900 Hz.
    std::vector<int> harmonic, sign;
    std::vector<double> frequency, gain, phase;
    for (const SpectrumLine& line : r.lines) {
        harmonic.push_back(line.harmonic);
        sign.push_back(line.sign);
        frequency.push_back(line.frequency);
        gain.push_back(line.gainDb);
        phase.push_back(line.phaseDegrees);
    }
    Spectrum s;
    s.harmonic = Column(harmonic);
    s.sign = Column(sign);
    s.frequency = Column(frequency);
    s.gainDb = Column(gain);
    s.phaseDegrees = Column(phase);
    s.unit = UnitName(hertz);
    s.listing = ToList(r.listing);
    return s;
}

Transient TransientOf(const TransientResult& r, double phaseSeconds) {
    Transient t;
    t.time = ToArray(r.time);
    t.input = ToArray(r.input);
    t.output = ToArray(r.output);
    t.simulatedSteps = r.simulatedSteps;
    // The duration comes from the caller, which knows the clock and the number of phases; it is
    // not read from r.
    t.phaseSeconds = phaseSeconds;
    t.complete = r.complete;
    return t;
}

// No constructor is bound, so Python obtains these objects from the methods that return them.
// pybind11 puts a class's Python name into a function's signature text if the class is registered
// by then, so this belongs before the bindings that return these types.
void BindResults(py::module_& m) {
    py::class_<FrequencyResponse> frequencyResponse(
        m, "FrequencyResponse",
        "A frequency response: one value per frequency. A tuple (gain_db, phase_deg, delay_s) "
        "as well: it unpacks, indexes (r[0] is gain_db) and has length 3; len(r.frequency) "
        "is the number of points.");
    TupleLike(frequencyResponse);
    // Read-only applies to the attribute, not to what it refers to: assigning r.gain_db fails,
    // while assigning r.gain_db[0] changes the array that the result holds.
    frequencyResponse
        .def_readonly("frequency", &FrequencyResponse::frequency,
                      "Frequencies, in `unit` (Hz or rad/s).")
        .def_readonly("gain_db", &FrequencyResponse::gainDb, "Gain, dB.")
        .def_readonly("phase_deg", &FrequencyResponse::phaseDegrees,
                      "Phase, degrees, in [-180, 180) (not unwrapped).")
        .def_readonly("delay_s", &FrequencyResponse::delaySeconds,
                      "Group delay between each point and the one before it, seconds (0 at "
                      "the first point), as the desktop's table gives it.")
        .def_readonly("group_delay_s", &FrequencyResponse::groupDelaySeconds,
                      "Group delay -dphi/domega at each frequency itself, seconds, from the "
                      "derivatives of N, D and the sampling correction ('sh' adds half a "
                      "phase, 1/(2 P fs)); NaN where the response or D is exactly 0.")
        .def_readonly("gain_deviation", &FrequencyResponse::gainDeviation,
                      "Gain deviation of the selected elements at the variability V, dB (V "
                      "times the per-unit deviation): the band is gain_db +/- this. None "
                      "without deviations.")
        .def_readonly("phase_deviation", &FrequencyResponse::phaseDeviation,
                      "Phase deviation at the variability V, degrees; None without "
                      "deviations.")
        .def_readonly("variability", &FrequencyResponse::variability,
                      "The relative variability V of the elements (for the band).")
        .def_readonly("unit", &FrequencyResponse::unit, "'Hz' or 'rad/s'.")
        .def_readonly("complete", &FrequencyResponse::complete,
                      "False when the sweep was interrupted (the points so far are valid).")
        .def("__repr__", [](const FrequencyResponse& f) { return ReprOf(f); });

    py::class_<Sensitivities>(m, "Sensitivities",
                              "Sensitivities dlnT(jw)/dln(x) of the selected elements at one "
                              "frequency.")
        .def_readonly("frequency", &Sensitivities::frequency, "The frequency, in `unit`.")
        .def_readonly("unit", &Sensitivities::unit, "'Hz' or 'rad/s'.")
        .def_readonly("names", &Sensitivities::names, "The selected elements, in netlist order.")
        .def_readonly("groups", &Sensitivities::groups, "Each element's group: '*' or 'a'..'z'.")
        .def_readonly("values", &Sensitivities::values,
                      "Each element's dlnT/dln(x), complex (real part: gain, per unit; "
                      "imaginary part: phase, radians per unit).")
        .def_readonly("group_values", &Sensitivities::groupValues,
                      "The sum over each lettered group used, by letter.")
        .def_readonly("gain_deviation_db", &Sensitivities::gainDeviationDb,
                      "Gain deviation for the variability, dB.")
        .def_readonly("phase_deviation_deg", &Sensitivities::phaseDeviationDegrees,
                      "Phase deviation for the variability, degrees.")
        .def_readonly("defined", &Sensitivities::defined,
                      "False when N or D is exactly zero there (no values).")
        .def_readonly("listing", &Sensitivities::listing,
                      "The lines as the message log shows them.")
        .def("__repr__", [](const Sensitivities& s) { return ReprOf(s); });

    // This class has no tuple behaviour, so its length is the number of lines, unlike the fixed 3
    // of FrequencyResponse and Transient.
    py::class_<Spectrum>(m, "Spectrum",
                         "The output spectrum for a sinusoidal input: one line per harmonic "
                         "i*fs + s*f_in within the range.")
        .def_readonly("harmonic", &Spectrum::harmonic, "i of each line.")
        .def_readonly("sign", &Spectrum::sign, "s of each line, +1 or -1.")
        .def_readonly("frequency", &Spectrum::frequency, "Frequency of each line, in `unit`.")
        .def_readonly("gain_db", &Spectrum::gainDb, "Gain, dB.")
        .def_readonly("phase_deg", &Spectrum::phaseDegrees, "Phase, degrees.")
        .def_readonly("unit", &Spectrum::unit, "'Hz' or 'rad/s'.")
        .def_readonly("listing", &Spectrum::listing, "The lines as the message log shows them.")
        .def("__len__", [](const Spectrum& s) { return s.frequency.size(); })
        .def("__repr__", [](const Spectrum& s) { return ReprOf(s); });

    py::class_<Transient> transient(m, "Transient",
                                    "A transient response. A tuple (time, input, output) as "
                                    "well: it unpacks, indexes (r[2] is output) and has length "
                                    "3; len(r.time) is the number of points.");
    // TupleLike takes the class by reference, which is why it is a named variable here and not one
    // chained temporary.
    TupleLike(transient);
    transient.def_readonly("time", &Transient::time, "Time of each point, seconds.")
        .def_readonly("input", &Transient::input, "The input signal at each point.")
        .def_readonly("output", &Transient::output, "The output at each point.")
        .def_readonly("simulated_steps", &Transient::simulatedSteps,
                      "Phase steps simulated (first_step + steps, or fewer when interrupted).")
        .def_readonly("phase_seconds", &Transient::phaseSeconds,
                      "Duration of one phase step, 1/(P fs), seconds.")
        .def_readonly("complete", &Transient::complete, "False when interrupted.")
        .def("__repr__", [](const Transient& t) { return ReprOf(t); });
}

}  // namespace bliv::python
