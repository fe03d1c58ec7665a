// The output-spectrum command.
#pragma once

#include "ui/widget.h"

// The command: the "Plot" and "List" buttons of the Spectrum Parameters form and the "E" and
// "W" keys of the frequency-response plot. Listed when the invoker is the "List" button.
void OutputSpectrum(Widget* invoker);
