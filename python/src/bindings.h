// The parts of the module, each binding one piece of the engine's interface.
#pragma once

#include <pybind11/pybind11.h>

namespace bliv::python {

void BindErrors(pybind11::module_& m);
void BindResults(pybind11::module_& m);
void BindCircuit(pybind11::module_& m);
void BindAnalysis(pybind11::module_& m);
void BindTransfer(pybind11::module_& m);
void BindMonteCarlo(pybind11::module_& m);
void BindNoise(pybind11::module_& m);  // after BindTransfer
// _field_defaults: each form field's Python keyword and default, for the pure-Python parts.
void BindFieldDefaults(pybind11::module_& m);
// Last: every class of the module constructs its objects whole, or refuses to make them.
void GuardConstruction(pybind11::module_& m);

}  // namespace bliv::python
