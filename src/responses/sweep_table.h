// The current sweep as a comma-separated table: frequency, gain, phase and delay of the
// points 0..valid count, with a header line and every digit of the stored doubles.
#pragma once

#include <string>

// False when no sweep has been made or the file cannot be written.
bool WriteSweepTable(const std::string& path);

// The table's text for the first count points of the arrays.
std::string SweepTableText(const double* frequency, const double* gain, const double* phase,
                           const double* delay, int count);
