// The reprs of the results.
#include "result_repr.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace py = pybind11;

namespace bliv::python {

namespace {

// Assembles the one-line strings that Python shows for results and options. The overloads for
// computed results open with a count, add ranges through Span and single numbers through Brief,
// and guard the parts that read data by a count above zero. The overload for options writes a
// constructor call instead and takes its numbers from Python's own float repr, because six digits
// would not rebuild the same values. The array form of Span copies into a vector, so both forms
// share one scan.
std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::vector<double> ValuesOf(const py::array_t<double>& values) {
    return std::vector<double>(values.data(), values.data() + values.size());
}

std::string PythonFloat(Extended value) {
    return py::repr(py::float_(static_cast<double>(value))).cast<std::string>();
}

}  // namespace

std::string Brief(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Span(const std::vector<double>& values) {
    // The bounds start inverted so that the first finite value replaces both. With no finite value
    // lo stays above hi, which is the test for "-". NaN and infinities are skipped: {NaN, 3, 1}
    // gives "1..3".
    double lo = INFINITY, hi = -INFINITY;
    for (double v : values)
        if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    if (lo > hi) return "-";
    // The comparison uses the unrounded values, so 1.0000001 and 1.0000002 print as "1..1".
    return lo == hi ? Brief(lo) : Brief(lo) + ".." + Brief(hi);
}

std::string Span(const py::array_t<double>& values) {
    return Span(ValuesOf(values));
}

std::string ReprOf(const FrequencyResponse& f) {
    const std::size_t n = static_cast<std::size_t>(f.frequency.size());
    std::string text = "<bliv.FrequencyResponse of " + Count(n, "point", "points");
    if (n > 0)
        text += ", " + Span(f.frequency) + " " + f.unit + ": gain " + Span(f.gainDb) +
                " dB, phase " + Span(f.phaseDegrees) + " deg";
    if (!f.gainDeviation.is_none()) text += ", with deviations (V = " + Brief(f.variability) + ")";
    if (!f.complete) text += ", interrupted";
    return text + ">";
}

std::string ReprOf(const Sensitivities& s) {
    const std::size_t n = py::len(s.names);
    std::string text = "<bliv.Sensitivities of " + Count(n, "element", "elements") + " at " +
                       Brief(s.frequency) + " " + s.unit;
    if (!s.defined) return text + ": undefined (N or D is zero there)>";
    text += ": gain deviation " + Brief(s.gainDeviationDb) + " dB, phase deviation " +
            Brief(s.phaseDeviationDegrees) + " deg";
    const std::complex<double>* values = s.values.data();
    // Element 0 is the first candidate and the loop starts at 1, so nothing is read when n is 0.
    // The strict comparison keeps the earlier of two equal magnitudes.
    std::size_t largest = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (std::abs(values[i]) > std::abs(values[largest])) largest = i;
    if (n > 0)
        text += ", largest " + py::str(s.names[largest]).cast<std::string>() +
                " (|S| = " + Brief(std::abs(values[largest])) + ")";
    return text + ">";
}

std::string ReprOf(const Spectrum& s) {
    const std::size_t n = static_cast<std::size_t>(s.frequency.size());
    std::string text = "<bliv.Spectrum of " + Count(n, "line", "lines");
    if (n > 0) text += ", " + Span(s.frequency) + " " + s.unit + ": gain " + Span(s.gainDb) + " dB";
    return text + ">";
}

std::string ReprOf(const Transient& t) {
    const std::size_t n = static_cast<std::size_t>(t.time.size());
    std::string text = "<bliv.Transient of " + Count(n, "point", "points");
    // The guard also protects data()[n - 1], whose unsigned index would wrap at n = 0.
    if (n > 0)
        text += ", " + Span(t.time) + " s: input " + Span(t.input) + ", output " + Span(t.output) +
                " (last " + Brief(t.output.data()[n - 1]) + ")";
    text += ", " + Count(static_cast<std::size_t>(t.simulatedSteps), "phase step", "phase steps") +
            " simulated";
    if (!t.complete) text += ", interrupted";
    return text + ">";
}

std::string ReprOf(const MosfetOptions& m) {
    return std::string("bliv.Mosfet(proportional_capacitances=") +
           (m.capacitancesProportional ? "True" : "False") +
           ", cgs_per_gm=" + PythonFloat(m.cgsPerGm) + ", cgd_per_gm=" + PythonFloat(m.cgdPerGm) +
           ", proportional_gds=" + (m.gdsProportional ? "True" : "False") +
           ", gds_per_gm=" + PythonFloat(m.gdsPerGm) + ")";
}

}  // namespace bliv::python
