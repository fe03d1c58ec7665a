// TransferFunction: one network function's coefficients, roots and responses.
#include <pybind11/stl.h>

#include <cmath>

#include "bindings.h"
#include "conversions.h"
#include "results.h"
#include "selection.h"

namespace py = pybind11;

namespace bliv::python {

namespace {

const TransferFunction& F(const Transfer& t) {
    return t.function;
}

// D(z) as a polynomial in w = z^(1/P): c_i becomes the coefficient of w^(iP).
std::vector<double> DenominatorInW(const TransferFunction& f) {
    const std::vector<double> d = f.Denominator();
    const int P = std::max(f.phases(), 1);
    std::vector<double> w(d.empty() ? 0 : (d.size() - 1) * P + 1, 0.0);
    for (std::size_t i = 0; i < d.size(); ++i) w[i * P] = d[i];
    return w;
}

RootOptions RootOptionsOf(std::optional<double> tol, std::optional<double> magTol,
                          std::optional<double> realApprox, std::optional<double> imagApprox,
                          int maxRelaxations, bool polish) {
    RootOptions o;
    o.errorTolerance = ExtendedOr(tol, o.errorTolerance);
    o.magnitudeTolerance = ExtendedOr(magTol, o.magnitudeTolerance);
    o.realApprox = ExtendedOr(realApprox, o.realApprox);
    o.imagApprox = ExtendedOr(imagApprox, o.imagApprox);
    if (maxRelaxations < 0) throw py::value_error("max_relaxations must be at least 0");
    o.maxRelaxations = maxRelaxations;
    o.polish = polish;
    return o;
}

py::object Roots(const Transfer& t, bool poles, bool listing, const RootOptions& options) {
    RootsResult r;
    {
        RootOptions o = options;
        o.listing = listing;  // the text is formatted only when it is returned
        py::gil_scoped_release release;
        r = poles ? t.function.Poles(o) : t.function.Zeros(o);
    }
    py::array_t<std::complex<double>> roots = ToArray(r.roots);
    if (!listing) return roots;
    return py::make_tuple(roots, ToList(r.listing), r.reports);
}

DeviationSettings SettingsOf(const std::string& combination, std::optional<double> variability) {
    DeviationSettings s;
    s.combination = CombinationOf(combination);
    s.variability = ExtendedOr(variability, s.variability);
    return s;
}

FrequencyResponse Freq(const Transfer& t, const py::object& f, double fs,
                       const std::string& sampling, const std::string& unit, bool deviations,
                       const std::string& combination, std::optional<double> variability) {
    const std::vector<double> frequencies = RealsOf(f, "f");
    const SweepOptions options = SweepOptionsOf(fs, sampling, unit);
    const DeviationSettings settings = SettingsOf(combination, variability);
    const Transfer used = deviations ? ForSensitivities(t, py::none(), py::none()) : t;
    SweepResult r;
    {
        py::gil_scoped_release release;
        r = used.function.ResponseAt(frequencies, options, deviations, settings);
    }
    return FrequencyResponseOf(std::move(r), options.hertz,
                               static_cast<double>(settings.variability));
}

FrequencyResponse Sweep(const Transfer& t, std::optional<double> fmin, std::optional<double> fmax,
                        int segments, const std::string& scale, const std::string& unit, double fs,
                        const std::string& sampling, bool deviations,
                        const std::string& combination, std::optional<double> variability) {
    SweepOptions options = SweepOptionsOf(fs, sampling, unit);
    options.fmin = ExtendedOr(fmin, options.fmin);
    options.fmax = ExtendedOr(fmax, options.fmax);
    if (scale != "linear" && scale != "log")
        throw py::value_error("scale must be 'linear' or 'log', not '" + scale + "'");
    options.logScale = scale == "log";
    options.segments = segments;
    const DeviationSettings settings = SettingsOf(combination, variability);
    const Transfer used = deviations ? ForSensitivities(t, py::none(), py::none()) : t;
    SweepResult r;
    {
        py::gil_scoped_release release;
        r = used.function.Sweep(options, deviations, settings);
    }
    return FrequencyResponseOf(std::move(r), options.hertz,
                               static_cast<double>(settings.variability));
}

Sensitivities Sensitivity(const Transfer& t, double f, const py::object& select,
                          const py::object& groups, double fs, const std::string& sampling,
                          const std::string& unit, const std::string& combination,
                          std::optional<double> variability) {
    const SweepOptions options = SweepOptionsOf(fs, sampling, unit);
    const DeviationSettings settings = SettingsOf(combination, variability);
    const Transfer used = ForSensitivities(t, select, groups);
    SensitivityResult r;
    {
        py::gil_scoped_release release;
        r = used.function.Sensitivities(f, options, settings);
    }
    return SensitivitiesOf(r, options.hertz);
}

Spectrum SpectrumAt(const Transfer& t, double fIn, std::optional<double> fmin,
                    std::optional<double> fmax, double fs, const std::string& sampling,
                    const std::string& unit) {
    SweepOptions options = SweepOptionsOf(fs, sampling, unit);
    options.fmin = ExtendedOr(fmin, options.fmin);
    options.fmax = ExtendedOr(fmax, options.fmax);
    SpectrumResult r;
    {
        py::gil_scoped_release release;
        r = t.function.Spectrum(fIn, options);
    }
    return SpectrumOf(r, options.hertz);
}

SignalKind InputOf(const std::string& input) {
    if (input == "step") return SignalKind::Step;
    if (input == "impulse") return SignalKind::Impulse;
    if (input == "sine") return SignalKind::Sine;
    if (input == "noise") return SignalKind::Noise;
    if (input == "file") return SignalKind::File;
    throw py::value_error("input must be 'step', 'impulse', 'sine', 'noise' or 'file', not '" +
                          input + "'");
}

// signal=: a path, or (time, value) pairs as an N x 2 array-like.
void SignalOf(const py::object& signal, TransientOptions& options) {
    if (signal.is_none()) return;
    if (py::isinstance<py::str>(signal) || py::hasattr(signal, "__fspath__")) {
        options.inputFile = py::module_::import("os").attr("fspath")(signal).cast<std::string>();
        return;
    }
    using Pairs = py::array_t<double, py::array::c_style | py::array::forcecast>;
    Pairs pairs;
    try {
        pairs = Pairs::ensure(signal);
    } catch (const py::error_already_set&) {
        pairs = {};
    }
    if (!pairs) throw py::type_error("signal must be a path or an N x 2 array of (time, value)");
    if (pairs.ndim() != 2 || pairs.shape(1) != 2)
        throw py::value_error("signal must be an N x 2 array of (time in s, value)");
    std::vector<SignalPoint> points;
    for (py::ssize_t i = 0; i < pairs.shape(0); ++i)
        points.push_back(
            {static_cast<Extended>(pairs.at(i, 0)), static_cast<Extended>(pairs.at(i, 1))});
    options.signal = std::move(points);
}

Transient TransientAt(const Transfer& t, const std::string& input, long steps, long firstStep,
                      int segmentsPerPhase, std::optional<double> amplitude,
                      std::optional<double> sinFreq, std::optional<double> sinPhase,
                      const py::object& signal, std::uint32_t seed, double fs,
                      const std::string& sampling) {
    TransientOptions options;
    options.input = InputOf(input);
    options.steps = steps;
    options.firstStep = firstStep;
    options.segmentsPerPhase = segmentsPerPhase;
    options.amplitude = ExtendedOr(amplitude, options.amplitude);
    options.sinFrequencyHz = ExtendedOr(sinFreq, options.sinFrequencyHz);
    options.sinPhaseDegrees = ExtendedOr(sinPhase, options.sinPhaseDegrees);
    SignalOf(signal, options);
    if (options.signal && options.input != SignalKind::File)
        throw py::value_error("signal pairs need input='file'");
    options.seed = seed;
    options.sampling = SamplingOf(sampling);
    if (!(fs > 0) || !std::isfinite(fs))
        throw py::value_error("fs must be a positive sampling frequency in Hz");
    options.samplingFrequencyHz = fs;
    TransientResult r;
    {
        py::gil_scoped_release release;
        r = t.function.Transient(options);
    }
    return TransientOf(r, 1 / (std::max(t.function.phases(), 1) * fs));
}

const char* TypeName(const TransferFunction& f) {
    return f.selection().type == NumeratorType::Global ? "global" : "partial";
}

constexpr const char* FrequencyArguments =
    "fs : float\n    \"Sampling frequency (Hz)\" of the clock (one period: all P phases), "
    "default 1.\n"
    "sampling : {'sh', 'impulse', 'none'}\n    \"Sampling mode\" of the input: sample and "
    "hold over one phase, impulses, or none (default 'sh').\n"
    "unit : {'hz', 'rad/s'}\n    The unit of every frequency given and returned (default "
    "'hz').\n";

}  // namespace

void BindTransfer(py::module_& m) {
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
                const Polynomial* p = F(t).Partial();
                if (p == nullptr) return py::none();
                std::vector<double> c(p->coefficients, p->coefficients + p->degree + 1);
                return py::make_tuple(Descending(c), p->shift);
            },
            "A partial numerator as stored: (c, shift), c in descending powers of z, the "
            "polynomial being c(z) z^(shift/P). None for a global numerator or a partial one "
            "that does not exist.")
        .def_property_readonly(
            "shift",
            [](const Transfer& t) {
                const Polynomial* p = F(t).Partial();
                return p == nullptr ? 0 : static_cast<int>(p->shift);
            },
            "The partial numerator's shift s (its factor z^(s/P)); 0 for a global numerator.")
        .def(
            "listing", [](const Transfer& t) { return ToList(F(t).Listing()); },
            "The numerator's lines as the message log shows them.")
        .def(
            "poles",
            [](const Transfer& t, std::optional<double> tol, std::optional<double> magTol,
               std::optional<double> re, std::optional<double> im, int relax, bool polish,
               bool listing) {
                return Roots(t, true, listing, RootOptionsOf(tol, magTol, re, im, relax, polish));
            },
            py::kw_only(), py::arg("tol") = py::none(), py::arg("mag_tol") = py::none(),
            py::arg("real_approx") = py::none(), py::arg("imag_approx") = py::none(),
            py::arg("max_relaxations") = 40, py::arg("polish") = true, py::arg("listing") = false,
            "Roots of D(z) in the w = z^(1/P) plane (each root of z appears P times), by the "
            "desktop's root finder.\n\n"
            "Parameters\n----------\n"
            "tol, mag_tol : float, optional\n    \"Error tolerance\" and \"Magnitude tol. \" "
            "(default 1e-11 each).\n"
            "real_approx, imag_approx : float, optional\n    The first approximation (default "
            "0.9 + 0.1j).\n"
            "max_relaxations : int\n    A stalled search relaxes the tolerance tenfold at most "
            "this often, then fails.\n"
            "polish : bool\n    Polish each root by Newton steps on the undeflated polynomial "
            "(default); False keeps the deflating search's roots, as the desktop lists them.\n"
            "listing : bool\n    Also return the listing lines and the convergence reports.\n\n"
            "Returns\n-------\nnumpy.ndarray of complex\n    Or (roots, listing lines, reports) "
            "with listing=True.\n")
        .def(
            "zeros",
            [](const Transfer& t, std::optional<double> tol, std::optional<double> magTol,
               std::optional<double> re, std::optional<double> im, int relax, bool polish,
               bool listing) {
                return Roots(t, false, listing, RootOptionsOf(tol, magTol, re, im, relax, polish));
            },
            py::kw_only(), py::arg("tol") = py::none(), py::arg("mag_tol") = py::none(),
            py::arg("real_approx") = py::none(), py::arg("imag_approx") = py::none(),
            py::arg("max_relaxations") = 40, py::arg("polish") = true, py::arg("listing") = false,
            "Roots of the numerator in the w = z^(1/P) plane; options as poles().")
        .def("freq", &Freq, py::arg("f"), py::kw_only(), py::arg("fs") = 1.0,
             py::arg("sampling") = "sh", py::arg("unit") = "hz", py::arg("deviations") = false,
             py::arg("combination") = "statistic", py::arg("variability") = py::none(),
             (std::string("The frequency response at any frequencies.\n\n"
                          "Parameters\n----------\n"
                          "f : float or 1-D array-like\n    Frequencies, in `unit`.\n") +
              FrequencyArguments +
              "deviations : bool\n    Also the gain and phase deviations of the selected "
              "elements (the analysis is made again for this node when its sensitivity node "
              "is another).\n"
              "combination : {'statistic', 'deterministic'}\n"
              "variability : float, optional\n    V, default 0.05.\n\n"
              "Returns\n-------\nFrequencyResponse\n    Unpacks as (gain_db, phase_deg, "
              "delay_s); the delay is taken between neighbouring frequencies.\n")
                 .c_str())
        .def("sweep", &Sweep, py::kw_only(), py::arg("fmin") = py::none(),
             py::arg("fmax") = py::none(), py::arg("segments") = 150, py::arg("scale") = "linear",
             py::arg("unit") = "hz", py::arg("fs") = 1.0, py::arg("sampling") = "sh",
             py::arg("deviations") = false, py::arg("combination") = "statistic",
             py::arg("variability") = py::none(),
             (std::string("The Frequency Response form's sweep: segments + 1 points from fmin "
                          "to fmax, as the desktop computes them.\n\n"
                          "Parameters\n----------\n"
                          "fmin, fmax : float, optional\n    \"Minimum frequency\" and "
                          "\"Maximum frequency\" in `unit` (default 0.01 and 3).\n"
                          "segments : int\n    1..600 (default 150).\n"
                          "scale : {'linear', 'log'}\n") +
              FrequencyArguments +
              "deviations, combination, variability\n    As freq().\n\n"
              "Returns\n-------\nFrequencyResponse\n")
                 .c_str())
        .def("sensitivities", &Sensitivity, py::arg("f"), py::kw_only(),
             py::arg("select") = py::none(), py::arg("groups") = py::none(), py::arg("fs") = 1.0,
             py::arg("sampling") = "sh", py::arg("unit") = "hz",
             py::arg("combination") = "statistic", py::arg("variability") = py::none(),
             (std::string("Sensitivities dlnT(jw)/dln(x) at one frequency.\n\n"
                          "Parameters\n----------\n"
                          "f : float\n    The frequency, in `unit`.\n"
                          "select : list of str, optional\n    The elements (default: the "
                          "circuit's selection, its transconductors).\n"
                          "groups : dict or path, optional\n    Element -> group ('*' or "
                          "'a'..'z'), or a group file. With select or groups, or when the "
                          "analysis was made for another sensitivity node, the circuit is "
                          "analysed again.\n") +
              FrequencyArguments +
              "combination : {'statistic', 'deterministic'}\n"
              "variability : float, optional\n    V, default 0.05.\n\n"
              "Returns\n-------\nSensitivities\n")
                 .c_str())
        .def("spectrum", &SpectrumAt, py::arg("f_in"), py::kw_only(), py::arg("fmin") = py::none(),
             py::arg("fmax") = py::none(), py::arg("fs") = 1.0, py::arg("sampling") = "sh",
             py::arg("unit") = "hz",
             (std::string("The output spectrum for a sinusoidal input of frequency f_in: the "
                          "lines i*fs + s*f_in that fall within fmin..fmax.\n\n"
                          "Parameters\n----------\n"
                          "f_in : float\n    Input frequency, in `unit`.\n"
                          "fmin, fmax : float, optional\n    The range (default 0.01 and 3).\n") +
              FrequencyArguments + "\nReturns\n-------\nSpectrum\n")
                 .c_str())
        .def("transient", &TransientAt, py::kw_only(), py::arg("input") = "step",
             py::arg("steps") = 79, py::arg("first_step") = 0, py::arg("segments_per_phase") = 3,
             py::arg("amplitude") = py::none(), py::arg("sin_freq") = py::none(),
             py::arg("sin_phase") = py::none(), py::arg("signal") = py::none(), py::arg("seed") = 1,
             py::arg("fs") = 1.0, py::arg("sampling") = "sh",
             "The transient response of the output node.\n\n"
             "Parameters\n----------\n"
             "input : {'step', 'impulse', 'sine', 'noise', 'file'}\n"
             "steps : int\n    \"Phase steps\" shown, 1..600 (default 79).\n"
             "first_step : int\n    \"First phase step\" shown, 0..30000.\n"
             "segments_per_phase : int\n    Points per phase step, 1..600 (default 3).\n"
             "amplitude : float, optional\n    A, default 1.\n"
             "sin_freq : float, optional\n    Hz, default 0.1.\n"
             "sin_phase : float, optional\n    Degrees, default 0.\n"
             "signal : path or N x 2 array-like, optional\n    For input='file': the signal "
             "file, or (time in s, value) pairs (default file 'signal.dat').\n"
             "seed : int\n    Of the noise.\n"
             "fs : float\n    Sampling frequency of the clock, Hz; a phase step lasts "
             "1/(P fs).\n"
             "sampling : {'sh', 'impulse', 'none'}\n\n"
             "Returns\n-------\nTransient\n    Unpacks as (time, input, output).\n")
        .def("__repr__", [](const Transfer& t) {
            return "<bliv.TransferFunction " + F(t).label() + " of '" +
                   t.analysis.circuit().netlist().circuitName +
                   "', P=" + std::to_string(F(t).phases()) + ">";
        });
}

}  // namespace bliv::python
