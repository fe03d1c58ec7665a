// TransferFunction.noise and its result.
#include <pybind11/stl.h>

#include <cmath>
#include <limits>

#include "bindings.h"
#include "conversions.h"
#include "field_args.h"
#include "selection.h"

namespace py = pybind11;

namespace bliv::python {

namespace {

// The result as Python reads it: arrays, with NaN where a value is absent.
struct Noise {
    NoiseResult r;
    // Kept beside the result so that the unit property can name the unit after the options are
    // gone.
    bool hertz = false;
    py::object rows;  // the contributions' named-tuple type
};

// An absent entry becomes NaN in its own place, so indices still line up with the source vector:
// 1, absent, 4 gives 1, NaN, 4.
py::array_t<double> WithNan(const std::vector<std::optional<double>>& values) {
    std::vector<double> v;
    for (const auto& x : values) v.push_back(x.value_or(std::numeric_limits<double>::quiet_NaN()));
    return ToArray(v);
}

// Turns the Python arguments into NoiseOptions, runs the engine and wraps its result. Arguments
// left out fall back on the defaults of NoiseOptions or of the sweep, except fs and sampling,
// which fall back on the transfer function's own. Call it with the GIL held, since it reads f and
// copies rows.
Noise NoiseOf(const Transfer& t, const py::object& f, std::optional<double> temp,
              std::optional<double> kT, std::optional<double> gamma, bool rdNoise, bool switchNoise,
              bool contributions, std::optional<double> fmin, std::optional<double> fmax,
              int segments, const std::string& scale, const std::string& unit,
              std::optional<double> fs, const std::optional<std::string>& sampling,
              const py::object& rows) {
    NoiseOptions o;
    // This replaces the whole sweep, so it has to come before the lines that set single fields of
    // it. The other way round, fmin, fmax, segments and scale would be lost.
    o.sweep = SweepOptionsOf(fs.value_or(t.fs), sampling.value_or(t.sampling), unit);
    o.sweep.fmin = ExtendedOr(fmin, o.sweep.fmin);
    o.sweep.fmax = ExtendedOr(fmax, o.sweep.fmax);
    o.sweep.segments = segments;
    o.sweep.scale = ChoiceOf<FrequencyScale>(fields::Scale, scale);
    // Without f the frequency list is left as constructed and the sweep set above supplies the
    // points. The conversion reads a Python object, so it must be done before the GIL is released.
    if (!f.is_none()) o.frequencies = RealsOf(f, "f");
    o.temperature = ExtendedOr(temp, o.temperature);
    o.kT = ExtendedOr(kT, o.kT);
    o.gamma = ExtendedOr(gamma, o.gamma);
    o.rdNoisy = rdNoise;
    o.switchNoise = switchNoise;
    o.contributions = contributions;
    // Prepared while the GIL is still held, because the call takes Python objects. The local keeps
    // the function alive through the engine call below.
    const Transfer used = ForSensitivities(t, py::none(), py::none());
    Noise n;
    {
        // Only the engine call runs unlocked, so other Python threads can proceed during a long
        // computation. The named-tuple type is stored after this block because copying a Python
        // object changes its reference count, which needs the GIL.
        py::gil_scoped_release release;
        n.r = used.function.Noise(o);
    }
    n.hertz = o.sweep.unit == FrequencyUnit::Hertz;
    n.rows = rows;
    return n;
}

}  // namespace

// Adds the result type, the row type and the noise method to the module. TransferFunction must
// already be bound in m, because the method is attached to that existing class; without it the
// attribute lookup fails at import.
void BindNoise(py::module_& m) {
    // The type is created once and shared by every result. Its field order must match the
    // positional call in the contributions property, or values would appear under the wrong names.
    const py::object rows =
        py::module_::import("collections")
            .attr("namedtuple")("NoiseContribution", "element mean_square rms share");
    m.attr("NoiseContribution") = rows;
    py::class_<Noise>(m, "Noise",
                      "The output noise of a transfer function (one-sided PSDs in V^2/Hz, "
                      "integrals over Hz).")
        .def_property_readonly("f", [](const Noise& n) { return ToArray(n.r.frequency); })
        .def_property_readonly("psd_seq", [](const Noise& n) { return ToArray(n.r.psdSequence); })
        .def_property_readonly("psd", [](const Noise& n) { return ToArray(n.r.psd); })
        .def_property_readonly("asd", [](const Noise& n) { return ToArray(n.r.asd); })
        .def_property_readonly("gain", [](const Noise& n) { return ToArray(n.r.gain); })
        .def_property_readonly("psd_in",
                               [](const Noise& n) -> py::object {
                                   // An empty vector means there is no input-referred spectrum at
                                   // all, which is told apart from single points that have no
                                   // value.
                                   if (n.r.psdInput.empty()) return py::none();
                                   return WithNan(n.r.psdInput);
                               })
        .def_property_readonly("rms", [](const Noise& n) { return ToArray(n.r.rms); })
        .def_property_readonly("variances", [](const Noise& n) { return WithNan(n.r.variances); })
        .def_property_readonly("integrated_rms", [](const Noise& n) { return n.r.integratedRms; })
        .def_property_readonly("kT", [](const Noise& n) { return n.r.kT; })
        .def_property_readonly("white_floor", [](const Noise& n) { return n.r.whiteFloor; })
        .def_property_readonly(
            "unit",
            [](const Noise& n) {
                // The word is looked up in the same field description that documents the unit
                // argument, so the two stay in step.
                return WordFor(fields::Unit,
                               n.hertz ? FrequencyUnit::Hertz : FrequencyUnit::RadiansPerSecond);
            })
        .def_property_readonly("notices", [](const Noise& n) { return n.r.notices; })
        .def_property_readonly("contributions",
                               [](const Noise& n) {
                                   // A new list is built on each read, so a caller who changes it
                                   // does not change the stored result. The values go in by
                                   // position: element, mean_square, rms, share.
                                   py::list list;
                                   for (const NoiseContribution& c : n.r.contributions)
                                       list.append(n.rows(c.element, c.meanSquare, c.rms, c.share));
                                   return list;
                               })
        .def("__repr__", [](const Noise& n) {
            // Builds a one-line summary and leaves out the contribution and notice parts when
            // there are none.
            std::string s = "<bliv.Noise " + std::to_string(n.r.frequency.size()) +
                            " points, integrated rms " + ShortestText(n.r.integratedRms) + " V";
            // The check guards front(), which is undefined on an empty vector. The first entry is
            // called the largest, so the wording depends on the engine delivering contributions in
            // falling order. Shares are fractions: 0.25 is shown as 25 %.
            if (!n.r.contributions.empty())
                s += ", largest " + n.r.contributions.front().element + " (" +
                     ShortestText(100 * n.r.contributions.front().share) + " %)";
            if (!n.r.notices.empty()) s += ", " + std::to_string(n.r.notices.size()) + " notices";
            return s + ">";
        });

    // Wraps the class object already registered, so that def adds to it. Declaring Transfer a
    // second time in the module would be refused by pybind11.
    py::class_<Transfer> transfer =
        py::reinterpret_borrow<py::class_<Transfer>>(m.attr("TransferFunction"));
    // Only f may be given by position; everything after kw_only needs its name. pybind11 pairs the
    // argument entries with the lambda's parameters by position, so both lists must keep the same
    // order: swapping two of one type still compiles but exchanges their values. The lambda
    // captures rows by value, which holds a reference for as long as the method exists. The help
    // text is a temporary string, which is enough because pybind11 copies it during def.
    transfer.def(
        "noise",
        [rows](const Transfer& t, const py::object& f, std::optional<double> temp,
               std::optional<double> kT, std::optional<double> gamma, bool rdNoise,
               bool switchNoise, bool contributions, std::optional<double> fmin,
               std::optional<double> fmax, int segments, const std::string& scale,
               const std::string& unit, std::optional<double> fs,
               const std::optional<std::string>& sampling) {
            return NoiseOf(t, f, temp, kT, gamma, rdNoise, switchNoise, contributions, fmin, fmax,
                           segments, scale, unit, fs, sampling, rows);
        },
        py::arg("f") = py::none(), py::kw_only(), Keyword(fields::Temperature),
        py::arg("kT") = py::none(), Keyword(fields::Gamma), py::arg("rd_noise") = false,
        py::arg("switch_noise") = true, py::arg("contributions") = false,
        Keyword(fields::MinimumFrequency), Keyword(fields::MaximumFrequency),
        Keyword(fields::Segments), Keyword(fields::Scale), Keyword(fields::Unit),
        py::arg("fs") = py::none(), py::arg("sampling") = py::none(),
        (std::string("The thermal and switch noise at the output node: per frequency, "
                     "integrated from the first frequency, and per element. The transfer "
                     "function must be of the normal network.\n\n"
                     "Parameters\n----------\n"
                     "f : float or 1-D array-like, optional\n    Frequencies, in `unit`; "
                     "default: the sweep of fmin, fmax, segments and scale.\n") +
         KeywordDoc(fields::Temperature) + "kT : float, optional\n    " +
         std::string(fields::ThermalEnergy.help) + ".\n" + KeywordDoc(fields::Gamma) +
         "rd_noise : bool\n    " + std::string(fields::RdNoisy.help) +
         " (default False).\nswitch_noise : bool\n    " + std::string(fields::SwitchNoise.help) +
         " (default True).\ncontributions : bool\n    " + std::string(fields::Contributions.help) +
         " (default False).\n" + KeywordDoc(fields::MinimumFrequency) +
         KeywordDoc(fields::MaximumFrequency) + KeywordDoc(fields::Segments) +
         KeywordDoc(fields::Scale) + KeywordDoc(fields::Unit) +
         "fs : float, optional\n    Default: the transfer function's `fs`.\n"
         "sampling : str, optional\n    Default: the transfer function's `sampling`.\n"
         "\nReturns\n-------\nNoise\n    Arrays f, psd_seq, psd, asd, gain, psd_in (None "
         "without an input, NaN where G = 0), rms, variances (NaN: infinite); "
         "integrated_rms, notices, contributions.\n")
            .c_str());
}

}  // namespace bliv::python
