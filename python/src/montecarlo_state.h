// A Monte Carlo study as plain Python values, so that a plan crosses to another process (a
// cluster's worker) and is built again there to the same bits: the netlist's text, the read
// options, the selection as a group file's text, and every option of the study. Extended
// reals travel as hexadecimal text, which holds them exactly.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/montecarlo.h"

namespace bliv::python {

// Needs the GIL. A circuit whose values were scaled has no netlist text: TypeError.
pybind11::tuple StudyState(const Circuit& circuit, const MonteCarloOptions& options);
// The circuit and options back; ValueError for a state this module did not write.
void StudyFromState(const pybind11::tuple& state, Circuit& circuit, MonteCarloOptions& options);

}  // namespace bliv::python
