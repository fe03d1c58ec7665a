// The response forms read once, at the top of a command, into the option values the engine
// takes: the same structs go to the same checks and kernels whichever client calls.
#pragma once

#include "responses/response_options.h"

// "Deviation" and "Variability" of the Sensitivity Analysis Parameters form.
DeviationSettings DeviationSettingsFromForm();
// Whether the sweep has deviation bands: "Do sensitivity analysis" is "yes" and nothing
// refuses them (the numerator, the sampling, the sensitivity node).
bool DeviationsWanted();
// The Frequency Response Parameters form with the sampling fields of Analysis and Sampling
// Parameters, and the deviation settings when the bands are wanted.
SweepOptions SweepOptionsFromForm();
// The Transient Response Parameters form with the sampling fields.
TransientOptions TransientOptionsFromForm();
