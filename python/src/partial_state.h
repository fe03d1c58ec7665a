// A Monte Carlo partial as a plain Python tuple, so that it crosses to another process (from
// a cluster's worker back to the client): its counts as ints, its worst samples as tuples,
// its sums and values as bytes in this build's layout.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/montecarlo.h"

namespace bliv::python {

pybind11::tuple PartialState(const MonteCarloPartial& partial);
// ValueError for a state whose bytes do not hold what it says; what they hold is checked when
// the partial is combined.
MonteCarloPartial PartialFromState(const pybind11::tuple& state);

}  // namespace bliv::python
