// The results handed to Python: the engine's result values with their numbers as numpy arrays.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "engine/engine.h"

namespace bliv::python {

// Defines the structs that carry engine results into Python, and declares the functions that fill
// them. Their arrays, lists and dicts are Python objects, so creating, copying or destroying a
// struct needs the GIL, and a copied struct shares its arrays with the original.
struct FrequencyResponse {
    pybind11::array_t<double> frequency, gainDb, phaseDegrees, delaySeconds;
    pybind11::array_t<double> groupDelaySeconds;     // -dphi/domega at each frequency
    pybind11::object gainDeviation, phaseDeviation;  // None without deviations
    double variability = 0.05;
    std::string unit;
    bool complete = true;
};
FrequencyResponse FrequencyResponseOf(const SweepResult& r, bool hertz, double variability);
// Empties the columns of r to avoid copying them; use the const overload when r is still needed.
FrequencyResponse FrequencyResponseOf(SweepResult&& r, bool hertz, double variability);

struct Sensitivities {
    double frequency = 0;
    std::string unit;
    pybind11::list names, groups;
    // Shares its index with names and groups.
    pybind11::array_t<std::complex<double>> values;
    pybind11::dict groupValues;
    double gainDeviationDb = 0, phaseDeviationDegrees = 0;
    bool defined = true;
    pybind11::list listing;
};
Sensitivities SensitivitiesOf(const SensitivityResult& r, bool hertz);

struct Spectrum {
    pybind11::array_t<int> harmonic, sign;
    pybind11::array_t<double> frequency, gainDb, phaseDegrees;
    std::string unit;
    pybind11::list listing;
};
Spectrum SpectrumOf(const SpectrumResult& r, bool hertz);

struct Transient {
    pybind11::array_t<double> time, input, output;
    long simulatedSteps = 0;
    // Supplied by the caller of TransientOf, not taken from the engine's result.
    double phaseSeconds = 0;
    bool complete = true;
};
Transient TransientOf(const TransientResult& r, double phaseSeconds);

pybind11::list ToList(const std::vector<std::string>& lines);

}  // namespace bliv::python
