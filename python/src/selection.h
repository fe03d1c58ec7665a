// The sensitivity selection given from Python, and the transfer function that a sensitivity
// computation with it needs.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "base/form_fields.h"
#include "engine/engine.h"

namespace bliv::python {

// The circuit with the selection of select= (element names) and groups= (name -> '*' or a
// letter; alone it also selects its elements), or of a group file when groups is a path.
// Both None: the circuit as it is.
Circuit Selected(const Circuit& circuit, const pybind11::object& select,
                 const pybind11::object& groups);

// A transfer function with the analysis it came from, and the clock and sampling mode that
// its methods take when given none.
struct Transfer {
    Analysis analysis;
    TransferFunction function;
    double fs = static_cast<double>(fields::SamplingFrequency.value);
    std::string sampling = DefaultText(fields::Sampling);
};

// The transfer function analysed for sensitivities of its own output node with the given
// selection: the same one when the analysis already is, otherwise the circuit analysed again
// with the same options.
Transfer ForSensitivities(const Transfer& t, const pybind11::object& select,
                          const pybind11::object& groups);

}  // namespace bliv::python
