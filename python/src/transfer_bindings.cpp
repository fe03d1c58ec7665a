// TransferFunction: one network function's coefficients, roots and responses.
#include <pybind11/stl.h>

#include <cmath>

#include "arguments.h"
#include "bindings.h"
#include "conversions.h"
#include "field_args.h"
#include "file_errors.h"
#include "interrupt.h"
#include "result_repr.h"
#include "results.h"
#include "selection.h"

namespace py = pybind11;

namespace bliv::python {

namespace {

// Exposes one network function to Python: its coefficients, its roots and its responses in
// frequency and time. Arguments are first turned into engine options, then the engine computes,
// and its result is converted into arrays or result structs. Roots, sweeps, freq and transient run
// through Interruptibly with a progress object, whereas response, sensitivities and spectrum
// release the GIL themselves. A method given no fs or sampling takes those stored in the Transfer.
// Requests for deviations or sensitivities first pass through ForSensitivities, which may replace
// the transfer function by one analysed again.
const TransferFunction& F(const Transfer& t) {
    return t.function;
}

// D(z) as a polynomial in w = z^(1/P): c_i becomes the coefficient of w^(iP).
std::vector<double> DenominatorInW(const TransferFunction& f) {
    const std::vector<double> d = f.Denominator();
    // At least 1, so that the stride below cannot be zero.
    const int P = std::max(f.phases(), 1);
    // Degree n in z becomes degree n*P in w, which needs n*P + 1 coefficients. With P = 2, the
    // ascending {0.5, -1, 1} becomes {0.5, 0, -1, 0, 1}: 2*2 + 1 = 5 entries. The empty case is
    // separate because d.size() - 1 would wrap around.
    std::vector<double> w(d.empty() ? 0 : (d.size() - 1) * P + 1, 0.0);
    for (std::size_t i = 0; i < d.size(); ++i) w[i * P] = d[i];
    return w;
}

RootOptions RootOptionsOf(std::optional<double> tol, std::optional<double> magTol,
                          std::optional<double> realApprox, std::optional<double> imagApprox,
                          int maxRelaxations, bool polish) {
    RootOptions o;
    // The initial value in RootOptions is handed over as the fallback for an argument that was not
    // given, so the defaults are not repeated here. The quoted names are the Python keywords, for
    // messages the caller can recognise.
    o.errorTolerance = ExtendedOr(Finite(tol, "tol"), o.errorTolerance);
    o.magnitudeTolerance = ExtendedOr(Finite(magTol, "mag_tol"), o.magnitudeTolerance);
    o.realApprox = ExtendedOr(Finite(realApprox, "real_approx"), o.realApprox);
    o.imagApprox = ExtendedOr(Finite(imagApprox, "imag_approx"), o.imagApprox);
    // Zero is accepted: a stalled search then has no relaxation left and fails at once, following
    // the rule described in the doc of poles().
    if (maxRelaxations < 0) throw py::value_error("max_relaxations must be at least 0");
    o.maxRelaxations = maxRelaxations;
    o.polish = polish;
    return o;
}

// "w" (z^(1/P), the desktop's plane) or "z".
RootPlane PlaneOf(const std::string& plane) {
    // The match is exact, so "W" is refused as well. The ValueError quotes the text that was
    // passed.
    if (plane == "w") return RootPlane::W;
    if (plane == "z") return RootPlane::Z;
    throw py::value_error("plane must be 'w' or 'z', not '" + plane + "'");
}

py::object Roots(const Transfer& t, bool poles, bool listing, RootOptions options,
                 const std::string& plane) {
    // options is a by-value copy, so setting the plane and the listing flag here affects this call
    // alone. The plane is decoded before the search starts, so a wrong name costs no computation.
    options.plane = PlaneOf(plane);
    options.listing = listing;  // the text is formatted only when it is returned
    // The callback works on C++ values alone; the numpy array and the Python list are made after
    // the search has returned.
    const RootsResult r = Interruptibly([&](const Progress& p) {
        return poles ? t.function.Poles(options, p) : t.function.Zeros(options, p);
    });
    py::array_t<std::complex<double>> roots = ToArray(r.roots);
    // The shape of the return value depends on the flag: a bare array, or a tuple of three. That
    // is why the function returns a general py::object.
    if (!listing) return roots;
    return py::make_tuple(roots, ToList(r.listing), r.reports);
}

// The sweep's sampling fields: the method's own fs and sampling, or the transfer function's.
SweepOptions SamplingFor(const Transfer& t, const std::optional<double>& fs,
                         const std::optional<std::string>& sampling, const std::string& unit) {
    // An explicit argument wins for this call and leaves the Transfer as it was. With a stored fs
    // of 1000, freq(f, fs=2000) computes at 2000 and the next call without fs is back at 1000.
    return SweepOptionsOf(fs.value_or(t.fs), sampling.value_or(t.sampling), unit);
}

DeviationSettings SettingsOf(const std::string& combination, std::optional<double> variability) {
    DeviationSettings s;
    s.combination = CombinationOf(combination);
    // The struct's own value serves as the fallback when no variability is given.
    s.variability = ExtendedOr(Variability(variability), s.variability);
    return s;
}

bool InHertz(const SweepOptions& options) {
    // Reads the unit back from the decoded options instead of comparing the string again, so the
    // label on a result agrees with the unit the engine computed in.
    return options.unit == FrequencyUnit::Hertz;
}

FrequencyResponse Freq(const Transfer& t, const py::object& f, std::optional<double> fs,
                       const std::optional<std::string>& sampling, const std::string& unit,
                       bool deviations, const std::string& combination,
                       std::optional<double> variability) {
    // Python input is converted to plain doubles first, so the computation below has no need of
    // the Python object.
    const std::vector<double> frequencies = RealsOf(f, "f");
    SweepOptions options = SamplingFor(t, fs, sampling, unit);
    // Built even when no deviations are wanted: an invalid combination is then still reported, and
    // the variability is recorded in the result either way.
    const DeviationSettings settings = SettingsOf(combination, variability);
    // Presence of this optional member is what asks the engine for deviations, so it stays unset
    // otherwise.
    if (deviations) options.deviations = settings;
    // Deviations need an analysis made for this transfer function's own output node. Passing None
    // twice keeps the circuit's selection, and the same transfer function comes back when its
    // analysis already fits. The local also has to live until Interruptibly returns, because the
    // callback refers to it.
    const Transfer used = deviations ? ForSensitivities(t, py::none(), py::none()) : t;
    // The first callback computes, the second converts. Taking the result as auto&& and forwarding
    // it lets an rvalue reach the overload of FrequencyResponseOf that moves the columns, so a
    // long sweep is not copied.
    return Interruptibly(
        [&](const Progress& p) { return used.function.ResponseAt(frequencies, options, p); },
        [&](auto&& r) {
            return FrequencyResponseOf(std::forward<decltype(r)>(r), InHertz(options),
                                       static_cast<double>(settings.variability));
        });
}

py::array_t<std::complex<double>> ResponseOf(const Transfer& t, const py::object& f,
                                             std::optional<double> fs,
                                             const std::optional<std::string>& sampling,
                                             const std::string& unit) {
    // Reads a Python object, so it has to come before the GIL is released.
    const std::vector<double> frequencies = RealsOf(f, "f");
    const SweepOptions options = SamplingFor(t, fs, sampling, unit);
    // Declared outside the block so that the values survive it. The block's end takes the GIL
    // back, which ToArray needs to create the numpy array.
    std::vector<std::complex<double>> r;
    {
        py::gil_scoped_release release;
        r = t.function.Response(frequencies, options);
    }
    return ToArray(r);
}

FrequencyResponse Sweep(const Transfer& t, std::optional<double> fmin, std::optional<double> fmax,
                        int segments, const std::string& scale, const std::string& unit,
                        std::optional<double> fs, const std::optional<std::string>& sampling,
                        bool deviations, const std::string& combination,
                        std::optional<double> variability) {
    SweepOptions options = SamplingFor(t, fs, sampling, unit);
    // The range keeps the limits in SweepOptions for whichever end is not given.
    options.fmin = ExtendedOr(Finite(fmin, "fmin"), options.fmin);
    options.fmax = ExtendedOr(Finite(fmax, "fmax"), options.fmax);
    options.scale = ChoiceOf<FrequencyScale>(fields::Scale, scale);
    // The count is of intervals, not points: 100 segments give 101 frequencies, both ends
    // included.
    options.segments = segments;
    // As in Freq, the settings are decoded whether or not deviations are requested, since the
    // result reports the variability.
    const DeviationSettings settings = SettingsOf(combination, variability);
    if (deviations) options.deviations = settings;
    const Transfer used = deviations ? ForSensitivities(t, py::none(), py::none()) : t;
    return Interruptibly([&](const Progress& p) { return used.function.Sweep(options, p); },
                         [&](auto&& r) {
                             return FrequencyResponseOf(std::forward<decltype(r)>(r),
                                                        InHertz(options),
                                                        static_cast<double>(settings.variability));
                         });
}

Sensitivities Sensitivity(const Transfer& t, double f, const py::object& select,
                          const py::object& groups, std::optional<double> fs,
                          const std::optional<std::string>& sampling, const std::string& unit,
                          const std::string& combination, std::optional<double> variability) {
    SweepOptions options = SamplingFor(t, fs, sampling, unit);
    // Set unconditionally, unlike in Freq and Sweep, because this method reports the gain and
    // phase deviations along with the sensitivities.
    options.deviations = SettingsOf(combination, variability);
    // Called for its check alone; the return value is not used. It stands before ForSensitivities
    // so that a bad frequency is reported before a possible new analysis.
    Finite(f, "f");
    // select and groups are Python objects, so this step, including a new analysis if one is
    // needed, comes before the GIL is released.
    const Transfer used = ForSensitivities(t, select, groups);
    // Filled inside the block without the GIL and converted after it, because SensitivitiesOf
    // builds Python lists and a dict.
    SensitivityResult r;
    {
        py::gil_scoped_release release;
        r = used.function.Sensitivities(DecimalOf(f), options);
    }
    return SensitivitiesOf(r, InHertz(options));
}

Spectrum SpectrumAt(const Transfer& t, double fIn, std::optional<double> fmin,
                    std::optional<double> fmax, std::optional<double> fs,
                    const std::optional<std::string>& sampling, const std::string& unit) {
    SweepOptions options = SamplingFor(t, fs, sampling, unit);
    // Here the two limits do not define a grid of points; they are the window in which a spectral
    // line must fall to be listed.
    options.fmin = ExtendedOr(Finite(fmin, "fmin"), options.fmin);
    options.fmax = ExtendedOr(Finite(fmax, "fmax"), options.fmax);
    // A check without use of its result, made while the GIL is still held so that a Python
    // exception can be raised.
    Finite(fIn, "f_in");
    SpectrumResult r;
    {
        // The arguments are already C++ values at this point. The GIL returns at the closing
        // brace, before SpectrumOf creates its arrays.
        py::gil_scoped_release release;
        r = t.function.Spectrum(DecimalOf(fIn), options);
    }
    return SpectrumOf(r, InHertz(options));
}

SignalKind InputOf(const std::string& input) {
    return ChoiceOf<SignalKind>(fields::Input, input);
}

// signal=: a path, or (time, value) pairs as an N x 2 array-like.
void SignalOf(const py::object& signal, TransientOptions& options) {
    // With None both the file and the pairs stay as TransientOptions set them, so input='file'
    // falls back to the default file.
    if (signal.is_none()) return;
    // Paths are recognised before the array conversion, which would otherwise try to read a string
    // as numbers. The __fspath__ test admits pathlib.Path and similar objects.
    if (py::isinstance<py::str>(signal) || py::hasattr(signal, "__fspath__")) {
        options.inputFile = PathOf(signal, "signal");
        return;
    }
    using Pairs = py::array_t<double, py::array::c_style | py::array::forcecast>;
    // Has to precede the conversion: forcecast would turn complex values into doubles by dropping
    // their imaginary parts.
    RefuseComplex(signal, "signal");
    Pairs pairs;
    try {
        // ensure reports a failed conversion by returning an empty handle, and the catch brings an
        // exception thrown on the way to the same state. Both then end in the one TypeError below.
        pairs = Pairs::ensure(signal);
    } catch (const py::error_already_set&) {
        pairs = {};
    }
    if (!pairs) throw py::type_error("signal must be a path or an N x 2 array of (time, value)");
    // The number of dimensions is tested first because shape(1) raises an error of its own on a
    // one-dimensional array. A flat [0, 1] is therefore refused here with the intended message,
    // while a 3 x 2 array yields three points.
    if (pairs.ndim() != 2 || pairs.shape(1) != 2)
        throw py::value_error("signal must be an N x 2 array of (time in s, value)");
    std::vector<SignalPoint> points;
    for (py::ssize_t i = 0; i < pairs.shape(0); ++i)
        points.push_back({DecimalOf(pairs.at(i, 0)), DecimalOf(pairs.at(i, 1))});
    // The check reads the points, so it must come before they are moved into the options.
    CheckSignal(points);
    options.signal = std::move(points);
}

Transient TransientAt(const Transfer& t, const std::string& input, long steps, long firstStep,
                      int segmentsPerPhase, std::optional<double> amplitude,
                      std::optional<double> sinFreq, std::optional<double> sinPhase,
                      const py::object& signal, std::uint32_t seed, std::optional<double> fs,
                      const std::optional<std::string>& sampling) {
    TransientOptions options;
    options.input = InputOf(input);
    options.steps = steps;
    options.firstStep = firstStep;
    options.segmentsPerPhase = segmentsPerPhase;
    options.amplitude = ExtendedOr(Finite(amplitude, "amplitude"), options.amplitude);
    options.sinFrequencyHz = ExtendedOr(Finite(sinFreq, "sin_freq"), options.sinFrequencyHz);
    options.sinPhaseDegrees = ExtendedOr(Finite(sinPhase, "sin_phase"), options.sinPhaseDegrees);
    // Must run before the test below, which looks at the pairs it may have stored.
    SignalOf(signal, options);
    // The test concerns pairs alone. A path sets inputFile instead of signal and does not trigger
    // it.
    if (options.signal && options.input != SignalKind::File)
        throw py::value_error("signal pairs need input='file'");
    options.seed = seed;
    options.sampling = SamplingOf(sampling.value_or(t.sampling));
    // The chosen clock is kept in a variable because it is used twice: for the simulation and for
    // the phase duration reported with the result. Both must describe the same clock.
    const double clock = ClockOf(fs.value_or(t.fs));
    options.samplingFrequencyHz = DecimalOf(clock);
    // The second callback takes the result by const reference, as TransientOf leaves its source
    // unchanged. With P = 4 and a clock of 1000 Hz it reports a phase step of 1 / (4 * 1000) =
    // 0.00025 s. The lower bound of 1 avoids dividing by zero phases.
    return Interruptibly([&](const Progress& p) { return t.function.Transient(options, p); },
                         [&](const TransientResult& r) {
                             return TransientOf(r, 1 / (std::max(t.function.phases(), 1) * clock));
                         });
}

const char* TypeName(const TransferFunction& f) {
    // Whatever is not Global is named "partial", so a further numerator type would need its own
    // case here.
    return f.selection().type == NumeratorType::Global ? "global" : "partial";
}

// fs and sampling default to the transfer function's own (transfer()'s fs and sampling).
std::string FrequencyArguments() {
    // The text follows the numpydoc layout: a name line, an indented description and a final
    // newline. The newline matters because further parameter entries are appended directly after
    // it.
    return "fs : float, optional\n    \"Sampling frequency (Hz)\" of the clock (one period: all "
           "P phases); default: the transfer function's `fs`.\n"
           "sampling : str, optional\n    \"Sampling mode\" of the input; default: the transfer "
           "function's `sampling`.\n" +
           KeywordDoc(fields::Unit);
}

std::string DeviationArguments() {
    return KeywordDoc(fields::Deviation) + KeywordDoc(fields::Variability);
}

}  // namespace

void BindTransfer(py::module_& m) {
    // The coefficient properties go through Descending because the engine stores ascending powers,
    // as the indexing in DenominatorInW shows. For P = 2 and D = z - 0.5, stored as {-0.5, 1},
    // den_z is [1, -0.5] and den is [1, 0, -0.5]. Several docs below are temporary strings; their
    // c_str() stays valid because the chain is one expression, and pybind11 copies the text when
    // it registers the function.
    py::class_<Transfer>(m, "TransferFunction",
                         "One network function H = N(w)/D(z) of an analysis, w = z^(1/P).")
        .def_property_readonly(
            "phases", [](const Transfer& t) { return F(t).phases(); },
            "P, the number of clock phases.")
        .def_property_readonly(
            "label", [](const Transfer& t) { return F(t).label(); },
            "\"N(3)\", \"N(3,1,2)\", with ^ for the adjoint network.")
        .def_property_readonly("node",
                               [](const Transfer& t) { return F(t).selection().outputNode; })
        .def_property_readonly("type", [](const Transfer& t) { return TypeName(F(t)); })
        .def_property_readonly("j", [](const Transfer& t) { return F(t).selection().inputPhase; })
        .def_property_readonly("k", [](const Transfer& t) { return F(t).selection().outputPhase; })
        .def_property_readonly("network",
                               [](const Transfer& t) {
                                   return F(t).selection().network == Network::Normal ? "normal"
                                                                                      : "adjoint";
                               })
        .def_property_readonly("analysis", [](const Transfer& t) { return t.analysis; })
        .def_readonly("fs", &Transfer::fs,
                      "The clock's sampling frequency in Hz that the methods take when given "
                      "no fs (Analysis.transfer's fs).")
        .def_readonly("sampling", &Transfer::sampling,
                      "The sampling mode that the methods take when given none.")
        .def_property_readonly(
            "num", [](const Transfer& t) { return Descending(F(t).Numerator()); },
            "The numerator N(w) in descending powers of w = z^(1/P) (numpy "
            "and scipy.signal order): num[0] is the coefficient of the "
            "highest power. A partial numerator's shift is included.")
        .def_property_readonly(
            "den", [](const Transfer& t) { return Descending(DenominatorInW(F(t))); },
            "The denominator D(z) as a polynomial in w = z^(1/P), descending "
            "powers of w: only every P-th coefficient is nonzero. With "
            "`num` it gives H(w) = num(w)/den(w).")
        .def_property_readonly(
            "den_z", [](const Transfer& t) { return Descending(F(t).Denominator()); },
            "The denominator D(z), monic, in descending powers of z.")
        .def_property_readonly(
            "partial",
            [](const Transfer& t) -> py::object {
                // The optional is kept in a local so that both members come from one retrieved
                // value. The lambda states its return type because None and a tuple would
                // otherwise deduce to different types.
                const std::optional<PartialNumerator> p = F(t).Partial();
                if (!p) return py::none();
                return py::make_tuple(Descending(p->coefficients), p->shift);
            },
            "A partial numerator as stored: (c, shift), c in descending powers of z, the "
            "polynomial being c(z) z^(shift/P). None for a global numerator or a partial one "
            "that does not exist.")
        .def_property_readonly(
            "shift",
            [](const Transfer& t) {
                const std::optional<PartialNumerator> p = F(t).Partial();
                // An absent partial numerator is reported as 0, which keeps the property an int. A
                // shift of 0 therefore does not tell whether a partial numerator exists; `partial`
                // being None does.
                return p ? p->shift : 0;
            },
            "The partial numerator's shift s (its factor z^(s/P)); 0 for a global numerator.")
        .def(
            "listing", [](const Transfer& t) { return ToList(F(t).Listing()); },
            "The numerator's lines as the message log shows them.")
        .def(
            "poles",
            [](const Transfer& t, std::optional<double> tol, std::optional<double> magTol,
               std::optional<double> re, std::optional<double> im, int relax, bool polish,
               bool listing, const std::string& plane) {
                // The flag true selects the poles. The numeric options are decoded as an argument,
                // hence before Roots looks at the plane: with both wrong, the error about the
                // number is the one raised. The py::arg entries that follow are matched to the
                // lambda's parameters by position after the object itself, so the two orders must
                // be changed together.
                return Roots(t, true, listing, RootOptionsOf(tol, magTol, re, im, relax, polish),
                             plane);
            },
            py::kw_only(), Keyword(fields::ErrorTolerance), Keyword(fields::MagnitudeTolerance),
            Keyword(fields::RealApprox), Keyword(fields::ImagApprox),
            py::arg("max_relaxations") = 40, py::arg("polish") = true, py::arg("listing") = false,
            py::arg("plane") = "w",
            (std::string("Roots of D(z) in the w = z^(1/P) plane (each root of z appears P "
                         "times), or in z (each once), by the desktop's root finder.\n\n") +
             std::string("Parameters\n----------\n") + KeywordDoc(fields::ErrorTolerance) +
             KeywordDoc(fields::MagnitudeTolerance) + KeywordDoc(fields::RealApprox) +
             KeywordDoc(fields::ImagApprox) +
             "max_relaxations : int\n    A stalled search relaxes the tolerance tenfold at most "
             "this often, then fails.\n"
             "polish : bool\n    Polish each root by Newton steps on the undeflated polynomial "
             "(default); False keeps the deflating search's roots, as the desktop lists them.\n"
             "listing : bool\n    Also return the listing lines and the convergence reports.\n"
             "plane : {'w', 'z'}\n    'w' (default): the roots w in the z^(1/P) plane, where the "
             "desktop plots them; 'z': the roots of z = w^P, each once.\n\n"
             "Returns\n-------\nnumpy.ndarray of complex\n    Or (roots, listing lines, reports) "
             "with listing=True.\n")
                .c_str())
        .def(
            "zeros",
            [](const Transfer& t, std::optional<double> tol, std::optional<double> magTol,
               std::optional<double> re, std::optional<double> im, int relax, bool polish,
               bool listing, const std::string& plane) {
                // The same path as poles() with the flag false. Its keyword list and defaults are
                // written out a second time, so a change to one method's options has to be
                // repeated in the other to keep "options as poles()" true.
                return Roots(t, false, listing, RootOptionsOf(tol, magTol, re, im, relax, polish),
                             plane);
            },
            py::kw_only(), Keyword(fields::ErrorTolerance), Keyword(fields::MagnitudeTolerance),
            Keyword(fields::RealApprox), Keyword(fields::ImagApprox),
            py::arg("max_relaxations") = 40, py::arg("polish") = true, py::arg("listing") = false,
            py::arg("plane") = "w",
            "Roots of the numerator in the w = z^(1/P) plane; options as poles().\n\n"
            "With plane='z', the zeros of a numerator that is c(z) z^(s/P) (a partial numerator, "
            "or a global one whose powers of w are all s modulo P; any with P = 1): the roots of "
            "c(z), each once, the factor z^(s/P) being a delay of s phases and no zero of z. A "
            "global numerator that mixes the powers of w has its zeros in w only and raises "
            "bliv.OptionError, as a zero numerator does (\"No roots to compute\").")
        .def("freq", &Freq, py::arg("f"), py::kw_only(), py::arg("fs") = py::none(),
             py::arg("sampling") = py::none(), Keyword(fields::Unit), py::arg("deviations") = false,
             Keyword(fields::Deviation), Keyword(fields::Variability),
             (std::string("The frequency response at any frequencies.\n\n"
                          "Parameters\n----------\n"
                          "f : float or 1-D array-like\n    Frequencies, in `unit`.\n") +
              FrequencyArguments() +
              "deviations : bool\n    Also the gain and phase deviations of the selected "
              "elements, V times the per-unit deviations (the analysis is made again for this "
              "node when its sensitivity node is another).\n" +
              DeviationArguments() +
              "\nReturns\n-------\nFrequencyResponse\n    Unpacks as (gain_db, phase_deg, "
              "delay_s); delay_s is taken between neighbouring frequencies, group_delay_s is "
              "the group delay at each frequency itself.\n")
                 .c_str())
        .def("response", &ResponseOf, py::arg("f"), py::kw_only(), py::arg("fs") = py::none(),
             py::arg("sampling") = py::none(), Keyword(fields::Unit),
             (std::string("The complex frequency response at any frequencies: H = N(w)/D(z) "
                          "with the sampling correction, whose gain and phase freq() gives "
                          "(H/P for sampling='impulse', what to_scipy()'s system gives).\n\n"
                          "Parameters\n----------\n"
                          "f : float or 1-D array-like\n    Frequencies, in `unit`.\n") +
              FrequencyArguments() + "\nReturns\n-------\nnumpy.ndarray of complex\n")
                 .c_str())
        .def("sweep", &Sweep, py::kw_only(), Keyword(fields::MinimumFrequency),
             Keyword(fields::MaximumFrequency), Keyword(fields::Segments), Keyword(fields::Scale),
             Keyword(fields::Unit), py::arg("fs") = py::none(), py::arg("sampling") = py::none(),
             py::arg("deviations") = false, Keyword(fields::Deviation),
             Keyword(fields::Variability),
             (std::string("The Frequency Response form's sweep: segments + 1 points from fmin "
                          "to fmax, as the desktop computes them.\n\n"
                          "Parameters\n----------\n") +
              KeywordDoc(fields::MinimumFrequency) + KeywordDoc(fields::MaximumFrequency) +
              KeywordDoc(fields::Segments) + KeywordDoc(fields::Scale) + FrequencyArguments() +
              "deviations, combination, variability\n    As freq().\n\n"
              "Returns\n-------\nFrequencyResponse\n")
                 .c_str())
        .def("sensitivities", &Sensitivity, py::arg("f"), py::kw_only(),
             py::arg("select") = py::none(), py::arg("groups") = py::none(),
             py::arg("fs") = py::none(), py::arg("sampling") = py::none(), Keyword(fields::Unit),
             Keyword(fields::Deviation), Keyword(fields::Variability),
             (std::string("Sensitivities dlnT(jw)/dln(x) at one frequency.\n\n"
                          "Parameters\n----------\n"
                          "f : float\n    The frequency, in `unit`.\n"
                          "select : list of str, optional\n    The elements (default: the "
                          "circuit's selection, its transconductors).\n"
                          "groups : dict or path, optional\n    Element -> group ('*' or "
                          "'a'..'z'), or a group file. With select or groups, or when the "
                          "analysis was made for another sensitivity node, the circuit is "
                          "analysed again.\n") +
              FrequencyArguments() + DeviationArguments() + "\nReturns\n-------\nSensitivities\n")
                 .c_str())
        .def("spectrum", &SpectrumAt, py::arg("f_in"), py::kw_only(),
             Keyword(fields::MinimumFrequency), Keyword(fields::MaximumFrequency),
             py::arg("fs") = py::none(), py::arg("sampling") = py::none(), Keyword(fields::Unit),
             (std::string("The output spectrum for a sinusoidal input of frequency f_in: the "
                          "lines i*fs + s*f_in that fall within fmin..fmax.\n\n"
                          "Parameters\n----------\n"
                          "f_in : float\n    Input frequency, in `unit`.\n") +
              KeywordDoc(fields::MinimumFrequency) + KeywordDoc(fields::MaximumFrequency) +
              FrequencyArguments() + "\nReturns\n-------\nSpectrum\n")
                 .c_str())
        .def("transient", &TransientAt, py::kw_only(), Keyword(fields::Input),
             Keyword(fields::PhaseSteps), Keyword(fields::FirstPhaseStep),
             Keyword(fields::SegmentsPerPhase), Keyword(fields::Amplitude),
             Keyword(fields::SinFrequency), Keyword(fields::SinPhase),
             py::arg("signal") = py::none(), py::arg("seed") = 1, py::arg("fs") = py::none(),
             py::arg("sampling") = py::none(),
             (std::string("The transient response of the output node.\n\n"
                          "Parameters\n----------\n") +
              KeywordDoc(fields::Input) + KeywordDoc(fields::PhaseSteps) +
              KeywordDoc(fields::FirstPhaseStep) + KeywordDoc(fields::SegmentsPerPhase) +
              KeywordDoc(fields::Amplitude) + KeywordDoc(fields::SinFrequency) +
              KeywordDoc(fields::SinPhase) +
              "signal : path or N x 2 array-like, optional\n    For input='file': the signal "
              "file, or (time in s, value) pairs (default file '" +
              std::string(fields::InputFile.text) +
              "'). A file that cannot be read raises bliv.FileError.\n"
              "seed : int\n    Of the noise.\n"
              "fs : float, optional\n    Sampling frequency of the clock, Hz; a phase step "
              "lasts 1/(P fs). Default: the transfer function's `fs`.\n"
              "sampling : str, optional\n    Default: the transfer function's `sampling`.\n" +
              "\nReturns\n-------\nTransient\n    Unpacks as (time, input, output).\n")
                 .c_str())
        .def("__repr__", [](const Transfer& t) {
            // The clock goes through Brief and so has six significant digits: 250000 prints as it
            // is, 1000000 as 1e+06. The circuit's name is reached through the analysis, which the
            // Transfer keeps beside the function.
            return "<bliv.TransferFunction " + F(t).label() + " of '" +
                   t.analysis.circuit().netlist().circuitName +
                   "', P=" + std::to_string(F(t).phases()) + ", fs=" + Brief(t.fs) +
                   " Hz, sampling '" + t.sampling + "'>";
        });
}

}  // namespace bliv::python
