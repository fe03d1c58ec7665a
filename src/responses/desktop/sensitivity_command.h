// The sensitivity analysis as the frequency-response plot uses it: the deviation step of the
// current curve, read from the forms, and the "S" key's listing at the cursor frequency.
#pragma once

#include "responses/frequency_response.h"
#include "responses/sensitivity.h"

// Phase ranges of the last transfer numerator built.
PhaseRanges TransferPhaseRanges();

// Store mode: the gain and phase deviation of point i into the sweep arrays, with the node
// numerators kept from point to point of one sweep. List mode (listOnly): the listing in the
// message log and the elements' sensitivity fields.
void SensitivityDeviationStep(const ResponseCurve& curve, const ResponsePoint& point, int i,
                              bool listOnly);
// Drops the node numerators kept for the sweep (the program's reset).
void ResetSensitivitySweep();

// The "S" key: lists the sensitivities at the cursor frequency and, with the gain discount,
// recomputes the sweep with the listed gain sensitivities taken off.
void ListSensitivities();
