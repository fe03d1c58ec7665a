// What the desktop does with an error of the engine: the notice, the fatal error or the
// run-time fault that the same failure gives everywhere on the desktop.
#pragma once

#include "engine/engine.h"

// A Range error is written as a notice ("* " and its text) and returns; every other kind ends
// the program: a fatal error, or the run-time exit of the fault (a malformed number 106,
// "Division by zero" 200, "Overflow" 205, an invalid operation 207).
void ReportEngineError(const bliv::Error& error);
