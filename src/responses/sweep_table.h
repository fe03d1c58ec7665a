// A sweep as a comma-separated table: frequency, gain, phase and delay per point, with a
// header line and every digit of the stored doubles.
#pragma once

#include <string>

// The table's text for the first count points of the arrays.
std::string SweepTableText(const double* frequency, const double* gain, const double* phase,
                           const double* delay, int count);
