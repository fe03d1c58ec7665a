// The options of the noise command: the Noise Parameters form's fields and the kT override.
#pragma once

#include "cli/option_groups.h"

namespace cli {

extern const OptionGroup NoiseGroup;
extern const char NoiseHelp[];

// The noise fields and the sweep and sampling options.
bliv::NoiseOptions NoiseOptionsOf(const Arguments& args);

}  // namespace cli
