// The current sweep as a comma-separated table: frequency, gain, phase and delay of the
// points 0..valid count, with a header line and every digit of the stored doubles.
#pragma once

#include <string>

enum class SweepTableWrite { Written, NoSweep, Failed };
// Through the whole-file writer; on failure `error` gives the reason.
SweepTableWrite WriteSweepTable(const std::string& path, std::string& error);

// The table's text for the first count points of the arrays.
std::string SweepTableText(const double* frequency, const double* gain, const double* phase,
                           const double* delay, int count);
