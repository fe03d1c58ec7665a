// A log-scale sweep needs both ends above 0. The desktop's form then sweeps linearly; a
// command line is told instead, since its user would not see the scale change.
#pragma once

#include "cli/arguments.h"
#include "engine/engine.h"

namespace cli {

// "--fmin: \"Minimum frequency\" must be above 0 with --scale log, not 0" (a usage error).
void CheckLogScale(const Arguments& args, const bliv::SweepOptions& options);

}  // namespace cli
