// The event procedure of the frequency-response canvas: keys that change ranges, scale and
// display options, the cursor and its readout, and the zoom rectangle dragged with the pointer.
#pragma once

#include "ui/widget.h"

void FrequencyResponseEvent(Widget& canvas);

// Moves the cursor line to the cursor index and writes the readout of that point.
void UpdateFrequencyCursor(Widget& canvas);
